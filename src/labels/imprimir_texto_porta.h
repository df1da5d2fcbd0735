#pragma once
#include <QString>

namespace korva::labels {

// A rendered label text to the station's printer port:
// - blank text: nothing is opened;
// - "GENERIC" (any case): ImprimirRaw on the first queue named like "Generic"
//   (no such queue is a failure);
// - "TSPRN": plain text on the current printer;
// - "tcp://host[:port]": raw network label printer;
// - a port configured for the station, an absolute device or file path
//   (created or truncated), or the name of a spooler queue (raw job).
// Port, queue and network output get the text as UTF-8 followed by CR LF.
// Raises ErroImpressao with "Problemas ao abrir conexão com a porta <port>
// da impressora !" when the printer did not take the label, with the cause
// when a network printer said what is wrong (its status), and with
// mensagemPortaDesconhecida when the port names no printer at all.
void ImprimirTextoPorta(const QString& texto, const QString& porta);

} // namespace korva::labels
