#pragma once
// "TSPRN"/"PRN": text printed on the current printer as lines of plain text
// (a normal graphic job of the toolkit, not raw data). The toolkit's printing
// belongs to the user interface, which installs it here; without it the text
// cannot be printed and the output fails to open.
#include "labels/resultado_saida.h"

#include <QString>
#include <functional>

namespace korva::labels {

using ImpressaoTexto = std::function<ResultadoSaida(const QString& texto)>;

// Installs the printing of text on the current printer; returns the previous one.
ImpressaoTexto definirImpressaoTextoAtual(ImpressaoTexto impressao);

// Line breaks (CR LF, LF or CR) start new lines; pages break when full.
ResultadoSaida imprimirTextoImpressoraAtual(const QString& texto);

} // namespace korva::labels
