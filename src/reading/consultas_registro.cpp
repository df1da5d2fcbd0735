#include "reading/consultas_registro.h"

namespace ConsultasRegistro {

// E: pieces that entered the item's order (deboning weighings of the order on
// a deboning line, carcasses of the order's day on a slaughter line), times
// the item's traceability factor. SP: pieces already boxed for the product;
// SG: pieces boxed for the other products of its group, brought to this
// item's factor; C: composition pieces. A missing factor leaves the result
// missing, which the cycle reads as 0.
QStringList Q_ValidarEtiqueta() {
    return {
        QStringLiteral("select round(x.e - (x.sp + x.sg + x.c), 2) QUANTIDADE_PC_RESTANTE"),
        QStringLiteral("  from (select i.fator_rastreabilidade_desossa"),
        QStringLiteral("               * ((select count(1)"),
        QStringLiteral("                     from korva_pec.pesagem_desossa pd"),
        QStringLiteral("                     join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao"),
        QStringLiteral("                    where o.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("                      and lt.tipo_processo = 'D'"),
        QStringLiteral("                      and pd.sequencial_produto in (select g.sequencial_produto"),
        QStringLiteral("                                                      from korva_pcp.grupo_materia_prima g"),
        QStringLiteral("                                                     where g.id_grupo = p.id_grupo))"),
        QStringLiteral("                + (select count(1)"),
        QStringLiteral("                     from korva_pec.pesagem_desossa pd"),
        QStringLiteral("                     join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao"),
        QStringLiteral("                    where o.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("                      and lt.tipo_processo = 'D'"),
        QStringLiteral("                      and pd.sequencial_produto not in (select g.sequencial_produto"),
        QStringLiteral("                                                          from korva_pcp.grupo_materia_prima g"),
        QStringLiteral("                                                         where g.id_grupo = p.id_grupo))"),
        QStringLiteral("                + (select count(1)"),
        QStringLiteral("                     from korva_pec.carcaca_pesagem cp"),
        QStringLiteral("                     join korva_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate"),
        QStringLiteral("                     join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado"),
        QStringLiteral("                     join korva_pec.registro_abate ra on ra.id_registro_abate = cp.id_registro_abate"),
        QStringLiteral("                     join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"),
        QStringLiteral("                     join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"),
        QStringLiteral("                    where la.data_abate = t.data_programacao"),
        QStringLiteral("                      and la.codigo_empresa = t.codigo_empresa"),
        QStringLiteral("                      and lt.tipo_processo = 'M'"),
        QStringLiteral("                      and ((da.modelo_rastreabilidade = 'N'"),
        QStringLiteral("                            and cp.resultado_classificacao in ('EX', 'NR'))"),
        QStringLiteral("                        or (da.modelo_rastreabilidade in ('S', 'B')"),
        QStringLiteral("                            and cp.resultado_classificacao = 'EX')))"),
        QStringLiteral("                + (select count(1)"),
        QStringLiteral("                     from korva_pec.carcaca_pesagem cp"),
        QStringLiteral("                     join korva_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate"),
        QStringLiteral("                     join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado"),
        QStringLiteral("                     join korva_pec.registro_abate ra on ra.id_registro_abate = cp.id_registro_abate"),
        QStringLiteral("                    cross join korva_pec.destino_abate da"),
        QStringLiteral("                    where i.id_ordem_venda is null"),
        QStringLiteral("                      and da.mercado_interno = 1"),
        QStringLiteral("                      and da.tipo_destino = 'D'"),
        QStringLiteral("                      and la.data_abate = t.data_programacao"),
        QStringLiteral("                      and la.codigo_empresa = t.codigo_empresa"),
        QStringLiteral("                      and lt.tipo_processo = 'M')) e,"),
        QStringLiteral("               coalesce((select sum(le.quantidade)"),
        QStringLiteral("                           from korva_pcp.lote_entrada le"),
        QStringLiteral("                          where le.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("                            and le.sequencial_produto = p.sequencial_produto), 0) sp,"),
        QStringLiteral("               round(i.fator_rastreabilidade_desossa"),
        QStringLiteral("                     * coalesce((select sum(le.quantidade"),
        QStringLiteral("                                            / case when coalesce(ie.fator_rastreabilidade_desossa, 1) = 0 then 1"),
        QStringLiteral("                                                   else coalesce(ie.fator_rastreabilidade_desossa, 1) end)"),
        QStringLiteral("                                   from korva_pcp.lote_entrada le"),
        QStringLiteral("                                   join korva_ven.produto pe on pe.sequencial_produto = le.sequencial_produto"),
        QStringLiteral("                                   left join korva_pcp.item_tabela_pcp ie"),
        QStringLiteral("                                          on ie.id_item_tabela_pcp = le.id_item_tabela_pcp"),
        QStringLiteral("                                  where le.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("                                    and pe.id_grupo = p.id_grupo"),
        QStringLiteral("                                    and le.sequencial_produto <> p.sequencial_produto), 0), 2) sg,"),
        QStringLiteral("               coalesce((select max(s.quantidade)"),
        QStringLiteral("                           from (select sum(le.quantidade) quantidade"),
        QStringLiteral("                                   from korva_pcp.lote_entrada le"),
        QStringLiteral("                                   join korva_ven.produto pe on pe.sequencial_produto = le.sequencial_produto"),
        QStringLiteral("                                  where le.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("                                    and pe.id_grupo in (select f.id_grupo"),
        QStringLiteral("                                                          from korva_pcp.familia_composicao_produto f"),
        QStringLiteral("                                                         where f.sequencial_produto = p.sequencial_produto)"),
        QStringLiteral("                                  group by le.sequencial_produto) s), 0)"),
        QStringLiteral("               + coalesce((select sum(le.quantidade)"),
        QStringLiteral("                             from korva_pcp.lote_entrada le"),
        QStringLiteral("                            where le.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("                              and le.sequencial_produto in (select f.sequencial_produto"),
        QStringLiteral("                                                              from korva_pcp.familia_composicao_produto f"),
        QStringLiteral("                                                             where f.id_grupo = p.id_grupo)), 0) c"),
        QStringLiteral("          from korva_pcp.item_tabela_pcp i"),
        QStringLiteral("          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"),
        QStringLiteral("          left join korva_pcp.linha_producao lt on lt.id_linha_producao = t.id_linha_producao"),
        QStringLiteral("         where i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP"),
        QStringLiteral("           and p.codigo_produto = :CODIGO_PRODUTO) x"),
    };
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
