#pragma once
// Raw network label printers (port 9100 style): one connection per job. The
// job counts as delivered only when the printer has read it all and closed
// the connection in turn; a printer that refuses, resets or stops reading
// is a failed print, after at most the configured time per step.
#include "labels/resultado_saida.h"

#include <QByteArray>
#include <QString>

namespace korva::labels {

// Time limit, in milliseconds, for each step of a network job: connect,
// send, and the printer's confirmation. $KORVA_PRINTER_TIMEOUT_MS or 10000
// until set.
int tempoLimiteImpressoraRede();
void definirTempoLimiteImpressoraRede(int milissegundos);

ResultadoSaida enviarImpressoraRede(const QString& host, quint16 porta, const QByteArray& dados);

} // namespace korva::labels
