#pragma once
// Conversions of the texts a controller sends. A field that must be a number
// and is not raises EConversao, which ends the reading thread through its
// exception path (a controller sending letters where digits belong is a
// configuration fault, not a failed box).
#include "db/error.h"

#include <QChar>
#include <QString>

class EConversao : public korva::Error {
public:
    explicit EConversao(const QString& mensagem) : korva::Error(Kind::Conversion, mensagem) {}
};

namespace Conversoes {

// The workstation's decimal separator.
QChar separadorDecimal();

// Whole number: surrounding blanks, an optional sign and digits only.
qlonglong inteiro(const QString& texto);
// Decimal number with `separador` as its decimal mark (no thousands marks).
double real(const QString& texto, QChar separador);
// Same, with the workstation's separator.
double real(const QString& texto);
// Never raises: `padrao` when the text is not a number; with a comma as the
// decimal separator '.' is taken as a thousands mark and dropped.
double textoParaReal(const QString& texto, double padrao);
// Shortest decimal text of up to 15 significant digits, with the
// workstation's separator and no exponent for ordinary magnitudes.
QString texto(double valor);

} // namespace Conversoes
