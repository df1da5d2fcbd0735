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
    Estado,   // the printer reported a fault, did not answer its status or did not finish
};

struct ResultadoSaida {
    ResultadoSaida() = default;
    ResultadoSaida(FalhaSaida f, QString d = {}, QString causa = {})
        : falha(f), detalhe(std::move(d)), causaOperador(std::move(causa)) {}

    FalhaSaida falha = FalhaSaida::Nenhuma;
    QString detalhe; // technical cause, for logs and tests; never an operator text
    // Set when the printer itself said what is wrong (paper out, no status
    // answer, a label it never finished): the operator text that tells the
    // cause, shown instead of the routine's generic message.
    QString causaOperador;
    bool ok() const { return falha == FalhaSaida::Nenhuma; }
};

} // namespace korva::labels
