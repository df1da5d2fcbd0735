/*
 * Supplies the SQL texts for numbering a box, storing its record and printing its label again. The
 * record id has to be drawn first, because the insert binds it and the later print mark and
 * reprint query find the box by it. A record starts as not printed and is marked in a separate
 * statement, so a box whose label failed can be told from a printed one.
 */
#include "reading/consultas_registro.h"

#include "labels/pecas_restantes.h"

namespace ConsultasRegistro {

QStringList Q_ValidarEtiqueta() {
    return korva::labels::sqlPecasRestantes();
}

// The database supplies the label time and the user, so the workstation's clock does not matter
// for data_etiqueta. A bound 0 in peso_padrao_real or id_processo is stored as null, meaning none.
// producao is fixed at 1, which makes the record count in quantidadeProduzida.
QStringList Q_InsereLoteEntrada() {
    return {
        QStringLiteral("insert into korva_pcp.lote_entrada"),
        QStringLiteral("  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,"),
        QStringLiteral("   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno,"),
        QStringLiteral("   segunda_via, reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado,"),
        QStringLiteral("   tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao, id_idioma, data_impressa,"),
        QStringLiteral("   sexo, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote,"),
        QStringLiteral("   id_linha_producao, codigo_sif, utiliza_processo_producao, peso_recipiente, qtde_vara,"),
        QStringLiteral("   tara_total_vara, id_ordem_venda, data_abate, peso_padrao_real, id_processo,"),
        QStringLiteral("   etiqueta_impressa)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,"),
        QStringLiteral("   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0,"),
        QStringLiteral("   0, :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado,"),
        QStringLiteral("   :tara_embalagem, :tara_caixa, LOCALTIMESTAMP(0), user, :id_idioma, :data_impressa,"),
        QStringLiteral("   :sexo, :origem, :nome_terminal, :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote,"),
        QStringLiteral("   :id_linha_producao, :codigo_sif, 0, 0, 0,"),
        QStringLiteral("   0, :id_ordem_venda, :data_abate,"),
        QStringLiteral("   case when :peso_padrao_real = 0 then null else :peso_padrao_real end,"),
        QStringLiteral("   case when :id_processo = 0 then null else :id_processo end,"),
        QStringLiteral("   0)"),
    };
}

// Run after the insert, whose etiqueta_impressa is 0; repeating it changes nothing.
QStringList etiquetaImpressa() {
    return {
        QStringLiteral("update korva_pcp.lote_entrada set etiqueta_impressa = 1"),
        QStringLiteral(" where id_lote_entrada = :id_lote_entrada"),
    };
}

// Because the order is left-joined, a record without an order also reports generica = 1, just like
// an order without a programmed date.
QStringList registroDaCaixa() {
    return {
        QStringLiteral("select le.id_lote_entrada, le.numero_caixa, le.data_producao, le.sequencial_produto,"),
        QStringLiteral("       p.codigo_produto, le.peso, le.quantidade, le.tipo_movimento, le.especie_movimento,"),
        QStringLiteral("       le.data_validade, le.data_impressa, le.data_abate, le.tara_total, le.tara_embalagem,"),
        QStringLiteral("       le.tara_caixa, le.id_idioma, le.sexo, le.origem, le.id_tabela_pcp,"),
        QStringLiteral("       le.id_item_tabela_pcp, le.id_parametro_lote, le.peso_padrao_real, le.id_processo,"),
        QStringLiteral("       case when t.data_programacao is null then 1 else 0 end generica"),
        QStringLiteral("  from korva_pcp.lote_entrada le"),
        QStringLiteral("  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto"),
        QStringLiteral("  left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = le.id_tabela_pcp"),
        QStringLiteral(" where le.id_lote_entrada = :id_lote_entrada"),
    };
}

// nextval hands each caller a different id and is not undone by a rollback, so gaps in the ids are
// normal.
QStringList proximoIdLoteEntrada() {
    return {QStringLiteral(" select nextval('korva_pcp.sq_lote_entrada') id_lote_entrada")};
}

// An unknown line gives no row, which differs from a line whose factory code is null.
QStringList codigoFabrica() {
    return {
        QStringLiteral(" select lp.codigo_fabrica"),
        QStringLiteral("   from korva_pcp.linha_producao lp"),
        QStringLiteral("  where lp.id_linha_producao = :id_linha_producao"),
    };
}

// A company without a numbering row gives no row, as the join is an inner one.
QStringList parametrosNumeracao() {
    return {
        QStringLiteral(" select p.*, e.sif, p.imprime_empresa"),
        QStringLiteral("   from korva_pcp.parametro_numero_etiqueta p"),
        QStringLiteral("   join korva_fis.empresa e on e.codigo_empresa = p.codigo_empresa"),
        QStringLiteral("  where e.codigo_empresa = :codigo_empresa"),
    };
}

} // namespace ConsultasRegistro
