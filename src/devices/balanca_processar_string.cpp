// One received text through the positional protocol: fixed length, weighing
// sequence, weight field, then the stability rules in their fixed order.
#include "devices/balanca.h"
#include "devices/log.h"

namespace korva::devices {

void TBalanca::processarString(const QVariant& stringBalanca) {
    const LeituraAnterior antes{m_leitura.FPeso, m_leitura.FPesoEstavel};
    try {
        m_leitura.FStringProcessada = false;
        QString s = stringBalanca.toString();

        if (m_cfg.FTamanhoBuffer > 0) {
            if (s.size() < m_cfg.FTamanhoBuffer) {
                restaurar(antes);
                return;
            }
            s.truncate(m_cfg.FTamanhoBuffer);
        }

        if (m_cfg.FFormaEnvioPeso == 1 && iniciaNovaPesagem(s))
            return;

        if (m_cfg.FProtocoloCapturaPeso == 2) {
            if (!textoProtocolo2Aceito(s)) {
                restaurar(antes);
                return;
            }
            m_leitura.FStringProcessada = true;
            const std::optional<double> valor = ExtrairPesoProtocolo2(s);
            if (!valor) {
                // An unreadable value is a refused text: no confirmation step.
                m_leitura.FStringProcessada = false;
                restaurar(antes);
                return;
            }
            m_leitura.FPeso = *valor;
            confirmarProtocolo2();
            return;
        }

        lerPosicional(s);
    } catch (const std::exception& e) {
        qCWarning(logDevices, "scale text not read: %s", e.what());
        m_leitura.FStringProcessada = false;
        restaurar(antes);
    } catch (...) {
        qCWarning(logDevices, "scale text not read");
        m_leitura.FStringProcessada = false;
        restaurar(antes);
    }
}

// The first text of every new weighing is reported as a stable zero.
bool TBalanca::iniciaNovaPesagem(const QString& s) {
    const double sequencia = ExtrairSequenciaPesagem(s);
    if (sequencia == m_leitura.vSeqPesagemAnterior)
        return false;
    m_leitura.FPesoAnterior = m_leitura.FPeso;
    m_leitura.FPesoEstavel = true;
    m_leitura.FPeso = 0;
    m_leitura.QuantidadeVezesPesoVerificado = 0;
    m_leitura.FStringProcessada = true;
    m_leitura.vSeqPesagemAnterior = sequencia;
    return true;
}

void TBalanca::lerPosicional(const QString& s) {
    m_leitura.FPeso = ExtrairPeso(s);
    // An unreadable field yields the previous weight, so it counts as a repetition.
    contarRepeticao(m_leitura.FPeso);
    decidirEstabilidade(s);
    m_leitura.FPesoAnterior = m_leitura.FPeso;
    m_leitura.FPesoEstavelAnterior = m_leitura.FPesoEstavel;
    m_leitura.FStringProcessada = true;
}

// Each later rule overrides the earlier ones.
void TBalanca::decidirEstabilidade(const QString& s) {
    const qint16 estabilizacao = m_cfg.FUtilizaEstabilizacaoBalanca;
    bool estavel;
    if (m_cfg.FFormaEnvioPeso == 1)
        estavel = true;
    else if (estabilizacao == 1 && ExtrairCaracterEstabilidade(s) == m_cfg.FCaracterPesoEstavel)
        estavel = true;
    else if (estabilizacao != 0)
        estavel = false;
    else
        estavel = m_leitura.QuantidadeVezesPesoVerificado >= m_cfg.FQuantidadeVerificacoesPeso;

    if (m_cfg.FQuantidadeVerificacoesPeso == 0 && estabilizacao == 0)
        estavel = false;
    if (m_cfg.FUtilizaProtocoloPrt1)
        estavel = true;
    m_leitura.FPesoEstavel = estavel;
}

} // namespace korva::devices
