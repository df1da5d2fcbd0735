#pragma once
// Number helpers of the device routines: digit filtering and the conversion
// of decimal texts in the workstation's number format.
#include <QChar>
#include <QString>
#include <optional>

namespace korva::devices {

// The characters '0'..'9' of the text, in their order; everything else dropped.
QString SomenteNumeros(const QString& texto);

// The workstation's decimal separator (the application's default locale).
QChar separadorDecimal();

// A decimal number written with `separador` as its decimal mark: blanks
// before and after are skipped, an optional sign, digits and at most one
// separator; no thousands separators, no exponent. Empty when the text is
// not such a number (or does not fit a double).
std::optional<double> converterDecimal(const QString& texto, QChar separador);

// Box numbers and other texts that may carry thousands points: with a comma
// as decimal separator every '.' is dropped before converting; otherwise the
// text is converted as written. `padrao` when the text is not a number.
double TextoParaReal(const QString& texto, double padrao);

} // namespace korva::devices
