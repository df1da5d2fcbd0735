#pragma once
// The console controls a label run refreshes: its progress bar, its status
// line and the weighing confirmation panel. The console hands them in behind
// these interfaces (the widgets stay with the user interface); the label
// thread calls them only on the user-interface thread, and every field that
// holds one may be null.
#include <QString>

namespace korva::labels {

class BarraProgresso {
public:
    virtual ~BarraProgresso() = default;
    // From 0 to `maximo`, at 0.
    virtual void iniciar(int maximo) = 0;
    virtual void avancar() = 0;
};

class LinhaStatus {
public:
    virtual ~LinhaStatus() = default;
    // Clears the line's panels and shows one simple text.
    virtual void iniciar(const QString& texto) = 0;
    virtual void mostrar(const QString& texto) = 0;
};

class PainelConfirmacao {
public:
    virtual ~PainelConfirmacao() = default;
    virtual void mostrar(bool visivel) = 0;
};

} // namespace korva::labels
