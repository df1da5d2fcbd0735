#pragma once
// The statements of the reading thread, line by line as the thread sends them.
#include <QStringList>

namespace ConsultasLeitura {

// One row only for an active, automated line allowed to the session's user.
QStringList Q_LinhaProducao();
// The company's production parameters (with the server's time of day as
// hora_transacao), parameter codigo_empresa.
QStringList Q_Parametros();
// The station's OPC tag names (Asuan lines), parameters codigo_empresa and estacao.
QStringList Q_ParametrosPLC();
// A row of the station's journal, written once: nothing when the log already
// has its key (:id_diario) or, for a row whose first insert was cut off, the
// row itself under the id it was given then (:id_tentado, 0 when none).
QStringList gravarLinhaDiario();
// Q_Aux texts.
QStringList proximoIdProducaoAutomatica();
// The time from a box received to its reply, on the last log row of the box
// (:tempo_ciclo_ms, :id_producao_automatica).
QStringList tempoCicloProducaoAutomatica();
// The box records of pre-label :id_pre_etiqueta, each with whether its label
// printed (null for a record whose label the cycle does not follow).
QStringList caixaJaUtilizada();
// The box record :id_lote_entrada, when the server has it.
QStringList loteEntradaGravado();
QStringList preEtiquetaELinha();
QStringList preEtiquetaPorIdAlfa();

} // namespace ConsultasLeitura
