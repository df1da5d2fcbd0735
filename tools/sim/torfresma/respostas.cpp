/*
 * Cuts a buffer of received bytes into single replies in one pass, ending the current piece at a
 * line break or where a new status prefix begins; empty pieces are dropped.
 */
#include "respostas.h"

#include <cctype>

namespace korva::sim {

namespace {

bool inicioDeResposta(const QByteArray& d, qsizetype i) {
    if (i + 5 > d.size())
        return false;
    const bool codigo = (d[i] == '2' || d[i] == '4') && d[i + 1] == '0' && d[i + 2] == '0' &&
                        d[i + 3] == ':' && d[i + 4] == ' ';
    // In "200: A400: B" the '4' follows a letter and starts a reply; in "ERROR_0400: " the
    // preceding '0' prevents it.
    return codigo && (i == 0 || !std::isdigit(static_cast<unsigned char>(d[i - 1])));
}

} // namespace

QList<QByteArray> separarRespostas(const QByteArray& dados) {
    QList<QByteArray> out;
    QByteArray atual;
    auto fechar = [&] {
        if (!atual.isEmpty())
            out << atual;
        atual.clear();
    };
    for (qsizetype i = 0; i < dados.size(); ++i) {
        const char c = dados[i];
        if (c == '\r' || c == '\n') {
            fechar();
            continue;
        }
        if (i > 0 && inicioDeResposta(dados, i))
            fechar();
        atual += c;
    }
    fechar();
    return out;
}

} // namespace korva::sim
