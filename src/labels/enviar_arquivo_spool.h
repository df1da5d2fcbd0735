#pragma once
#include "labels/mensagem_operador.h"

#include <QString>

namespace korva::labels {

// A print file as a raw job through the spooler, to `impressora` or, when it
// is empty, to the current printer. Returns 0 when the job was scheduled,
// otherwise the failure's code (the spooler's IPP status, or the system
// error of reading the file). Failures are told through `mensagem` (font 9,
// sound); a job left half-transferred is cancelled.
int EnviarArquivoSpool(const QString& arquivo, const QString& impressora,
                       const MensagemOperador& mensagem);

} // namespace korva::labels
