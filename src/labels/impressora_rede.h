#pragma once
// Raw network label printers (port 9100 style): one connection per job. The
// job counts as delivered only when the printer has read it all and closed
// the connection in turn; a printer that refuses, resets or stops reading
// is a failed print, after at most the configured time per step.
//
// ZPL printers are asked their host status (~HS) on the same connection:
// before the label, a printer that does not answer within the time limit or
// reports paper out, ribbon out, head open, pause, receive buffer full or
// over temperature gets nothing; after it, the status is asked again until
// the receive buffer and the batch are empty, so a label taken in but never
// printed is a failure too. These failures carry the operator text of their
// cause. Every wait gives up at once when the label run is stopped
// (ParadaImpressao).
#include "labels/resultado_saida.h"

#include <QByteArray>
#include <QString>

namespace korva::labels {

// Time limit, in milliseconds, for each step of a network job: connect,
// send, and the printer's confirmation. $KORVA_PRINTER_TIMEOUT_MS or 10000
// until set.
int tempoLimiteImpressoraRede();
void definirTempoLimiteImpressoraRede(int milissegundos);

// Whether the printer at host:port is asked its status: the settings key
// "EstadoImpressora/host:port" (the address as the station's port names it),
// true unless set to false for a printer that does not answer ~HS.
bool consultaEstadoImpressora(const QString& host, quint16 porta);

ResultadoSaida enviarImpressoraRede(const QString& host, quint16 porta, const QByteArray& dados);

} // namespace korva::labels
