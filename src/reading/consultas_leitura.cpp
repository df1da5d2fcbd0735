/*
 * Supplies the SQL for the reading thread's settings, its pre-label lookups and its production
 * log. The settings are selected by line, company or station. A log row takes its id from one
 * sequence, whether that id is fetched beforehand or drawn inside the journal insert, so both ways
 * share one numbering. The existence checks report through the presence of a row, so an empty
 * result is an answer and not an error.
 */
#include "reading/consultas_leitura.h"

namespace ConsultasLeitura {

// Company and station together select the row; an unconfigured station gives an empty result.
QStringList Q_ParametrosPLC() {
    return {
        QStringLiteral("select plc_comunicacao, plc_tag_server, plc_tag_identificador,"),
        QStringLiteral("       plc_tag_read_item1, plc_tag_write_item1"),
        QStringLiteral("  from korva_pcp.parametro_balanca"),
        QStringLiteral(" where codigo_empresa = :codigo_empresa"),
        QStringLiteral("   and estacao = :estacao"),
    };
}

// An inactive line, one without automation, a company outside the permitted list and a user
// without access all give the same empty result, so the caller cannot tell the reasons apart.
// session_user is the login role and does not change with SET ROLE.
QStringList Q_LinhaProducao() {
    return {
        QStringLiteral("select l.id_linha_producao, l.codigo_empresa, l.descricao, l.imprime_etiqueta_erro,"),
        QStringLiteral("       l.timeout_pesagem, l.tipo_processo, l.codigo_almoxarifado_producao,"),
        QStringLiteral("       l.desativar_controle_pc_produz, l.codigo_fabrica, l.id_layout_pre_etq_erro,"),
        QStringLiteral("       l.id_layout_pre_etq_produto, l.fornecedor_esteira_automat,"),
        QStringLiteral("       l.host_automatizacao, l.port_automatizacao, l.permite_selecionar_op"),
        QStringLiteral("  from korva_pcp.linha_producao l"),
        QStringLiteral(" where l.id_linha_producao = :id_linha_producao"),
        QStringLiteral("   and l.ativa = 1"),
        QStringLiteral("   and l.utiliza_esteira_automatizada = 1"),
        QStringLiteral("   and l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)"),
        QStringLiteral("   and exists (select 1 from korva_pcp.usuario_linha_producao u"),
        QStringLiteral("                where u.id_linha_producao = l.id_linha_producao"),
        QStringLiteral("                  and u.usuario = trim(session_user))"),
    };
}

// LOCALTIMESTAMP is fixed at the start of the transaction, so reopening this inside the same
// transaction returns the same hora_transacao. Both times are zero-padded 24-hour text and
// therefore compare correctly as strings, '05:30' before '23:10'. The label-number and company
// rows are required: without either there is no result. The korva_pec row is optional, and
// habilitado_ue is then 0.
QStringList Q_Parametros() {
    return {
        QStringLiteral("select coalesce(p.producao::text, '') PRODUCAO,"),
        QStringLiteral("       coalesce(p.reprocessamento::text, '') REPROCESSAMENTO,"),
        QStringLiteral("       coalesce(p.reclassificacao::text, '') RECLASSIFICACAO,"),
        QStringLiteral("       p.miudos, p.desossa,"),
        QStringLiteral("       to_char(p.hora_inicio_dia, 'HH24:MI') hora_inicio_dia,"),
        QStringLiteral("       to_char(LOCALTIMESTAMP(0), 'HH24:MI') hora_transacao,"),
        QStringLiteral("       p.atualiza_tara_embalagem, p.informar_layout_reprocesso,"),
        QStringLiteral("       p.impressao_automatica_producao, p.impressao_automatica_miudos,"),
        QStringLiteral("       p.impressao_automatica_tendal, p.sql_carne_com_osso,"),
        QStringLiteral("       p.utiliza_estocagem_producao, p.utiliza_estocagem_miudos,"),
        QStringLiteral("       p.tipo_mov_industrializado, p.tara_carretilha, p.tara_gancheira,"),
        QStringLiteral("       p.desmontar_pallet_ler_etq_exp,"),
        QStringLiteral("       coalesce(pp.habilitado_ue, 0) habilitado_ue,"),
        QStringLiteral("       p.imprime_lote_abate_testeira, p.utiliza_controle_paradas, p.id_motivo_estorno,"),
        QStringLiteral("       n.imprime_empresa, e.sif"),
        QStringLiteral("  from korva_pcp.parametros p"),
        QStringLiteral("  join korva_pcp.parametro_numero_etiqueta n on n.codigo_empresa = p.codigo_empresa"),
        QStringLiteral("  join korva_fis.empresa e on e.codigo_empresa = p.codigo_empresa"),
        QStringLiteral("  left join korva_pec.parametros pp on pp.codigo_empresa = p.codigo_empresa"),
        QStringLiteral(" where p.codigo_empresa = :codigo_empresa"),
    };
}

// The new row takes a fresh id, never :id_tentado, which serves only to recognise an earlier
// insert. That check also compares message and PLC text, with null equal to null, so a different
// row under the same id does not suppress this one. A doubtful box id is looked up and becomes
// null when the record does not exist, while :id_lote_entrada is written as given. :idade_s
// restores the original moment: 90 seconds at 10:00:00 gives 09:58:30.
QStringList gravarLinhaDiario() {
    // The conflict clause relies on a unique partial index on id_diario with the same "is not
    // null" condition; PostgreSQL rejects the statement without one. The casts give the parameters
    // a type even when they are null.
    return {
        QStringLiteral("insert into korva_pcp.producao_automatica"),
        QStringLiteral("  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,"),
        QStringLiteral("   data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp,"),
        QStringLiteral("   id_diario)"),
        QStringLiteral("select nextval('korva_pcp.sq_producao_automatica'), cast(:id_linha_producao as bigint),"),
        QStringLiteral("       cast(:id_pre_etiqueta as bigint),"),
        QStringLiteral("       coalesce(cast(:id_lote_entrada as bigint),"),
        QStringLiteral("                (select le.id_lote_entrada from korva_pcp.lote_entrada le"),
        QStringLiteral("                  where le.id_lote_entrada = cast(:lote_em_duvida as bigint))),"),
        QStringLiteral("       cast(:data_producao as timestamp),"),
        QStringLiteral("       LOCALTIMESTAMP(0) - cast(:idade_s as double precision) * interval '1 second', user,"),
        QStringLiteral("       cast(:string_plc as varchar), cast(:mensagem_erro as varchar),"),
        QStringLiteral("       cast(:id_tabela_pcp as bigint), cast(:id_diario as uuid)"),
        // The row may have reached the log before the session was lost.
        QStringLiteral(" where not exists (select 1 from korva_pcp.producao_automatica p"),
        QStringLiteral("                    where p.id_producao_automatica = cast(:id_tentado as bigint)"),
        QStringLiteral("                      and p.mensagem_erro is not distinct from cast(:mensagem_erro as varchar)"),
        QStringLiteral("                      and p.string_plc is not distinct from cast(:string_plc as varchar))"),
        QStringLiteral("on conflict (id_diario) where id_diario is not null do nothing"),
    };
}

// Each run consumes a number, and a rollback does not give it back, so gaps in the ids are normal.
QStringList proximoIdProducaoAutomatica() {
    return {QStringLiteral(
        " select nextval('korva_pcp.sq_producao_automatica') id_producao_automatica")};
}

// An id that is not in the log updates zero rows without raising an error.
QStringList tempoCicloProducaoAutomatica() {
    return {
        QStringLiteral("update korva_pcp.producao_automatica set tempo_ciclo_ms = :tempo_ciclo_ms"),
        QStringLiteral(" where id_producao_automatica = :id_producao_automatica"),
    };
}

// Only the row's presence matters. A record inserted by another session but not yet committed
// counts as absent.
QStringList loteEntradaGravado() {
    return {QStringLiteral(
        " select id_lote_entrada from korva_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada")};
}

// Starts from the log, not from the box records: a box logged twice appears twice, and log rows
// without a box are skipped. Because of the left join, etiqueta_impressa is also null when the log
// names a record that is not found.
QStringList caixaJaUtilizada() {
    return {
        QStringLiteral(" select pa.id_lote_entrada, le.etiqueta_impressa from korva_pcp.producao_automatica pa"),
        QStringLiteral("   left join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"),
        QStringLiteral("  where pa.id_pre_etiqueta = cast(:id_pre_etiqueta as bigint)"),
        QStringLiteral("  and pa.id_lote_entrada is not null"),
    };
}

// The company comes from the pre-label's line, so a pre-label without a line returns nothing. The
// cast makes the server raise an error for a non-numeric id instead of finding no row.
QStringList preEtiquetaELinha() {
    return {
        QStringLiteral("select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra,"),
        QStringLiteral("       l.codigo_empresa"),
        QStringLiteral("  from korva_pcp.pre_Etiqueta pe"),
        QStringLiteral("  join korva_pcp.linha_producao l on l.id_linha_producao = pe.id_linha_producao"),
        QStringLiteral(" where pe.id_pre_etiqueta = cast(:id_pre_etiqueta as bigint)"),
    };
}

// Unlike preEtiquetaELinha, this joins no line, so a pre-label without one is still returned and
// codigo_empresa is not available. The match on id_alfa is exact.
QStringList preEtiquetaPorIdAlfa() {
    return {
        QStringLiteral("select pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, pe.data_coleta_amostra"),
        QStringLiteral("  from korva_pcp.pre_Etiqueta pe"),
        QStringLiteral(" where pe.id_alfa = :vIdAlfanumerico"),
    };
}

} // namespace ConsultasLeitura
