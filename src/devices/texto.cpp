/*
 * Cuts and cleans short texts, each function returning a new string and leaving its argument
 * unchanged.
 */
#include "devices/texto.h"

namespace korva::devices {

QString copiar(const QString& texto, qsizetype posicao, qsizetype quantidade) {
    if (posicao < 1)
        posicao = 1;
    if (quantidade <= 0 || posicao > texto.size())
        return {};
    // mid counts from 0, hence the -1: copiar("ABCDE", 2, 3) gives "BCD", and copiar("ABC", 3, 5)
    // gives just "C".
    return texto.mid(posicao - 1, quantidade);
}

QString semPrimeiro(const QString& texto, QChar c) {
    QString resultado = texto;
    const qsizetype i = resultado.indexOf(c);
    if (i >= 0)
        resultado.remove(i, 1);
    return resultado;
}

QString semQuebrasDeLinha(const QString& texto) {
    QString resultado = texto;
    resultado.remove(QLatin1Char('\r'));
    resultado.remove(QLatin1Char('\n'));
    return resultado;
}

} // namespace korva::devices
