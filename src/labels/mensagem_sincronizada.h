#pragma once
#include "labels/mensagem_operador.h"

namespace korva::labels {

// The operator message of a label thread: MostrarMensagemPadrao run on the
// user-interface thread while the calling thread waits for the operator to
// close it (directly when called on that thread). The caller must not hold
// anything the user-interface thread waits for.
void mostrarMensagemSincronizada(const QString& texto, int tamanhoFonte, bool disparaSomErro);

// The same as a MensagemOperador, for the print routines.
MensagemOperador mensagemNaJanelaPadrao();

} // namespace korva::labels
