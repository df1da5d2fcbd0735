#include "reading/consultas_registro.h"

#include "labels/pecas_restantes.h"

namespace ConsultasRegistro {

QStringList Q_ValidarEtiqueta() {
    return korva::labels::sqlPecasRestantes();
}

QStringList Q_InsereLoteEntrada() {
    return {
        QStringLiteral("insert into korva_pcp.lote_entrada"),
        QStringLiteral("  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,"),
        QStringLiteral("   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno,"),
        QStringLiteral("   segunda_via, reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado,"),
        QStringLiteral("   tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao, id_idioma, data_impressa,"),
        QStringLiteral("   sexo, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote,"),
        QStringLiteral("   id_linha_producao, codigo_sif, utiliza_processo_producao, peso_recipiente, qtde_vara,"),
        QStringLiteral("   tara_total_vara, id_ordem_venda, data_abate, peso_padrao_real, id_processo)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,"),
        QStringLiteral("   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0,"),
        QStringLiteral("   0, :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado,"),
        QStringLiteral("   :tara_embalagem, :tara_caixa, LOCALTIMESTAMP(0), user, :id_idioma, :data_impressa,"),
        QStringLiteral("   :sexo, :origem, :nome_terminal, :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote,"),
        QStringLiteral("   :id_linha_producao, :codigo_sif, 0, 0, 0,"),
        QStringLiteral("   0, :id_ordem_venda, :data_abate,"),
        QStringLiteral("   case when :peso_padrao_real = 0 then null else :peso_padrao_real end,"),
        QStringLiteral("   case when :id_processo = 0 then null else :id_processo end)"),
    };
}

QStringList proximoIdLoteEntrada() {
    return {QStringLiteral(" select nextval('korva_pcp.sq_lote_entrada') id_lote_entrada")};
}

QStringList codigoFabrica() {
    return {
        QStringLiteral(" select lp.codigo_fabrica"),
        QStringLiteral("   from korva_pcp.linha_producao lp"),
        QStringLiteral("  where lp.id_linha_producao = :id_linha_producao"),
    };
}

QStringList parametrosNumeracao() {
    return {
        QStringLiteral(" select p.*, e.sif, p.imprime_empresa"),
        QStringLiteral("   from korva_pcp.parametro_numero_etiqueta p"),
        QStringLiteral("   join korva_fis.empresa e on e.codigo_empresa = p.codigo_empresa"),
        QStringLiteral("  where e.codigo_empresa = :codigo_empresa"),
    };
}

} // namespace ConsultasRegistro
