#pragma once
// The error label of a failed box: printed by the label generation thread
// with the line's error layout, the error row's id as its box number, through
// the printer spooler.
#include "labels/etiqueta.h"

#include <QString>
#include <functional>

namespace ImpressaoErroEtiqueta {

// The language of an error label when the box had no order item (idioma 0).
constexpr double kIdiomaPadrao = 14;

// The label record of an error label: `qtd` labels of layout `idLayoutErro`
// numbered `numeroCaixa`, on the station's printer `portaImpressora`.
korva::labels::TEtiqueta montarEtiquetaErro(int qtd, double idioma, const QString& numeroCaixa,
                                            double idLayoutErro, const QString& portaImpressora,
                                            const QString& estacao, int codigoEmpresa);

// Prints the error label of box `numeroCaixa` for the session's company and
// waits until it is printed; true only then. It runs on the reading thread
// and blocks it until the label run is over; the wait ends when `parar`
// answers true (a stopping line prints no more labels).
bool imprimirEtiquetaErro(int qtd, double idioma, const QString& numeroCaixa, double idLayoutErro,
                          const QString& estacao, const QString& portaImpressora,
                          const std::function<bool()>& parar);

} // namespace ImpressaoErroEtiqueta
