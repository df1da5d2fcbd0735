#pragma once
// Box numbers written with the company's numeric picture.
#include <QString>

namespace korva::labels {

// `valor` written with `mascara`: '0' a digit always written (zero-padded),
// '#' a digit written only when significant, any other character copied.
// Digits beyond the picture's places are written in front of them.
QString formatarMascaraNumerica(qlonglong valor, const QString& mascara);

// The box number of sequence value `sequencial` under the company's numbering
// parameters: the picture `formatoNumeroCaixa` ("00000000" when empty), then,
// when `imprimeEmpresa`, the factory code written "000". Empty when the
// factory code is needed and is not a number.
QString numeroCaixa(qlonglong sequencial, const QString& formatoNumeroCaixa, bool imprimeEmpresa,
                    const QString& codigoFabrica);

} // namespace korva::labels
