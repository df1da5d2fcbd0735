#include "reading/consultas_ordem.h"

namespace ConsultasOrdem {

QStringList Q_DetalhesProduto() {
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

QStringList Q_OrdemProducaoDefault() {
    return {};
}

QStringList Q_Prioridade_OP() {
    return {};
}

QStringList Q_OrdemProducao() {
    return {};
}

QStringList Q_Tara() {
    return {};
}

QStringList situacaoItem() {
    return {};
}

QStringList controlePecaMercadoInterno() {
    return {};
}

QStringList controlePecaOrdemVenda() {
    return {};
}

QStringList quantidadeProduzida(bool /*porUnidade*/) {
    return {};
}

QStringList concluirItem() {
    return {};
}

QStringList pesoPadraoProduto() {
    return {};
}

} // namespace ConsultasOrdem
