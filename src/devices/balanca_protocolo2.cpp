// The bracketed protocol: texts such as [U 12.345] (U = unstable) or
// [12.345]. A value is reported only after it arrived three times in a row.
#include "devices/balanca.h"
#include "devices/numeros.h"
#include "devices/texto.h"

#include <limits>
#include <optional>

namespace korva::devices {

// One pair of brackets, one point and at most one leading U.
bool TBalanca::textoProtocolo2Aceito(const QString& s) const {
    // The first pair of brackets is optional: 12.345 passes as well as [12.345], while [[12.345]
    // still holds a bracket after the removals and is refused.
    QString t = semPrimeiro(semPrimeiro(s, QLatin1Char('[')), QLatin1Char(']'));
    if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']')))
        return false;
    t = semPrimeiro(t, QLatin1Char('.'));
    if (t.contains(QLatin1Char('.')))
        return false;
    // With brackets and point gone, [U 12.345] has become "U 12345", so an accepted U stands at
    // index 0.
    const qsizetype u = t.indexOf(QLatin1Char('U'));
    if (u > 0)
        return false;
    t = semPrimeiro(t, QLatin1Char('U'));
    return !t.contains(QLatin1Char('U'));
}

std::optional<double> TBalanca::ExtrairPesoProtocolo2(const QString& s) {
    QString c = semPrimeiro(semPrimeiro(semQuebrasDeLinha(s), QLatin1Char('[')), QLatin1Char(']'));
    const QChar separador = separadorDecimal();
    c.replace(QLatin1Char('.'), separador);

    const QChar primeiro = c.isEmpty() ? QChar() : c.front();
    // A text starting with U or a blank begins as unstable. This is set before the conversion, and
    // processarString restores the old flag when no value comes back.
    m_leitura.FPesoEstavel = primeiro == QLatin1Char('-') ||
                             (primeiro >= QLatin1Char('0') && primeiro <= QLatin1Char('9'));
    if (primeiro == QLatin1Char('U'))
        c.remove(0, 1);

    const std::optional<double> valor = converterDecimal(c, separador);
    if (!valor)
        return std::nullopt;

    // Must run before FPesoAnterior is overwritten below, because the repetition count compares
    // against it.
    contarRepeticao(*valor);
    const qint16 estabilizacao = m_cfg.FUtilizaEstabilizacaoBalanca;
    const qint16 verificacoes = m_cfg.FQuantidadeVerificacoesPeso;
    if (estabilizacao == 0 && m_leitura.QuantidadeVezesPesoVerificado < verificacoes)
        m_leitura.FPesoEstavel = false;
    if (verificacoes == 0 && estabilizacao == 0)
        m_leitura.FPesoEstavel = false;
    // FPeso still holds the last reported weight here, since processarString assigns the new one
    // after this returns. confirmarProtocolo2 relies on that to go back to it.
    m_leitura.FPesoAnterior = m_leitura.FPeso;
    return *valor;
}

void TBalanca::confirmarProtocolo2() {
    qint32& checagens = m_leitura.QuantidadeChecagemPeso;
    if (m_leitura.FPeso != m_leitura.FPesoAnteriorChecagem)
        checagens = 0;
    else if (checagens < std::numeric_limits<qint32>::max())
        ++checagens;
    m_leitura.FPesoAnteriorChecagem = m_leitura.FPeso;

    // The counter counts repeats, not arrivals: after another weight, 5, 5, 5 gives 0, 1, 2, so
    // the third text is reported.
    if (checagens >= 2) {
        m_leitura.FStringProcessada = true;
        return;
    }
    m_leitura.FPeso = m_leitura.FPesoAnterior;
    m_leitura.FPesoEstavelAnterior = m_leitura.FPesoEstavel;
    m_leitura.FStringProcessada = false;
}

} // namespace korva::devices
