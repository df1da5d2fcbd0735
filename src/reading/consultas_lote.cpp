/*
 * Supplies the SQL that splits export production into lots: the destination's rules, the lots,
 * their pre-labels and the orders that can still take boxes. Pre-labels point to their lot through
 * id_lote_separacao, and the weights, samples and last-label marks stored on them feed the counts
 * and the order search. A lot's number is assigned by updating its row, so the row must be
 * inserted first. travarNumeracaoLote has to run before numerarLote in the same transaction.
 */
#include "reading/consultas_lote.h"

namespace ConsultasLote {

// Quantity to produce always in kg: items counted in units take the
// product's standard net weight per unit.
QStringList Q_DestinoOP() {
    // An item of type 'P' with 500 to produce stays 500; 200 units at a net weight of 2.5 also
    // give 500. Any other type, null included, is multiplied, and a missing net weight makes the
    // result null. An order holding the product in several items returns several rows, the lowest
    // prioridade_producao first. Items without a sales order or destination are left out by the
    // inner joins.
    return {
        QStringLiteral("select da.id_destino_abate, da.sigla, da.utiliza_separacao_lote,"),
        QStringLiteral("       da.qtde_maxima_kg_lote, da.formatacao_lote, da.tempo_parada_lote,"),
        QStringLiteral("       da.coleta_primeira_caixa_lote, da.coleta_aleatoria_caixa_lote,"),
        QStringLiteral("       da.qtde_caixa_coleta_lote, da.coleta_ultima_caixa_lote,"),
        QStringLiteral("       da.utiliza_coleta_lote, da.controle_lote_por_op, da.programado_op,"),
        QStringLiteral("       t.id_familia,"),
        QStringLiteral("       case when i.tipo_unidade_medida = 'P' then i.quantidade_produzir"),
        QStringLiteral("            else i.quantidade_produzir * p.peso_liquido"),
        QStringLiteral("       end quantidade_produzir"),
        QStringLiteral("  from korva_pcp.tabela_pcp t"),
        QStringLiteral("  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("  join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"),
        QStringLiteral("  join korva_pec.destino_abate da"),
        QStringLiteral("    on da.id_destino_abate = ov.id_destino_abate"),
        QStringLiteral(" where t.id_tabela_pcp = :id_tabela_pcp"),
        QStringLiteral("   and i.sequencial_produto = :sequencial_produto"),
        QStringLiteral(" order by i.prioridade_producao, i.id_item_tabela_pcp"),
    };
}

// id 0: the product's latest lot (highest id) of the date; else that lot.
QStringList Q_LoteSeparacao() {
    // With id 0 and lots 41 and 44 for the product and date, lot 44 is returned. With id 41,
    // product and date are ignored. data_lote is compared by equality, so :data_producao must
    // match the stored value exactly, including any time part.
    return {
        QStringLiteral("select l.id_lote_separacao, l.codigo_empresa, l.data_lote,"),
        QStringLiteral("       l.sequencial_produto, l.sequencia_lote, l.peso_limite_lote,"),
        QStringLiteral("       l.peso_produzido, l.total_amostras, l.situacao"),
        QStringLiteral("  from korva_pcp.lote_separacao l"),
        QStringLiteral(" where (:id_lote_separacao = 0"),
        QStringLiteral("        and l.sequencial_produto = :sequencial_produto"),
        QStringLiteral("        and l.data_lote = :data_producao)"),
        QStringLiteral("    or l.id_lote_separacao = :id_lote_separacao"),
        QStringLiteral(" order by l.id_lote_separacao desc"),
        QStringLiteral(" limit 1"),
    };
}

// An aggregate without grouping gives exactly one row, so a lot without samples returns 0 and not
// an empty result. It counts by amostra alone, whatever amostra_automatica holds.
QStringList Q_PreEtiquetaQtdAmostra() {
    return {
        QStringLiteral("select count(*) qtd_amostras"),
        QStringLiteral("  from korva_pcp.pre_etiqueta pe"),
        QStringLiteral(" where pe.id_lote_separacao = :id_lote_separacao"),
        QStringLiteral("   and pe.amostra = 'S'"),
    };
}

// The caller supplies the id and every other value. sequencia_lote is provisional when numerarLote
// follows, since that statement overwrites it.
QStringList Q_InsereLoteSeparacao() {
    return {
        QStringLiteral("insert into korva_pcp.lote_separacao"),
        QStringLiteral("  (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto,"),
        QStringLiteral("   sequencia_lote, peso_limite_lote, peso_produzido, total_amostras,"),
        QStringLiteral("   situacao)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto,"),
        QStringLiteral("   :sequencia_lote, :peso_limite_lote, :peso_produzido, :total_amostras,"),
        QStringLiteral("   :situacao)"),
    };
}

// The per-lot totals are taken over the rows the filters keep (the order's
// pre-labels of the lot when an order is given). The production date is the
// lot's: a box weighed after midnight for a production day that starts later
// belongs to the previous day's lots although its weighing moment
// (data_criacao) falls on the next calendar day.
QStringList Q_PreEtiqueta() {
    // In the three numeric and id filters 0 means no restriction; filtering by one pre-label also
    // reduces the totals to that label. The lateral join takes a single destination per label:
    // joining the order items directly would repeat a label whose order has the product twice and
    // inflate the sums. Weights 20, 21 and 21 give a total of 62 and a mean of 20.67. etiqueta is
    // 19 characters: product 1234 and id 56789 give 0000012340000056789. The first row belongs to
    // the highest lot number of the day.
    return {
        QStringLiteral("select t.id_pre_etiqueta, t.id_linha_producao, t.sequencial_produto,"),
        QStringLiteral("       t.id_tabela_pcp, t.amostra, t.data_coleta_amostra,"),
        QStringLiteral("       t.amostra_automatica, t.user_separacao_amostra,"),
        QStringLiteral("       t.data_separacao_amostra, t.peso_liquido, t.tara, t.pecas,"),
        QStringLiteral("       t.id_lote_separacao, t.sequencia_etiqueta, t.ultima_etiqueta_lote,"),
        QStringLiteral("       t.data_criacao, l.sequencia_lote, l.data_lote,"),
        QStringLiteral("       l.situacao situacao_lote, p.codigo_produto, p.descricao,"),
        QStringLiteral("       sum(t.peso_liquido) over lote total_peso_liquido,"),
        QStringLiteral("       max(t.sequencia_etiqueta) over lote ultima_sequencia,"),
        QStringLiteral("       sum(t.amostra_automatica) over lote total_amostra_automatica,"),
        QStringLiteral("       round(sum(t.peso_liquido) over lote / count(*) over lote, 2)"),
        QStringLiteral("         media_peso_liquido,"),
        QStringLiteral("       korva_pcp.pkg_lote_separacao_etiqueta_lote(l.data_lote,"),
        QStringLiteral("         p.codigo_produto, l.sequencia_lote, da.formatacao_lote)"),
        QStringLiteral("         etiqueta_lote,"),
        QStringLiteral("       case when t.amostra = 'S'"),
        QStringLiteral("            then 'Pesagem Selecionada para Amostra'"),
        QStringLiteral("       end descricao_amostra,"),
        QStringLiteral("       to_char(t.data_criacao, 'HH24:MI') hora_criacao,"),
        QStringLiteral("       lpad(p.codigo_produto, 9, '0')"),
        QStringLiteral("         || lpad(t.id_pre_etiqueta::text, 10, '0') etiqueta"),
        QStringLiteral("  from korva_pcp.pre_etiqueta t"),
        QStringLiteral("  join korva_pcp.lote_separacao l"),
        QStringLiteral("    on l.id_lote_separacao = t.id_lote_separacao"),
        QStringLiteral("  join korva_ven.produto p on p.sequencial_produto = t.sequencial_produto"),
        QStringLiteral("  join lateral (select d.formatacao_lote"),
        QStringLiteral("                 from korva_pcp.item_tabela_pcp i"),
        QStringLiteral("                 join korva_ven.ordem_venda ov"),
        QStringLiteral("                   on ov.id_ordem_venda = i.id_ordem_venda"),
        QStringLiteral("                 join korva_pec.destino_abate d"),
        QStringLiteral("                   on d.id_destino_abate = ov.id_destino_abate"),
        QStringLiteral("                where i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("                  and i.sequencial_produto = t.sequencial_produto"),
        QStringLiteral("                order by i.id_item_tabela_pcp"),
        QStringLiteral("                limit 1) da on true"),
        QStringLiteral(" where (:SEQUENCIAL_PRODUTO = 0"),
        QStringLiteral("        or t.sequencial_produto = :SEQUENCIAL_PRODUTO)"),
        QStringLiteral("   and (:ID_PRE_ETIQUETA = 0 or t.id_pre_etiqueta = :ID_PRE_ETIQUETA)"),
        QStringLiteral("   and (:ID_TABELA_PCP = 0 or t.id_tabela_pcp = :ID_TABELA_PCP)"),
        QStringLiteral("   and l.data_lote >= :DATA_PRODUCAO"),
        QStringLiteral("   and l.data_lote < :DATA_PRODUCAO + interval '1 day'"),
        QStringLiteral("window lote as (partition by t.id_lote_separacao)"),
        QStringLiteral(" order by l.sequencia_lote desc, t.sequencia_etiqueta desc"),
    };
}

// Every listed column is overwritten, so a value that should survive has to be read and bound
// again; a null parameter clears its column where nulls are allowed. Changing id_tabela_pcp moves
// the label's weight to another order in Q_BuscaOPAtiva, and setting ultima_etiqueta_lote to 1
// takes the order out of that search for the product.
QStringList Q_AlteraPreEtiqueta() {
    return {
        QStringLiteral("update korva_pcp.pre_etiqueta set"),
        QStringLiteral("       peso_liquido = :peso_liquido,"),
        QStringLiteral("       tara = :tara,"),
        QStringLiteral("       pecas = :pecas,"),
        QStringLiteral("       id_lote_separacao = :id_lote_separacao,"),
        QStringLiteral("       data_criacao = :data_criacao,"),
        QStringLiteral("       sequencia_etiqueta = :sequencia_etiqueta,"),
        QStringLiteral("       amostra = :amostra,"),
        QStringLiteral("       amostra_automatica = :amostra_automatica,"),
        QStringLiteral("       user_separacao_amostra = :user_separacao_amostra,"),
        QStringLiteral("       data_separacao_amostra = :data_separacao_amostra,"),
        QStringLiteral("       ultima_etiqueta_lote = :ultima_etiqueta_lote,"),
        QStringLiteral("       id_tabela_pcp = :id_tabela_pcp"),
        QStringLiteral(" where id_pre_etiqueta = cast(:id_pre_etiqueta as bigint)"),
    };
}

// The line's orders of the date for the product, with a sales order of the
// destination and no pre-label of the product marked as the lot's last; no
// ordering.
QStringList Q_BuscaOPAtiva() {
    // The lateral sum returns one row even for an order without pre-labels, and coalesce turns its
    // null into 0, so the order is kept with its full allowance. With a maximum of 1000 and 620
    // already weighed, restante is 380; it goes negative once the maximum is exceeded. The sum
    // covers the order's pre-labels of the product across all lots. The date range includes the
    // whole day, so data_programacao may carry a time. A null description still gives a usable op
    // text, such as "812 - ".
    return {
        QStringLiteral("select t.id_tabela_pcp,"),
        QStringLiteral("       t.id_tabela_pcp || ' - ' || coalesce(t.descricao, '') op,"),
        QStringLiteral("       t.descricao, t.prioridade, i.situacao situacao_item,"),
        QStringLiteral("       i.quantidade_produzida, t.situacao situacao_op,"),
        QStringLiteral("       case when i.tipo_unidade_medida = 'P' then i.quantidade_produzir"),
        QStringLiteral("            else i.quantidade_produzir * p.peso_liquido"),
        QStringLiteral("       end quantidade_produzir,"),
        QStringLiteral("       da.programado_op, da.qtde_maxima_kg_lote,"),
        QStringLiteral("       coalesce(pe.peso_liquido, 0) peso_liquido,"),
        QStringLiteral("       da.qtde_maxima_kg_lote - coalesce(pe.peso_liquido, 0) restante"),
        QStringLiteral("  from korva_pcp.tabela_pcp t"),
        QStringLiteral("  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("  join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"),
        QStringLiteral("  join korva_pec.destino_abate da"),
        QStringLiteral("    on da.id_destino_abate = ov.id_destino_abate"),
        QStringLiteral("  left join lateral (select sum(x.peso_liquido) peso_liquido"),
        QStringLiteral("                      from korva_pcp.pre_etiqueta x"),
        QStringLiteral("                     where x.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("                       and x.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("                   ) pe on true"),
        QStringLiteral(" where i.sequencial_produto = :sequencial_produto"),
        QStringLiteral("   and t.id_linha_producao = :id_linha_producao"),
        QStringLiteral("   and ov.id_destino_abate = :id_destino_abate"),
        QStringLiteral("   and t.data_programacao >= :data_producao"),
        QStringLiteral("   and t.data_programacao < :data_producao + interval '1 day'"),
        QStringLiteral("   and not exists (select 1 from korva_pcp.pre_etiqueta u"),
        QStringLiteral("                    where u.id_tabela_pcp = t.id_tabela_pcp"),
        QStringLiteral("                      and u.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("                      and u.ultima_etiqueta_lote = 1)"),
    };
}

// PESO_PRODUZIDO is replaced, not increased: the caller passes the lot's new total, never just the
// weight of the last box.
QStringList atualizarLote() {
    return {
        QStringLiteral(" UPDATE KORVA_PCP.LOTE_SEPARACAO "),
        QStringLiteral("    SET PESO_PRODUZIDO = :PESO_PRODUZIDO"),
        QStringLiteral("      , SITUACAO       = :SITUACAO"),
        QStringLiteral("  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO "),
    };
}

// Changes the status alone and leaves the produced weight as last stored; repeating it has no
// further effect.
QStringList fecharLote() {
    return {
        QStringLiteral(" UPDATE KORVA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'"),
        QStringLiteral("  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO "),
    };
}

// Over all products of the date.
QStringList numerarLote() {
    // With lots 1, 2 and 3 already on the date, the new one becomes 4; the first lot of a date
    // gets 1 because coalesce replaces the null maximum. Leaving out the row itself makes a repeat
    // return 4 again, not 5, and ignores any provisional number it holds. RETURNING hands the
    // number back, so the statement must be read like a query; an unknown id returns no row.
    return {
        QStringLiteral(" update korva_pcp.lote_separacao n"),
        QStringLiteral("    set sequencia_lote ="),
        QStringLiteral("        (select coalesce(max(l.sequencia_lote), 0) + 1"),
        QStringLiteral("           from korva_pcp.lote_separacao l"),
        QStringLiteral("          where l.data_lote = n.data_lote"),
        QStringLiteral("            and l.id_lote_separacao <> n.id_lote_separacao)"),
        QStringLiteral("  where n.id_lote_separacao = :id_lote_separacao"),
        QStringLiteral(" returning n.sequencia_lote"),
    };
}

// Without this lock two sessions could read the same maximum and give two lots the same number. It
// is held until the transaction ends, so under autocommit it would be released before numerarLote
// runs. Keeping it a separate statement matters too: at read committed, the update that follows
// takes a new snapshot and sees the number committed by the session that held the lock before.
QStringList travarNumeracaoLote() {
    // The key is a pair of integers, the hash of a fixed name and the days since the base date, so
    // lots of different dates do not wait for each other. The lock is advisory and stops only
    // sessions that request the same key. The outer select returns a plain 1 in place of the
    // function's void result.
    return {
        QStringLiteral(" select 1 as travado"),
        QStringLiteral("   from (select pg_advisory_xact_lock(hashtext('korva_pcp.lote_separacao.sequencia_lote'),"),
        QStringLiteral("                 CAST(:data_lote AS date) - date '2000-01-01')) t"),
    };
}

} // namespace ConsultasLote
