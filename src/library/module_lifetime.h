#pragma once
// Creation and release of the module's singletons: the four lookup dialogs,
// the error dialog and the data module, created once the host's QApplication
// exists and freed by LibExit, in that order.
class TF_Erro;
extern TF_Erro* F_Erro;

namespace korva {
// Creates the singletons if they do not exist yet (idempotent).
void inicializarModulo();
// Frees them in the order they were created, clearing each global first.
void finalizarModulo();
} // namespace korva
