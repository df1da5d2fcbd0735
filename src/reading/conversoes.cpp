/*
 * Turns controller texts into numbers and back, under the decimal separator of Qt's default
 * locale. One strict parser serves both decimal readings: real raises EConversao on its refusal,
 * while textoParaReal returns the caller's default.
 */
#include "reading/conversoes.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <optional>

namespace {

QString naoNumero(const QString& texto) {
    return QCoreApplication::translate("Conversoes", "'%1' não é um valor numérico válido").arg(texto);
}

// Rewrites the text for the C locale: with ',' as separator "1,5" becomes "1.5". Exponents, inner
// blanks and a second separator are refused.
std::optional<double> converter(const QString& texto, QChar separador) {
    const QString t = texto.trimmed();
    QByteArray numero;
    numero.reserve(t.size());
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        numero.append(char(t.at(i++).unicode()));
    bool digito = false;
    bool separadorVisto = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero.append(char(c.unicode()));
            digito = true;
        } else if (c == separador && !separadorVisto) {
            numero.append('.');
            separadorVisto = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digito)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(QLatin1String(numero), &ok);
    // A very long run of digits can overflow to infinity, which is refused too.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

namespace Conversoes {

QChar separadorDecimal() {
    const QString ponto = QLocale().decimalPoint();
    return ponto.isEmpty() ? QLatin1Char('.') : ponto.front();
}

qlonglong inteiro(const QString& texto) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    bool digito = false;
    for (; i < t.size(); ++i) {
        // isDigit also accepts digits of other scripts, hence the ASCII bound.
        if (!t.at(i).isDigit() || t.at(i).unicode() > 127)
            throw EConversao(naoNumero(texto));
        digito = true;
    }
    bool ok = false;
    // Digits beyond the 64-bit range clear ok and raise as well.
    const qlonglong v = t.toLongLong(&ok);
    if (!digito || !ok)
        throw EConversao(naoNumero(texto));
    return v;
}

double real(const QString& texto, QChar separador) {
    const auto v = converter(texto, separador);
    if (!v)
        throw EConversao(naoNumero(texto));
    return *v;
}

double real(const QString& texto) { return real(texto, separadorDecimal()); }

double textoParaReal(const QString& texto, double padrao) {
    const QChar separador = separadorDecimal();
    QString t = texto;
    // "1.234,5" becomes 1234.5, but "12.5" reads as 125.
    if (separador == QLatin1Char(','))
        t.remove(QLatin1Char('.'));
    return converter(t, separador).value_or(padrao);
}

QString texto(double valor) {
    QString t = QLocale::c().toString(valor, 'g', 15);
    // Tiny or huge values would get an exponent; they fall back to three decimals, so 0.00001
    // becomes "0.000" before the separator is swapped.
    if (t.contains(QLatin1Char('e')))
        t = QLocale::c().toString(valor, 'f', 3);
    const QChar separador = separadorDecimal();
    if (separador != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), separador);
    return t;
}

} // namespace Conversoes
