/*
 * Checks option values for the simulators: the readers write their results only after the whole
 * value has passed, and a refusal becomes a message on stderr and exit code 2.
 */
#include "opcoes_simulador.h"

#include <cstdio>

namespace korva::sim {

bool lerInteiro(const QCommandLineParser& parser, const QString& nome, int* valor, QString* erro) {
    bool ok = false;
    const int v = parser.value(nome).toInt(&ok);
    if (!ok || v < 0) {
        *erro = QStringLiteral("--%1 needs a non-negative number").arg(nome);
        return false;
    }
    *valor = v;
    return true;
}

bool lerEndereco(const QString& texto, QHostAddress* host, quint16* porta, QString* erro) {
    // Splitting at the last colon leaves the colons of an IPv6 host in the host part. Without a
    // colon the index is -1 and the whole text is parsed as the port, so the test below must
    // reject a negative index itself.
    const qsizetype doisPontos = texto.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint p = texto.mid(doisPontos + 1).toUInt(&ok);
    const QHostAddress h(texto.left(doisPontos));
    if (doisPontos < 0 || !ok || p > 65535 || !h.isLoopback()) {
        *erro = QStringLiteral("address must be a loopback host:port: %1").arg(texto);
        return false;
    }
    *host = h;
    *porta = quint16(p);
    return true;
}

int recusarOpcoes(const char* programa, const QString& erro) {
    std::fprintf(stderr, "%s: %s\n", programa, qPrintable(erro));
    return 2;
}

} // namespace korva::sim
