/*
 * Filters digits and converts decimal texts. TextoParaReal takes the mark from separadorDecimal,
 * removes thousands points when it is a comma and leaves all checking to converterDecimal, whose
 * empty result becomes the caller's default.
 */
#include "devices/numeros.h"

#include <QLocale>
#include <cmath>

namespace korva::devices {

QString SomenteNumeros(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        // Only ASCII digits count; QChar::isDigit would also let digits of other scripts through.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            resultado.append(c);
    }
    return resultado;
}

QChar separadorDecimal() {
    const QString ponto = QLocale().decimalPoint();
    return ponto.isEmpty() ? QLatin1Char('.') : ponto.front();
}

std::optional<double> converterDecimal(const QString& texto, QChar separador) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fim > inicio && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;

    // Rewritten in the C locale's form so the conversion itself cannot be
    // influenced by the process locale.
    QByteArray numero;
    numero.reserve(fim - inicio);
    qsizetype i = inicio;
    if (i < fim && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+')))
        numero.append(char(texto.at(i++).unicode()));
    bool temDigito = false;
    bool temSeparador = false;
    for (; i < fim; ++i) {
        const QChar c = texto.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            numero.append(char(c.unicode()));
            temDigito = true;
        } else if (c == separador && !temSeparador) {
            numero.append('.');
            temSeparador = true;
        } else {
            // A second separator and an inner blank end here too: with a comma as the mark,
            // "1,2,3" and "1 000" are both refused.
            return std::nullopt;
        }
    }
    // Catches texts such as "", "-" and ",", which pass the loop without a digit.
    if (!temDigito)
        return std::nullopt;
    bool ok = false;
    const double valor = QLocale::c().toDouble(QLatin1String(numero), &ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

double TextoParaReal(const QString& texto, double padrao) {
    const QChar separador = separadorDecimal();
    QString t = texto;
    // With a comma, "1.234,5" becomes "1234,5" and gives 1234.5. The points must go first, since
    // converterDecimal would refuse them.
    if (separador == QLatin1Char(','))
        t.remove(QLatin1Char('.'));
    return converterDecimal(t, separador).value_or(padrao);
}

} // namespace korva::devices
