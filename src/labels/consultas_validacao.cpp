/*
 * Reads the facts that decide whether a label may be printed: stock dates, yield setup, order and
 * item state, return balance and raw material origin. All the statements but one only read;
 * textoConcluirItemOrdemGenerica closes an order item. Several use inner joins, so a caller has to
 * tell no row apart from a row holding zero.
 */
#include "labels/consultas_validacao.h"

namespace korva::labels::ConsultasValidacao {

QStringList textoDiasFuturosEstoque() {
    // The limit belongs to the company that owns the product's warehouse. A null limit reads as 0,
    // but a product without a warehouse, or a company without parameters, gives no row at all.
    return {QStringLiteral(
        "SELECT /*PRG #8214*/ COALESCE(dias_futuros_estoque,0) dias_futuros_estoque   FROM "
        "korva_ven.produto pr,        korva_mat.almoxarifado a,        "
        "korva_mat.parametro_materiais p  WHERE p.codigo_empresa      = a.codigo_empresa  "
        "  AND a.codigo_almoxarifado = pr.codigo_almoxarifado    AND pr.codigo_produto     "
        "= :codigo_produto")};
}

// The presence of a row is the whole answer, which is why the header declares no columns. One
// match is enough, so LIMIT 1 stops the joins from returning a row per raw material.
QStringList textoParametroRendimento() {
    return {
        QStringLiteral("SELECT /*PRG #8214*/ 1 FROM korva_ven.produto p "
                       "JOIN korva_pcp.grupo g ON g.id_grupo = p.id_grupo "
                       "JOIN korva_pcp.familia f ON f.id_familia = g.id_familia "
                       "JOIN korva_pcp.familia_materia_prima fm ON fm.id_familia = f.id_familia "
                       "JOIN korva_mat.material m ON m.codigo_material = fm.codigo_material "
                       "JOIN korva_ven.produto pm ON pm.codigo_material = m.codigo_material "
                       "WHERE p.codigo_produto = :codigo_produto LIMIT 1")};
}

// Item and product code must agree: an item id that belongs to another product gives no row.
QStringList textoSituacaoItem() {
    return {QStringLiteral(
        "select /*PRG #8214*/ i.situacao, i.quantidade_produzida from "
        "korva_pcp.item_tabela_pcp i join korva_ven.produto p on p.sequencial_produto = "
        "i.sequencial_produto where i.id_item_tabela_pcp = :id_item_tabela_pcp and "
        "p.codigo_produto = :codigo_produto")};
}

QStringList textoItemOrdemGenerica() {
    // The tolerance is a percentage added to the target: 200 with tolerance 10 gives 200 +
    // 2000/100 = 220, and a null tolerance leaves 200. The box conditions sit in the left join, so
    // an item with no boxes still returns a row, with 0 boxes and weight 0. Moved to WHERE, they
    // would drop that row.
    return {QStringLiteral(
        "select /*PRG #8214*/ i.situacao, count(le.id_lote_entrada) caixas, "
        "coalesce(sum(le.peso), 0) peso, i.quantidade_produzir + ((i.quantidade_produzir * "
        "coalesce(i.tolerancia,0))/100) quantidade_produzir "
        "from korva_pcp.item_tabela_pcp i left join korva_pcp.lote_entrada le on "
        "le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.id_tabela_pcp = i.id_tabela_pcp "
        "and le.sequencial_produto = i.sequencial_produto "
        "where i.id_tabela_pcp = :id_tabela_pcp and i.sequencial_produto = :sequencial_produto "
        "and i.id_item_tabela_pcp = :id_item_tabela_pcp "
        "group by i.situacao, i.quantidade_produzir, i.tolerancia")};
}

// Sets the state whatever it was before, so the decision that the item is complete must be taken
// first.
QStringList textoConcluirItemOrdemGenerica() {
    return {
        QStringLiteral(" update /*PRG #8214*/ korva_pcp.item_tabela_pcp "),
        QStringLiteral("    set situacao = 'C' "),
        QStringLiteral("  where id_item_tabela_pcp = :id_item_tabela_pcp "),
        QStringLiteral("    and sequencial_produto = :sequencial_produto "),
    };
}

// The state is cut to 30 characters, so a longer text compared with it can never match.
QStringList textoSituacaoOrdem() {
    return {QStringLiteral(
        "SELECT /*PRG #8214*/ "
        "substr(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(:id_tabela_pcp),"
        "1,30) situacao FROM dual")};
}

// Weight entered per production order from deboning weighings of the
// product's return piece types, less what was already returned.
QStringList textoSaldoRetorno() {
    // Returns are summed in a subquery, because joining them would repeat each weighing and
    // inflate the total. Weighings of 500 and 300 with 200 returned leave 600. Rows come with the
    // largest balance first, and an order without a matching weighing does not appear.
    return {QStringLiteral(
        "select /*PRG #8214*/ op.id_ordem_producao, sum(pd.peso) - coalesce((select "
        "sum(r.peso_retorno) from korva_pec.entrada_desossa_retorno r where "
        "r.id_ordem_producao = op.id_ordem_producao), 0) saldo "
        "from korva_pcp.ordem_producao op "
        "join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp "
        "join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao "
        "join korva_ven.produto pp on pp.sequencial_produto = pd.sequencial_produto "
        "where op.id_tabela_pcp = :id_tabela_pcp and pp.tipo_peca in (select rt.tipo_peca "
        "from korva_pcp.parametros_produto_retorno rt join korva_pcp.parametros pa on "
        "pa.codigo_empresa = rt.codigo_empresa where rt.codigo_empresa = t.codigo_empresa "
        "and rt.sequencial_produto = :sequencial_produto) "
        "group by op.id_ordem_producao order by 2 desc")};
}

// Received: boxes entered with the reception item; produced: boxes of an
// order that did not come back in a returned lot.
QStringList textoRastreioOrigem() {
    // Each box counts once at most. A box of 100 with a reception item adds to received, even if
    // it also has an order; one of 80 with only an order adds to produced; one of 50 with an order
    // and a returned lot adds to neither. The left join keeps a reception without boxes, with both
    // sums 0, while an item flagged to be ignored gives no row.
    return {
        QStringLiteral("select /*PRG #8214*/ r.id_recepcao_produto, i.id_recepcao_item_rastreado, "
                       "r.data_recepcao, "),
        QStringLiteral(
            "coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0) "
            "peso_recepcionado, "
            "coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not "
            "null and l.id_item_lote_devolucao is null then l.peso end), 0) peso_produzido, "),
        QStringLiteral(
            "pr.codigo_unidade_medida, pr.codigo_produto, substr(pr.descricao, 1, 40) descricao, "
            "r.codigo_sif, r.tipo_documento, r.numero_documento "),
        QStringLiteral(
            "from korva_pcp.recepcao_item_rastreado i "
            "join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto "
            "join korva_ven.produto pr on pr.sequencial_produto = r.sequencial_produto "
            "left join korva_pcp.lote_entrada l on l.id_rastreio_origem = "
            "i.id_recepcao_item_rastreado "),
        QStringLiteral(
            "where i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado "
            "and coalesce(i.ignorar_recepcao, 0) = 0 "
            "group by r.id_recepcao_produto, i.id_recepcao_item_rastreado, r.data_recepcao, "
            "pr.codigo_unidade_medida, pr.codigo_produto, pr.descricao, r.codigo_sif, "
            "r.tipo_documento, r.numero_documento"),
    };
}

} // namespace korva::labels::ConsultasValidacao
