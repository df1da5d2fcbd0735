#pragma once
// Box numbers written with the company's numeric picture.
#include <QString>

namespace korva::labels {

// `valor` written with `mascara`: '0' a digit always written (zero-padded),
// '#' a digit written only when significant, any other character copied.
// Digits beyond the picture's places are written in front of them.
QString formatarMascaraNumerica(qlonglong valor, const QString& mascara);

} // namespace korva::labels
