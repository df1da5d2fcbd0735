#pragma once
// Outcome of writing to a printer: which step failed, so each routine can
// word the operator message for that step.
#include <QString>

namespace korva::labels {

enum class FalhaSaida {
    Nenhuma,
    Abrir,    // the port, printer or connection could not be opened
    Escrever, // the data did not reach the printer
    Fechar,   // closing the output failed
};

struct ResultadoSaida {
    FalhaSaida falha = FalhaSaida::Nenhuma;
    QString detalhe; // technical cause, for logs and tests; never an operator text
    bool ok() const { return falha == FalhaSaida::Nenhuma; }
};

} // namespace korva::labels
