#pragma once
// "TSPRN"/"PRN" with the toolkit: the text as a graphic job of plain lines in
// Courier New on the current printer (installed into the label library by
// instalarApresentacao).
#include "labels/resultado_saida.h"

#include <QString>

namespace korva::ui {

labels::ResultadoSaida imprimirTextoNaImpressora(const QString& texto);

} // namespace korva::ui
