#pragma once
// The operator messages of the label thread. This library only routes them:
// the user interface installs how they are shown (the standard message
// window); without it a message goes to the log, so it is never lost and no
// worker waits for a window nobody can show.
#include "labels/mensagem_operador.h"

namespace korva::labels {

// Installs how a message is shown; it runs on the user-interface thread.
// Returns the previous one (empty: messages are logged).
MensagemOperador definirApresentacaoMensagem(MensagemOperador apresentacao);

// The operator message of a label thread: `texto` (trimmed; a blank text
// shows nothing) shown on the user-interface thread while the calling thread
// waits for the operator to close it (directly when called on that thread).
// The caller must not hold anything the user-interface thread waits for.
void mostrarMensagemSincronizada(const QString& texto, int tamanhoFonte, bool disparaSomErro);

// The same as a MensagemOperador, for the print routines.
MensagemOperador mensagemNaJanelaPadrao();

} // namespace korva::labels
