#pragma once
#include "labels/mensagem_operador.h"

#include <QString>

namespace korva::labels {

// A print file (ANSI text, Windows-1252) to the station's printer port. Its
// lines are joined with nothing in between and sent as one line ending in
// CR LF: to ImprimirRaw for "GENERIC" (which needs a queue of that name), as
// text on the current printer for "TSPRN"/"PRN", to a network label printer
// for "tcp://", else to the configured port, absolute device or file path, or
// spooler queue it names; a port naming none of them is refused with
// mensagemPortaDesconhecida. Returns true on failure. A missing file fails without a
// message; every other failure is told through `mensagem` (font 20, sound).
bool EnviarArquivoPorta(const QString& arquivo, const QString& porta,
                        const MensagemOperador& mensagem);

} // namespace korva::labels
