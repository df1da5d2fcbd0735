#pragma once
// Warnings of the device routines. The routines only emit them; how they reach
// the operator is decided above this library: the console installs the
// presentation (message boxes), a test can capture them through the
// replaceable handler without changing the routines. With neither, a warning
// goes to the log.
#include <QString>
#include <functional>

namespace korva::devices {

enum class TipoAviso {
    Advertencia, // message box with the caption ".:: Advertência ::.", warning icon, OK
    Atencao,     // warning dialog with an OK button
};

struct Aviso {
    TipoAviso tipo;
    QString titulo;
    QString texto;
};

using TratadorAvisos = std::function<void(const Aviso&)>;

// Replaces the handler, which takes precedence over the presentation; an empty
// one restores the presentation. Returns the previous handler (empty when the
// presentation was in use).
TratadorAvisos definirTratadorAvisos(TratadorAvisos tratador);

// How warnings are shown when no handler is set (the user interface installs
// it once); an empty one sends them to the log.
void definirApresentacaoAvisos(TratadorAvisos apresentacao);

void mostrarAdvertencia(const QString& texto);
void mostrarAtencao(const QString& texto);

} // namespace korva::devices
