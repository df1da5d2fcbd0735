#pragma once
// The traced raw material a box comes from: what its reception item brought
// in and how much of it production has already used.
#include <QDateTime>
#include <QString>

namespace korva::labels {

struct TRastreioOrigem {
    double idOrdemRecebimento = 0; // reception order
    QDateTime dataRecebimento;     // reception date
    double idRastreioOrigem = 0;   // traced reception item
    double pesoRecepcionado = 0;   // kg received
    double pesoProduzido = 0;      // kg produced from it
    double saldoProduzir = 0;      // kg still available
    QString unidadeMedida;         // the product's unit
};

// Fills `rastreio` for the traced reception item (on "Data_Base"). An item
// that is unknown or ignored leaves the record as it was and returns false.
bool CarregarRastreioOrigem(TRastreioOrigem& rastreio, double idRastreioOrigem);

} // namespace korva::labels
