#include "labels/numero_caixa.h"

#include <cmath>

namespace korva::labels {

QString formatarMascaraNumerica(qlonglong valor, const QString& mascara) {
    const bool negativo = valor < 0;
    QString digitos = QString::number(negativo ? -valor : valor);
    if (digitos == QLatin1String("0"))
        digitos.clear(); // zero is only written where the picture forces it
    QString saida;
    int restante = int(digitos.size());
    int casaMaisAEsquerda = -1;
    // Right to left, each place takes the next digit from the right.
    for (int i = int(mascara.size()) - 1; i >= 0; --i) {
        const QChar c = mascara[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            casaMaisAEsquerda = i;
            if (restante > 0)
                saida.prepend(digitos[--restante]);
            else if (c == QLatin1Char('0'))
                saida.prepend(QLatin1Char('0'));
        } else {
            saida.prepend(c);
        }
    }
    // Digits left over go just before the leftmost place (every place took a
    // digit, so the characters before it are the picture's own).
    if (restante > 0)
        saida.insert(qMax(0, casaMaisAEsquerda), digitos.left(restante));
    if (negativo)
        saida.prepend(QLatin1Char('-'));
    return saida;
}

QString numeroCaixa(qlonglong sequencial, const QString& formatoNumeroCaixa, bool imprimeEmpresa,
                    const QString& codigoFabrica) {
    QString numero = formatarMascaraNumerica(
        sequencial, formatoNumeroCaixa.isEmpty() ? QStringLiteral("00000000") : formatoNumeroCaixa);
    if (!imprimeEmpresa)
        return numero;
    bool ok = false;
    const double fabrica = codigoFabrica.trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    return numero +
           formatarMascaraNumerica(qlonglong(std::llround(fabrica)), QStringLiteral("000"));
}

} // namespace korva::labels
