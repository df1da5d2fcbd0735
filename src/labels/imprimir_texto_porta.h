#pragma once
#include <QString>

namespace korva::labels {

// A rendered label text to the station's printer port:
// - blank text: nothing is opened;
// - "GENERIC" (any case): ImprimirRaw on the first queue named like "Generic";
// - "TSPRN": plain text on the current printer;
// - "tcp://host[:port]": raw network label printer;
// - anything else: a device or file path, created or truncated.
// Port and network output get the text as UTF-8 followed by CR LF.
// Raises ErroImpressao with "Problemas ao abrir conexão com a porta <port>
// da impressora !" on any failure.
void ImprimirTextoPorta(const QString& texto, const QString& porta);

} // namespace korva::labels
