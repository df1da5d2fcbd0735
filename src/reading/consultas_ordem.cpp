/*
 * Builds the SQL texts that lead from a product and a production line to the order item being
 * produced, and later to its completion. Each function returns a fresh list of text lines and runs
 * nothing, so the caller joins them, binds the named parameters and executes. The candidate
 * searches yield an order id and an item id; those two feed the detail and tare queries, and the
 * item id alone ties the state, quantity and closing statements together. No state is kept here:
 * what links the steps is the situacao column, where 'A' admits an item to the searches and 'C'
 * takes it out.
 */
#include "reading/consultas_ordem.h"

namespace ConsultasOrdem {

// The order item is a left-joined subquery, so a product is still returned when the bound order
// and item do not match it. The op columns are then null and the fallbacks apply: the line's
// origin, the product's shelf life, unit 'U', limits of 0 and validity printed. The origin test
// runs after that join, so an item whose order has another origin gives no row at all instead of
// falling back to the line's origin.
QStringList Q_DetalhesProduto() {
    // The branch order of limite_peso matters. With a gross weight of 20, origin 'T' gives 20 - 18
    // = 2, even for an order item. Otherwise an item uses its own minimum, or with none and a
    // variation of 5 percent, 20 - 1 = 19. Without an item the result is 20 - 14 = 6. This branch
    // reads the raw item minimum, so a stored 0 stays 0 and only null reaches the percentage.
    // data_validade adds the days to the label or slaughter date: 10 March plus 30 days is 9
    // April, and a null date leaves it null.
    return {
        QStringLiteral("select distinct"),
        QStringLiteral("       p.sequencial_produto, p.codigo_produto, p.descricao, p.codigo_barra, p.id_embalagem,"),
        QStringLiteral("       p.permite_peso_padrao, p.tipo_peso_padrao, p.quantidade_embalagem, p.quantidade_caixa,"),
        QStringLiteral("       p.especie_volume, p.tipo_classificacao, p.utiliza_gancheira, p.tara_gancheira,"),
        QStringLiteral("       p.tara_carretilha, p.valida_producao_peso_padrao,"),
        QStringLiteral("       p.variacao_peso_padrao_minimo, p.variacao_peso_padrao_maximo,"),
        QStringLiteral("       m.id_layout_exp, l.origem origem_linha, le.ativo,"),
        QStringLiteral("       op.origem, op.operacao, op.id_tabela_pcp, op.id_item_tabela_pcp, op.data_producao,"),
        QStringLiteral("       coalesce(op.dias_validade, p.dias_validade) dias_validade,"),
        QStringLiteral("       coalesce(op.tipo_unidade_medida, 'U') tipo_unidade_medida,"),
        QStringLiteral("       coalesce(op.limite_minimo_peso, 0) limite_minimo_peso,"),
        QStringLiteral("       coalesce(op.limite_maximo_peso, 0) limite_maximo_peso,"),
        QStringLiteral("       coalesce(op.qtd_minima_pecas, 0) qtd_minima_pecas,"),
        QStringLiteral("       coalesce(op.qtd_maxima_pecas, 0) qtd_maxima_pecas,"),
        QStringLiteral("       coalesce(p.peso_liquido, 0) peso_liquido,"),
        QStringLiteral("       coalesce(p.peso_bruto, 0) peso_bruto,"),
        QStringLiteral("       op.quantidade_produzir, op.percentual_variacao_embalagem,"),
        QStringLiteral("       op.numero_lote, op.operacao_lote, op.id_parametro_lote, op.tara_ordem_producao,"),
        QStringLiteral("       coalesce(op.id_idioma, le.id_idioma) id_idioma, op.data_etiqueta,"),
        QStringLiteral("       coalesce(op.imprime_validade, 1) imprime_validade, op.tara_embalagem,"),
        QStringLiteral("       op.data_abate, op.dias_congelamento, op.sexo, op.id_ordem_venda,"),
        QStringLiteral("       op.lote_abate_etiqueta,"),
        QStringLiteral("       case when coalesce(p.calcula_validade_sobre, 'E') = 'E' then op.data_etiqueta"),
        QStringLiteral("            else op.data_abate end"),
        QStringLiteral("         + coalesce(op.dias_validade, p.dias_validade) * interval '1 day' data_validade,"),
        QStringLiteral("       case when coalesce(p.peso_bruto, 0) = 0 then 0"),
        QStringLiteral("            when coalesce(op.origem, l.origem) = 'T' then p.peso_bruto - p.peso_bruto * 0.9"),
        QStringLiteral("            when op.id_item_tabela_pcp is not null then"),
        QStringLiteral("              coalesce(op.limite_minimo_peso,"),
        QStringLiteral("                       p.peso_bruto - p.peso_bruto * coalesce(op.percentual_variacao_embalagem, 0) / 100)"),
        QStringLiteral("            else p.peso_bruto - p.peso_bruto * 0.7 end limite_peso,"),
        QStringLiteral("       case when op.operacao = 'P'"),
        QStringLiteral("             and (coalesce(p.exige_etiqueta_interna, 0) = 1"),
        QStringLiteral("                  or coalesce(op.exige_etiqueta_interna_destino, 0) = 1) then 1"),
        QStringLiteral("            else 0 end exige_etiqueta_interna"),
        QStringLiteral("  from korva_ven.produto p"),
        QStringLiteral("  join korva_ven.linha l on l.codigo_linha = p.codigo_linha"),
        QStringLiteral("  left join korva_mat.material m on m.codigo_material = p.codigo_material"),
        QStringLiteral("  left join korva_ven.layout_exp le on le.id_layout_exp = m.id_layout_exp"),
        QStringLiteral("  left join (select t.origem, t.operacao, t.id_tabela_pcp, i.id_item_tabela_pcp,"),
        QStringLiteral("                    i.sequencial_produto, i.data_producao, i.qtd_minima_pecas, i.qtd_maxima_pecas,"),
        QStringLiteral("                    i.quantidade_produzir * (1 + coalesce(i.tolerancia, 0) / 100) quantidade_produzir,"),
        QStringLiteral("                    i.dias_validade, i.percentual_variacao_embalagem, i.tipo_unidade_medida,"),
        QStringLiteral("                    i.limite_minimo_peso, i.limite_maximo_peso,"),
        QStringLiteral("                    pl.numero_lote, pl.operacao operacao_lote, i.id_parametro_lote,"),
        QStringLiteral("                    i.tara_ordem_producao, i.id_idioma, i.data_etiqueta, i.imprime_validade,"),
        QStringLiteral("                    i.tara_embalagem, i.data_abate, i.dias_congelamento, i.sexo,"),
        QStringLiteral("                    coalesce(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda,"),
        QStringLiteral("                    coalesce(da.lote_abate_etiqueta, 0) lote_abate_etiqueta,"),
        QStringLiteral("                    da.exige_etiqueta_interna exige_etiqueta_interna_destino"),
        QStringLiteral("               from korva_pcp.item_tabela_pcp i"),
        QStringLiteral("               left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote"),
        QStringLiteral("               left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("               left join korva_ven.ordem_venda ov"),
        QStringLiteral("                      on ov.id_ordem_venda = coalesce(t.id_ordem_venda, i.id_ordem_venda)"),
        QStringLiteral("               left join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"),
        QStringLiteral("              where t.id_tabela_pcp = :ordem_producao"),
        QStringLiteral("                and i.id_item_tabela_pcp = :id_item_tabela_pcp) op"),
        QStringLiteral("         on op.sequencial_produto = p.sequencial_produto"),
        QStringLiteral(" where p.codigo_produto = :codigo_produto"),
        QStringLiteral("   and coalesce(op.origem, l.origem) = :origem"),
    };
}

// The parte column keeps the default order ahead of the programmed ones whatever their priorities.
// An order that is both appears twice, since union all removes nothing, so a caller wanting one
// order takes the first row. Under production control the default order needs history state 'S',
// while a programmed one passes with 'A' or 'S'. The second branch reads a missing parameter row
// as control switched off; the first needs that row, because it names the default order. The id
// comes back as padded text, 1234 as '000001234', unlike the plain id of Q_Prioridade_OP.
QStringList Q_OrdemProducaoDefault() {
    // The default order first, then the day's programmed orders by priority.
    return {
        QStringLiteral("select x.id_tabela_pcp, x.id_item_tabela_pcp, x.generica, x.id_linha_producao,"),
        QStringLiteral("       x.data_etiqueta"),
        QStringLiteral("  from (select 0 parte, t.prioridade, i.prioridade_producao,"),
        QStringLiteral("               lpad(t.id_tabela_pcp::text, 9, '0') id_tabela_pcp, i.id_item_tabela_pcp,"),
        QStringLiteral("               case when t.data_programacao is null then 1 else 0 end generica,"),
        QStringLiteral("               t.id_linha_producao, i.data_etiqueta"),
        QStringLiteral("          from korva_pcp.parametros pa"),
        QStringLiteral("          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = pa.id_tabela_pcp"),
        QStringLiteral("          join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("         where pa.codigo_empresa = :codigo_empresa"),
        QStringLiteral("           and t.id_linha_producao = :id_linha_producao"),
        QStringLiteral("           and t.situacao = 'A'"),
        QStringLiteral("           and i.situacao = 'A'"),
        QStringLiteral("           and (p.codigo_produto = :codigo_produto or :codigo_produto = '0')"),
        QStringLiteral("           and (coalesce(i.id_processo, 0) = :id_processo or :id_processo = 0)"),
        QStringLiteral("           and (pa.utiliza_controle_producao = 0"),
        QStringLiteral("                or (pa.utiliza_controle_producao = 1"),
        QStringLiteral("                    and substr(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp("),
        QStringLiteral("                               t.id_tabela_pcp), 1, 30) = 'Iniciada'"),
        QStringLiteral("                    and korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico("),
        QStringLiteral("                          t.id_tabela_pcp) = 'S'))"),
        QStringLiteral("        union all"),
        QStringLiteral("        select 1 parte, t.prioridade, i.prioridade_producao,"),
        QStringLiteral("               lpad(t.id_tabela_pcp::text, 9, '0') id_tabela_pcp, i.id_item_tabela_pcp,"),
        QStringLiteral("               case when t.data_programacao is null then 1 else 0 end generica,"),
        QStringLiteral("               t.id_linha_producao, i.data_etiqueta"),
        QStringLiteral("          from korva_pcp.tabela_pcp t"),
        QStringLiteral("          join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("          left join korva_pcp.parametros pa on pa.codigo_empresa = :codigo_empresa"),
        QStringLiteral("         where t.data_programacao = :data"),
        QStringLiteral("           and t.id_linha_producao = :id_linha_producao"),
        QStringLiteral("           and t.situacao = 'A'"),
        QStringLiteral("           and i.situacao = 'A'"),
        QStringLiteral("           and (p.codigo_produto = :codigo_produto or :codigo_produto = '0')"),
        QStringLiteral("           and (coalesce(i.id_processo, 0) = :id_processo or :id_processo = 0)"),
        QStringLiteral("           and (coalesce(pa.utiliza_controle_producao, 0) = 0"),
        QStringLiteral("                or (pa.utiliza_controle_producao = 1"),
        QStringLiteral("                    and substr(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp("),
        QStringLiteral("                               t.id_tabela_pcp), 1, 30) = 'Iniciada'"),
        QStringLiteral("                    and korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico("),
        QStringLiteral("                          t.id_tabela_pcp) in ('A', 'S')))) x"),
        QStringLiteral(" order by x.parte, x.prioridade, x.prioridade_producao"),
    };
}

// Unlike Q_OrdemProducaoDefault this has no date filter, so undated orders (generica = 1) and
// orders programmed for other days compete on priority alone. The product code has no wildcard
// here: '0' would be looked up as a real code. An id_processo of 0 still accepts items of whatever
// process, and an item with no process counts as process 0.
QStringList Q_Prioridade_OP() {
    // The parameter row is found through the order's own company, not a bound one, and a missing
    // row or null flag means no production control. The shift function is wrapped in coalesce(...,
    // 1), so a null answer keeps the order visible and only a value other than 1 hides it. Among
    // equal priorities the older label date comes first; an item without one sorts as today, after
    // yesterday's items and before tomorrow's.
    return {
        QStringLiteral("select t.id_tabela_pcp, i.id_item_tabela_pcp,"),
        QStringLiteral("       case when t.data_programacao is null then 1 else 0 end generica,"),
        QStringLiteral("       t.id_linha_producao, t.prioridade, i.prioridade_producao, i.data_etiqueta"),
        QStringLiteral("  from korva_pcp.tabela_pcp t"),
        QStringLiteral("  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("  left join korva_pcp.parametros pa on pa.codigo_empresa = t.codigo_empresa"),
        QStringLiteral(" where t.id_linha_producao = :id_linha_producao"),
        QStringLiteral("   and p.codigo_produto = :codigo_produto"),
        QStringLiteral("   and t.situacao = 'A'"),
        QStringLiteral("   and i.situacao = 'A'"),
        QStringLiteral("   and (coalesce(i.id_processo, 0) = :id_processo or :id_processo = 0)"),
        QStringLiteral("   and (coalesce(pa.utiliza_controle_producao, 0) = 0"),
        QStringLiteral("        or (pa.utiliza_controle_producao = 1"),
        QStringLiteral("            and substr(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp("),
        QStringLiteral("                       t.id_tabela_pcp), 1, 30) = 'Iniciada'"),
        QStringLiteral("            and korva_pcp.pkg_historico_horas_tabela_pcp_situacao_historico("),
        QStringLiteral("                  t.id_tabela_pcp) in ('A', 'S')))"),
        QStringLiteral("   and coalesce(korva_pcp.pkg_linha_producao_visualizaopturno("),
        QStringLiteral("                  t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1"),
        QStringLiteral(" order by t.prioridade, i.prioridade_producao,"),
        QStringLiteral("          coalesce(i.data_etiqueta, LOCALTIMESTAMP(0)::date)"),
    };
}

// The rows of korva.clausula_in with chave 9 must be filled before this runs, or no order is
// found. The trunc test drops fractional numbers before the cast, which would round 12.7 to 13 and
// match a different order. The lateral join is a left join: an order with no open item for the
// product still returns, with its item columns null. A null limit means no limit in PostgreSQL, so
// 1 in permite_selecionar_op lists the items and other values keep the one with the lowest
// prioridade_producao. Pallet units other than CX and KG, in either case, become null.
QStringList Q_OrdemProducao() {
    // The item list is cut to the first item unless the line lets the
    // operator choose among them (permite_selecionar_op).
    return {
        QStringLiteral("select t.id_tabela_pcp, t.id_tabela_pcp || ' - ' || t.descricao descricao, t.operacao,"),
        QStringLiteral("       it.id_item_tabela_pcp, it.situacao, it.codigo_produto, it.prioridade_producao,"),
        QStringLiteral("       it.codigo_almoxarifado, it.imprime_etiqueta_pallet, it.id_layout_etiqueta_pallet,"),
        QStringLiteral("       it.quantidade_produzida_pallet, it.unidade_produzida_pallet, it.pallet_distinto,"),
        QStringLiteral("       it.enderecar_automaticamente, it.id_endereco_almoxarifado, it.exige_etiqueta_interna"),
        QStringLiteral("  from korva_pcp.tabela_pcp t"),
        QStringLiteral("  left join lateral"),
        QStringLiteral("       (select i.id_item_tabela_pcp, i.situacao, p.codigo_produto, i.prioridade_producao,"),
        QStringLiteral("               m.codigo_almoxarifado, i.imprime_etiqueta_pallet, i.id_layout_etiqueta_pallet,"),
        QStringLiteral("               i.quantidade_produzida_pallet,"),
        QStringLiteral("               case upper(i.unidade_produzida_pallet) when 'CX' then 'Cx'"),
        QStringLiteral("                    when 'KG' then 'Kg' end unidade_produzida_pallet,"),
        QStringLiteral("               i.pallet_distinto, coalesce(i.enderecar_automaticamente, 0) enderecar_automaticamente,"),
        QStringLiteral("               i.id_endereco_almoxarifado, i.exige_etiqueta_interna"),
        QStringLiteral("          from korva_pcp.item_tabela_pcp i"),
        QStringLiteral("          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("          left join korva_mat.material m on m.codigo_material = p.codigo_material"),
        QStringLiteral("         where i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("           and p.codigo_produto = :CODIGO_PRODUTO"),
        QStringLiteral("           and i.situacao <> 'C'"),
        QStringLiteral("         order by i.prioridade_producao"),
        QStringLiteral("         limit case when :permite_selecionar_op = 1 then null else 1 end) it on true"),
        // The candidates as the key's own type: compared as numeric, every
        // order of the plant's history was read to find them.
        QStringLiteral(" where t.id_tabela_pcp in (select ci.numero::bigint from korva.clausula_in ci"),
        QStringLiteral("                            where ci.chave = 9 and ci.numero = trunc(ci.numero))"),
        QStringLiteral("   and coalesce(korva_pcp.pkg_linha_producao_visualizaopturno("),
        QStringLiteral("                  t.id_tabela_pcp, :id_linha_producao, 'I'), 1) = 1"),
        QStringLiteral(" order by t.prioridade, it.prioridade_producao"),
    };
}

// A non-zero tara_ordem_producao replaces the package weight: 0.8 on the item wins over 1.2 on the
// package, while 0 or null leaves 1.2. The same case expression is subtracted in tara_embalagem,
// so both places must change together or the two tares no longer add up. There a stored item value
// of 0 is kept, as coalesce skips only null. Package and item are left-joined, so a product
// lacking either still gives a row, and an item belonging to another product contributes nothing.
QStringList Q_Tara() {
    // tara_embalagem_prg keeps the server's null arithmetic: an item with only
    // one of its two tares set falls back to the package's total tare.
    return {
        QStringLiteral("select coalesce(emb.utiliza_embalagem_plastica, 0) utiliza_embalagem_plastica,"),
        QStringLiteral("       coalesce(emb.peso_embalagem_plastica, 0) peso_embalagem_plastica,"),
        QStringLiteral("       case when coalesce(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao"),
        QStringLiteral("            else emb.peso end peso_embalagem,"),
        QStringLiteral("       i.tara_embalagem + i.tara_ordem_producao tara_embalagem_prg,"),
        QStringLiteral("       coalesce(i.tara_embalagem,"),
        QStringLiteral("                korva_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1,"),
        QStringLiteral("                                             i.tara_ordem_producao)"),
        QStringLiteral("                - case when coalesce(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao"),
        QStringLiteral("                       else emb.peso end) tara_embalagem,"),
        QStringLiteral("       korva_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 0,"),
        QStringLiteral("                                    i.tara_ordem_producao) TARA_TOTAL"),
        QStringLiteral("  from korva_ven.produto p"),
        QStringLiteral("  left join korva_ven.embalagem emb on emb.id_embalagem = p.id_embalagem"),
        QStringLiteral("  left join korva_pcp.item_tabela_pcp i"),
        QStringLiteral("         on i.sequencial_produto = p.sequencial_produto"),
        QStringLiteral("        and i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP"),
        QStringLiteral(" where p.codigo_produto = :codigo_produto"),
    };
}

// The inner join means an item whose product row is absent yields no row, which the caller must
// tell apart from an item in some state. The columns come back as stored, so a null id_processo
// stays null here, where the searches above read it as 0. The select takes no row lock: the state
// is the one at the moment of reading.
QStringList situacaoItem() {
    return {
        QStringLiteral("SELECT i.situacao, i.quantidade_produzida, i.id_processo"),
        QStringLiteral("  FROM korva_pcp.item_tabela_pcp i, korva_ven.produto p"),
        QStringLiteral(" WHERE i.sequencial_produto = p.sequencial_produto"),
        QStringLiteral("   AND i.id_item_tabela_pcp = :id_item_tabela_pcp"),
    };
}

// Takes no parameters and sets no row limit, so several destinations may come back; the ordering
// makes the first row the one with the lowest id on every run. The column names match those of
// controlePecaOrdemVenda, so one piece of reading code can serve both results. PostgreSQL folds
// the unquoted capitals to lower case, so this is the same table that Q_DetalhesProduto joins.
QStringList controlePecaMercadoInterno() {
    return {
        QStringLiteral("SELECT DA.UTILIZA_CONTROLE_PECA, DA.DATA_PRODUCAO_DATA_ABATE"),
        QStringLiteral("  FROM KORVA_PEC.DESTINO_ABATE DA"),
        QStringLiteral(" WHERE DA.MERCADO_INTERNO = 1"),
        QStringLiteral("   AND DA.TIPO_DESTINO = 'D'"),
        QStringLiteral(" ORDER BY DA.ID_DESTINO_ABATE"),
    };
}

// The inner join gives no row when the sales order is unknown or has no destination.
// Q_DetalhesProduto reaches the same destination through a left join, so there the order item is
// still returned and the destination settings take their defaults.
QStringList controlePecaOrdemVenda() {
    return {
        QStringLiteral("SELECT DA.UTILIZA_CONTROLE_PECA, DA.DATA_PRODUCAO_DATA_ABATE"),
        QStringLiteral("  FROM KORVA_VEN.ORDEM_VENDA OV"),
        QStringLiteral("  JOIN KORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE"),
        QStringLiteral(" WHERE OV.ID_ORDEM_VENDA = :ID_ORDEM_VENDA"),
    };
}

// The flag changes the text itself, not a parameter, so a prepared statement for one mode cannot
// serve the other. Three records weighing 20, 20.5 and 19.5 give 3 by count and 60 by weight. The
// count is of box records, not of the pieces in their quantidade column. Both texts share
// parameters and column names.
QStringList quantidadeProduzida(bool porUnidade) {
    // With no record yet the count gives 0 but the sum gives null, so the caller must handle a
    // null produced weight. The programmed quantity is the bare one, without the tolerance that
    // Q_DetalhesProduto adds. The produced figure is worked out from the records with producao =
    // 1, the value Q_InsereLoteEntrada writes, and not from the stored total that situacaoItem
    // reads.
    return {
        QStringLiteral("SELECT * FROM ( SELECT p.codigo_produto,"),
        QStringLiteral("       coalesce(i.quantidade_produzir, 0) quantidade_produzir,"),
        porUnidade ? QStringLiteral("       (SELECT count(1) FROM korva_pcp.lote_entrada l")
                   : QStringLiteral("       (SELECT sum(peso) FROM korva_pcp.lote_entrada l"),
        QStringLiteral("         WHERE l.id_item_tabela_pcp = i.id_item_tabela_pcp"),
        QStringLiteral("           AND l.producao = 1) quantidade_produzida"),
        QStringLiteral("  FROM korva_pcp.item_tabela_pcp i, korva_ven.produto p"),
        QStringLiteral(" WHERE i.sequencial_produto = p.sequencial_produto"),
        QStringLiteral("   AND i.id_item_tabela_pcp = :id_item_tabela_pcp"),
        QStringLiteral("   AND p.codigo_produto = :codigo_produto ) x"),
    };
}

// Both keys must agree: an item id paired with another product updates zero rows and raises no
// error, so the affected row count is the only sign. Neither the current state nor the quantity is
// tested, so the caller decides when the item is done. Afterwards the three order searches pass
// over the item, but Q_DetalhesProduto still returns it, and the order's own situacao is
// unchanged.
QStringList concluirItem() {
    return {
        QStringLiteral("update korva_pcp.item_tabela_pcp set situacao = 'C'"),
        QStringLiteral(" where id_item_tabela_pcp = :id_item_tabela_pcp"),
        QStringLiteral("   and sequencial_produto = :sequencial_produto"),
    };
}

// The weight comes back as stored, so null stays null, whereas Q_DetalhesProduto turns it into 0.
// An unknown product code gives no row.
QStringList pesoPadraoProduto() {
    return {
        QStringLiteral("SELECT PESO_LIQUIDO FROM KORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :codigo_produto"),
    };
}

} // namespace ConsultasOrdem
