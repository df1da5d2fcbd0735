#pragma once
// The statements the console window runs itself, line by line.
#include <QStringList>

namespace ConsultasConsole {

// Lines of the user and "TODAS", by name; also the current line's settings.
QStringList Q_Empresa();
// The user's Aplipack lines (the "TODAS" entry runs as one of them).
QStringList Q_ValidaTodasLinhasAplipack();
// Production parameters of a company (:codigo_empresa).
// The station's default scale and printer settings (:CODIGO_EMPRESA, :NOME_ESTACAO).
QStringList Q_ParametrosProducao();
// Processes of a line with manual exit weighing (:ID_LINHA_PRODUCAO).
QStringList Q_Processo();
// One page of the day's automatic-production rows, newest first
// (:data_criacao, :id_linha_producao (0 = all), :ultimo_id, :registros).
QStringList MainTable();
// The grid's rows of the day that it does not list yet, read after a box:
// those above :ultimo_id (the newest listed) and those of the last
// :recentes_s seconds above :menor_id not among :vistos (an array of ids, as
// text).
QStringList NovidadesGrade();
// The error codes with their descriptions and two sample controller texts
// (CODIGO, DESCRICAO, LABEL1, LABEL2), for the error table report.
QStringList Q_ListError();

} // namespace ConsultasConsole
