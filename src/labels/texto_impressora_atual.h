#pragma once
// "TSPRN"/"PRN": text printed on the current printer as lines of plain text
// (a normal graphic job of the toolkit, not raw data).
#include "labels/resultado_saida.h"

#include <QString>

namespace korva::labels {

// Line breaks (CR LF, LF or CR) start new lines; pages break when full.
ResultadoSaida imprimirTextoImpressoraAtual(const QString& texto);

} // namespace korva::labels
