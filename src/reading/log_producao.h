#pragma once
// Rows of the automatic-production log (KORVA_PCP.PRODUCAO_AUTOMATICA) of the
// box cycle: the success row of a box record, the error rows of a failed box
// or label, and the row of the exception that ends the thread.
#include "labels/linha_log_producao.h"

#include <QString>
#include <QVariant>

struct CicloCaixa;

namespace LogProducao {

// The next id of the log (through Q_Aux).
double proximoId(CicloCaixa& c);

// One log row. Null (invalid) variants store null.
using Linha = korva::labels::LinhaLogProducao;
// The box's row as the cycle knows it: its line (the console's while the
// box has none), pre-label, record, production date, controller text and
// order, with `mensagem`; no id yet.
Linha linhaDaCaixa(const CicloCaixa& c, const QString& mensagem);
// Writes the row; its id becomes the box's last log row (c.idUltimaLinhaLog).
void gravar(CicloCaixa& c, const Linha& linha);
// A row that accounts for a box or a failure outside the box's own
// transaction (an error, a failed label, the exception that ends the run): it
// takes its id and is written; when the database cannot be reached it goes to
// the station's journal instead (c.diario), to be written once the server
// answers, and the box has no log row of its own yet (c.idUltimaLinhaLog 0).
// True when it was written now. `loteEmDuvida`: a box record whose commit was
// cut off, which the row names when the server kept it.
bool gravarOuGuardar(CicloCaixa& c, Linha linha, double loteEmDuvida = 0);
// The box's cycle time (received to reply) on the box's last log row.
void gravarTempoCiclo(CicloCaixa& c, double idLinha, qint64 milissegundos);

// The pre-label number as a key: null when it is empty or not a number.
QVariant numeroCaixaComoChave(const QString& numeroCaixa);
// The box record id when one was assigned (greater than 0), else null.
QVariant idLoteEntrada(double vIdLoteEntrada);
// The order id text, null when empty.
QVariant idTabelaPcp(const QString& numeroOp);

} // namespace LogProducao
