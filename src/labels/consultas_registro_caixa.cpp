/*
 * Writes and undoes the records that go with a printed box: the box itself, its slaughter lots,
 * its shelf slot, the box it replaces and its second copies. The box insert comes before the
 * statements that look the box up by id or number. Cancelling and restoring a replaced box are a
 * pair, as are occupying and freeing a slot, so a change to one side usually needs the other
 * changed too.
 */
#include "labels/consultas_registro_caixa.h"

namespace korva::labels::ConsultasRegistroCaixa {

QStringList textoInsereLoteEntrada() {
    // Columns and values pair by position, so a new column must go at the same place in both lists
    // and into the header's parameter list. Production, expiry and print dates lose their time of
    // day: 14:30 on the 5th is stored as 00:00 on the 5th. The slaughter and freezing dates are
    // stored as bound. The casts give date_trunc a typed argument.
    return {
        QStringLiteral(" INSERT INTO /*PRG #8214*/ korva_pcp.lote_entrada "),
        QStringLiteral(
            " (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, "
            "tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade, "
            "tipo_embalagem, tara_total, reimpressao, producao, reprocessamento, tara_embalagem, "
            "tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp, data_impressa, data_abate, "
            "id_lote_anterior, data_congelamento, sexo, codigo_sif, id_local_producao, "
            "id_linha_producao, id_ordem_venda, id_pallet, nome_terminal, peso_padrao_real, "
            "ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, "
            "ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, "
            "ID_RASTREIO_ORIGEM) "),
        QStringLiteral(
            " VALUES (:id_lote_entrada, :numero_caixa, date_trunc('day', "
            "CAST(:data_producao AS timestamp)), :sequencial_produto, :peso, :tipo_movimento, "
            ":especie_movimento, :id_parametro_lote, date_trunc('day', CAST(:data_validade AS "
            "timestamp)), :quantidade, :tipo_embalagem, :tara_total, :reimpressao, :producao, "
            ":reprocessamento, :tara_embalagem, :tara_caixa, :id_tabela_pcp, :id_idioma, "
            ":id_item_tabela_pcp, date_trunc('day', CAST(:data_impressa AS timestamp)), "
            ":data_abate, :id_lote_anterior, :data_congelamento, :sexo, :codigo_sif, "
            ":id_local_producao, :id_linha_producao, :id_ordem_venda, :id_pallet, "
            ":nome_terminal, :peso_padrao_real, :ID_PROCESSO, :AGRUPARPROCESSO, "
            ":UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL, "
            ":TARA_TOTAL_VARA, :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM) "),
    };
}

// The box a reprocessed one replaces leaves stock: marked reprocessed and
// cancelled, with an outgoing entry on its lot account (one statement, so
// both or none).
QStringList textoCancelarCaixaReprocessada() {
    // The final SELECT joins marcado, so the account function runs only for a box the UPDATE
    // really marked; an unknown id changes nothing. The left joins keep a box whose product or
    // material is not found, and the warehouse comes from the box first, then from the material.
    // Dropping the join to marcado would cut the tie between the mark and the entry.
    return {
        QStringLiteral(
            "WITH anterior AS ( SELECT /*PRG #8214*/ l.id_lote_entrada, l.sequencial_produto, "
            "COALESCE(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado, "
            "l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento "
            "FROM korva_pcp.lote_entrada l "
            "LEFT JOIN korva_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto "
            "LEFT JOIN korva_mat.material m ON m.codigo_material = pr.codigo_material "
            "WHERE l.id_lote_entrada = :id_lote_anterior ), "),
        QStringLiteral(
            "marcado AS ( UPDATE korva_pcp.lote_entrada le SET REPROCESSAMENTO = 1, CANCELADO = 1 "
            "FROM anterior a WHERE le.id_lote_entrada = a.id_lote_entrada RETURNING "
            "le.id_lote_entrada "
            ") "),
        QStringLiteral(
            "SELECT korva_pcp.pkg_conta_corrente_lote_incluir(a.id_lote_entrada, NULL, "
            "a.sequencial_produto, a.codigo_almoxarifado, a.numero_caixa, a.data_producao, a.peso, "
            "a.id_lote_entrada, a.tipo_movimento, a.especie_movimento, 'S', 0) "
            "FROM anterior a JOIN marcado USING (id_lote_entrada)"),
    };
}

// Linking again overwrites the earlier box. The pieces have no trailing blank and rely on the line
// break that sql() puts between them.
QStringList textoVincularEtiquetaInterna() {
    return {
        QStringLiteral("       UPDATE KORVA_PCP.ETIQUETA_INTERNA"),
        QStringLiteral("          SET ID_LOTE_ENTRADA  = :id_lote_entrada"),
        QStringLiteral("        WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA"),
    };
}

// One row is kept per box and slaughter lot. With 3 pieces stored, inserting 2 more for the same
// pair leaves 5, and the row keeps its first id while the new one is dropped. The conflict clause
// needs a unique index on exactly these two columns, or PostgreSQL rejects the statement.
QStringList textoInsereLoteAbate() {
    return {
        QStringLiteral(
            " insert into /*PRG #8214*/ korva_pcp.lote_entrada_lote_abate "
            "(quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate) "),
        QStringLiteral(" values (:QUANTIDADE_PECA, :ID_LOTE_ENTRADA_LOTE_ABATE, :ID_LOTE_ENTRADA, "
                       ":ID_LOTE_ABATE) "),
        QStringLiteral(
            " on conflict (id_lote_entrada, id_lote_abate) do update set quantidade_peca = "
            "korva_pcp.lote_entrada_lote_abate.quantidade_peca + EXCLUDED.quantidade_peca "),
    };
}

// Shelves of the kind: "P" the product's own, "A" the loose ones (no
// product); any other kind finds none and changes nothing. Full: for some
// shelf number the last slot (highest id) holds a box; then the lowest free
// slot of each shelf number, first by aisle and shelf; otherwise the free
// slot right after the highest occupied one.
QStringList textoOcuparPrateleira() {
    // The next position is counted over all shelves of the kind. With slots 1 to 4 and boxes in 1
    // and 2, slot 3 is chosen, even if slot 1 has been freed since. Once slot 4 is taken, the
    // freed slot 1 is used again. With no box at all, max is null and the position is 1. When
    // several shelves offer a slot, aisle and shelf number decide. If a box number occurs more
    // than once, the record with the highest id goes in; with no free slot, nothing is updated.
    return {
        QStringLiteral(
            "WITH prat AS ( SELECT /*PRG #8214*/ p.id_prateleira, p.numero_prateleira, p.corredor "
            "FROM korva_pcp.prateleira p WHERE (CAST(:tipo_prateleira AS text) = 'P' AND "
            "p.sequencial_produto = :sequencial_produto) OR (CAST(:tipo_prateleira AS text) = 'A' "
            "AND p.sequencial_produto IS NULL) ), "),
        QStringLiteral("itens AS ( SELECT i.id_item_prateleira, i.ordem, i.id_lote_entrada, "
                       "p.numero_prateleira, p.corredor FROM korva_pcp.item_prateleira i "
                       "JOIN prat p ON p.id_prateleira = i.id_prateleira ), "),
        QStringLiteral(
            "cheia AS ( SELECT EXISTS ( SELECT 1 FROM itens i WHERE i.id_lote_entrada IS NOT NULL "
            "AND i.id_item_prateleira = ( SELECT max(j.id_item_prateleira) FROM itens j "
            "WHERE j.numero_prateleira = i.numero_prateleira ) ) AS cheia ), "),
        QStringLiteral("proxima AS ( SELECT COALESCE(max(ordem), 0) + 1 AS ordem FROM itens "
                       "WHERE id_lote_entrada IS NOT NULL ), "),
        QStringLiteral(
            "escolhida AS ( SELECT i.id_item_prateleira FROM itens i, cheia c, proxima n "
            "WHERE i.id_lote_entrada IS NULL AND ( ( c.cheia AND i.ordem = ( SELECT min(j.ordem) "
            "FROM itens j WHERE j.id_lote_entrada IS NULL AND j.numero_prateleira = "
            "i.numero_prateleira ) ) OR ( NOT c.cheia AND i.ordem = n.ordem ) ) "
            "ORDER BY i.corredor, i.numero_prateleira, i.id_item_prateleira LIMIT 1 ) "),
        QStringLiteral(
            "UPDATE korva_pcp.item_prateleira ip SET id_lote_entrada = ( SELECT le.id_lote_entrada "
            "FROM korva_pcp.lote_entrada le WHERE le.numero_caixa = :numero_caixa "
            "ORDER BY le.id_lote_entrada DESC LIMIT 1 ) "
            "FROM escolhida e WHERE ip.id_item_prateleira = e.id_item_prateleira"),
    };
}

// The slot row stays and only its box reference is cleared; a null there is what
// textoOcuparPrateleira takes as free.
QStringList textoLiberarPrateleira() {
    return {
        QStringLiteral(" UPDATE /*PRG #8214*/ korva_pcp.item_prateleira "),
        QStringLiteral("    SET id_lote_entrada = null "),
        QStringLiteral("  WHERE id_lote_entrada = :id_lote_entrada "),
    };
}

// The cancelling is done by the server function, called through a SELECT, so the statement gives a
// result set and not a count of changed rows.
QStringList textoCancelarImpressao() {
    return {
        QStringLiteral(
            "SELECT /*PRG #8214*/ korva_pcp.pkg_lote_entrada_cancelar_impressao(:id_lote_entrada, "
            ":motivo)"),
    };
}

// The replaced box back in stock, without today's outgoing entry.
QStringList textoRestaurarCaixaReprocessada() {
    // Reverses textoCancelarCaixaReprocessada. The DELETE does not refer to restaurada, but
    // PostgreSQL runs a modifying WITH part to its end anyway, so the marks are cleared even when
    // no entry is found. Only one entry goes, the one with the highest id created today; 86399
    // seconds after midnight is 23:59:59. An entry from an earlier day stays.
    return {
        QStringLiteral(
            "WITH restaurada AS ( UPDATE /*PRG #8214*/ korva_pcp.lote_entrada SET "
            "REPROCESSAMENTO = 0, CANCELADO = 0 WHERE id_lote_entrada = :id_lote_anterior "
            "RETURNING id_lote_entrada ) "),
        QStringLiteral("DELETE FROM korva_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = ( "
                       "SELECT max(c.id_conta_corrente_lote) FROM korva_pcp.conta_corrente_lote c "
                       "WHERE c.id_lote_entrada = :id_lote_anterior AND c.data_criacao BETWEEN "
                       "date_trunc('day', LOCALTIMESTAMP) AND date_trunc('day', LOCALTIMESTAMP) + "
                       "interval '86399 seconds' )"),
    };
}

// Touches only records already printed, with null counted as not printed. It therefore has to run
// before textoMarcarImpressoAbate: the other way round, a first print would be marked as a second
// copy. Badges match on their first four characters, so 1234A and 1234B are the same here.
QStringList textoMarcarSegundaViaAbate() {
    return {
        QStringLiteral(" UPDATE /*PRG #8214*/ KORVA_PEC.REGISTRO_ABATE "
                       "    SET SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = TRIM(session_user) "),
        QStringLiteral("  WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) "),
        QStringLiteral("    AND DATA_ABATE = :DATA_ABATE "),
        QStringLiteral("    AND CODIGO_EMPRESA = :CODIGO_EMPRESA "),
        QStringLiteral("    AND COALESCE(IMPRIMIU,0) = 1 "),
    };
}

// Uses the same key as textoMarcarSegundaViaAbate without the printed test, so repeating it
// changes nothing more.
QStringList textoMarcarImpressoAbate() {
    return {
        QStringLiteral(" UPDATE /*PRG #8214*/ KORVA_PEC.REGISTRO_ABATE     SET IMPRIMIU = 1 "),
        QStringLiteral("  WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) "),
        QStringLiteral("    AND DATA_ABATE = :DATA_ABATE "),
        QStringLiteral("    AND CODIGO_EMPRESA = :CODIGO_EMPRESA "),
    };
}

QStringList textoCodigoFabrica() {
    return {
        QStringLiteral(" select /*PRG #8214*/ "),
        QStringLiteral("        lp.codigo_fabrica "),
        QStringLiteral("   from korva_pcp.linha_producao lp "),
        QStringLiteral("  where lp.id_linha_producao = :id_linha_producao "),
    };
}

// formato_numero_caixa, which the header declares as read, comes in through p.*, so narrowing that
// star would break its reader. A company with no parameter row gives no row, because the join is
// an inner one.
QStringList textoParametroNumeroEtiqueta() {
    return {
        QStringLiteral(" select /*PRG #8214*/ p.*, "),
        QStringLiteral("        e.sif, "),
        QStringLiteral("        p.imprime_empresa "),
        QStringLiteral("   from korva_pcp.parametro_numero_etiqueta p, "),
        QStringLiteral("        korva_fis.empresa e "),
        QStringLiteral("  where p.codigo_empresa = e.codigo_empresa "),
        QStringLiteral("    and e.codigo_empresa = :codigo_empresa "),
    };
}

// Matches by box number and not by id, so every record with that number gets the mark.
QStringList textoMarcarSegundaVia() {
    return {
        QStringLiteral(" update /*PRG #8214*/ korva_pcp.lote_entrada "),
        QStringLiteral("    set segunda_via = :segunda_via "),
        QStringLiteral("  where numero_caixa = :numero_caixa "),
    };
}

// Adds a row at each run, whereas textoMarcarSegundaVia overwrites a single mark on the box.
QStringList textoInsereSegundaVia() {
    return {
        QStringLiteral(" INSERT INTO KORVA_PCP.SEGUNDA_VIA ( "),
        QStringLiteral("    ID_LOTE_ENTRADA, "),
        QStringLiteral("    ID_MOTIVO_SEGUNDA_VIA, "),
        QStringLiteral("    ESTACAO) "),
        QStringLiteral(" VALUES ( "),
        QStringLiteral("    :ID_LOTE_ENTRADA,  "),
        QStringLiteral("    :ID_MOTIVO_SEGUNDA_VIA, "),
        QStringLiteral("    :ESTACAO )"),
    };
}

} // namespace korva::labels::ConsultasRegistroCaixa
