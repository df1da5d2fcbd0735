#include "sim_asuan.h"

#include <QRegularExpression>
#include <csignal>

namespace korva::test {

SimAsuan::SimAsuan(const QStringList& opcoes) : m_processo(std::make_unique<ProcessoSim>()) {
    m_processo->iniciar(QStringLiteral("node"), QStringList{QStringLiteral(KORVA_SIM_ASUAN)} + opcoes);
    const QString pronto = m_processo->esperarLinha(QStringLiteral("ready "), 60000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("port=(\\d+) url=(\\S+)")).match(pronto);
    if (m.hasMatch()) {
        m_porta = m.captured(1).toInt();
        m_url = m.captured(2);
    }
}

SimAsuan::~SimAsuan() = default;

void SimAsuan::matar() {
    m_processo->sinal(SIGKILL);
    m_processo->terminar(10000);
}

} // namespace korva::test
