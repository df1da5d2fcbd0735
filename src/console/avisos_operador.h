#pragma once
// How the console shows the operator messages that reach it from the layers
// below (device warnings, the reading thread's failures): message boxes. On
// the user-interface thread a warning waits for the operator, as any warning
// does; from another thread the box is only handed over, so a worker never
// waits on the window (which may itself be waiting for that worker to end).
#include "devices/avisos.h"

#include <QMessageBox>

class QObject;
class QString;

namespace korva::console {

// The presentation of device warnings (installed by the console window).
void mostrarAvisoEmCaixa(const korva::devices::Aviso& aviso);

// A message box shown on `contexto`'s thread without waiting for it (from any
// thread); `contexto` is the box's parent when it is a widget.
void mostrarSemEsperar(QObject* contexto, QMessageBox::Icon icone, const QString& titulo,
                       const QString& texto);

} // namespace korva::console
