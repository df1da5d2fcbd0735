#pragma once
// Warnings of the device routines. In the program they are modal message
// boxes; they all pass through one replaceable handler so that a test can
// capture them (and a headless run can log them) without changing the routines.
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

// Replaces the handler; an empty one restores the message boxes. Returns the
// previous handler (empty when the message boxes were in use).
TratadorAvisos definirTratadorAvisos(TratadorAvisos tratador);

void mostrarAdvertencia(const QString& texto);
void mostrarAtencao(const QString& texto);

} // namespace korva::devices
