#pragma once
// How the print routines of the label thread talk to the operator: a text,
// its font size and whether the error sound plays. The label thread shows it
// in the standard message window on the user-interface thread and waits.
#include <QString>
#include <functional>

namespace korva::labels {

using MensagemOperador =
    std::function<void(const QString& texto, int tamanhoFonte, bool disparaSomErro)>;

} // namespace korva::labels
