#pragma once
// What each of the station's printers did with its output, in the log (a
// printer that fails is logged once, with its cause, until it prints again,
// then once more; each output at debug) and in the station's metrics. Any
// thread.
#include "labels/resultado_saida.h"

#include <QString>

namespace korva::labels {

void relatarSaida(const QString& porta, const ResultadoSaida& resultado, qsizetype bytes);

} // namespace korva::labels
