/*
 * Starts the simulator under node and blocks until its "ready" line appears, the process ends or
 * 150 s pass, then takes the port and the URL from that line. A failed start throws nothing: the
 * error output is printed and the URL stays empty, so a test has to check the URL before
 * connecting. Later queries work on the output lines that the process object has collected.
 */
#include "sim_asuan.h"

#include <QRegularExpression>
#include <csignal>
#include <cstdio>

namespace korva::test {

SimAsuan::SimAsuan(const QStringList& opcoes) : m_processo(std::make_unique<ProcessoSim>()) {
    m_processo->iniciar(QStringLiteral("node"), QStringList{QStringLiteral(KORVA_SIM_ASUAN)} + opcoes);
    // A node-opcua server loads the whole standard address space first: on a
    // busy machine that takes a while. A simulator that exits ends the wait.
    QString pronto;
    esperarAte(
        [&] {
            const QStringList l = m_processo->linhasCom(QStringLiteral("ready "));
            if (!l.isEmpty())
                pronto = l.first();
            return !l.isEmpty() || m_processo->terminar(0);
        },
        150000);
    if (pronto.isEmpty())
        std::fprintf(stderr, "asuan simulator not ready: %s\n", qPrintable(m_processo->erros()));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("port=(\\d+) url=(\\S+)")).match(pronto);
    if (m.hasMatch()) {
        m_porta = m.captured(1).toInt();
        m_url = m.captured(2);
    }
}

SimAsuan::~SimAsuan() = default;

QStringList SimAsuan::linhasEntre(const QString& inicio, const QString& fim) {
    const QStringList l = m_processo->linhas();
    const qsizetype a = l.indexOf(inicio);
    const qsizetype b = l.indexOf(fim);
    return a >= 0 && b > a ? l.mid(a + 1, b - a - 1) : QStringList{QStringLiteral("no such lines")};
}

void SimAsuan::matar() {
    m_processo->sinal(SIGKILL);
    m_processo->terminar(10000);
}

} // namespace korva::test
