// Fields of the positional protocol: weight, stability character and the
// weighing sequence number, each at its configured position.
#include "devices/balanca.h"
#include "devices/numeros.h"
#include "devices/texto.h"

#include <cmath>
#include <optional>

namespace korva::devices {

namespace {

// A field may hold digits, blanks, a decimal comma and up to two points;
// anything else (a sign, a letter, a second comma) makes it unreadable.
std::optional<double> lerCampoNumerico(const QString& campo) {
    QString v = semPrimeiro(semPrimeiro(campo, QLatin1Char(',')), QLatin1Char('.'));
    QString w = semPrimeiro(v, QLatin1Char('.'));
    w.remove(QLatin1Char(' '));
    if (SomenteNumeros(v) != w)
        return std::nullopt;
    return converterDecimal(v, separadorDecimal());
}

} // namespace

double TBalanca::FatorDecimal() const {
    return std::pow(10.0, m_cfg.FCasasDecimaisPeso);
}

double TBalanca::ExtrairPeso(const QString& s) const {
    const QString campo =
        copiar(semQuebrasDeLinha(s), m_cfg.FPosicaoInicioPeso, m_cfg.FTamanhoPeso);
    const std::optional<double> valor = lerCampoNumerico(campo);
    if (!valor)
        return m_leitura.FPesoAnterior;
    return *valor / FatorDecimal();
}

// Taken from the text as received: line breaks count here.
QString TBalanca::ExtrairCaracterEstabilidade(const QString& s) const {
    const qsizetype posicao = m_cfg.FPosicaoCaracterEstabilizacao;
    if (posicao < 1 || posicao > s.size())
        return {};
    return s.mid(posicao - 1, 1);
}

// The sequence number ends at the first blank after its start; the weight
// field begins right after that blank.
double TBalanca::ExtrairSequenciaPesagem(const QString& s) {
    const QString c = semQuebrasDeLinha(s);
    const qsizetype inicio = m_cfg.FPosicaoInicioIndicadorPesagem;
    const qsizetype branco = copiar(c, inicio, c.size()).indexOf(QLatin1Char(' '));
    m_cfg.FTamanhoIndicadorPesagem = qint16(branco < 0 ? 0 : branco + 1);
    m_cfg.FPosicaoInicioPeso = qint16(inicio + m_cfg.FTamanhoIndicadorPesagem);

    const std::optional<double> valor =
        lerCampoNumerico(copiar(c, inicio, m_cfg.FTamanhoIndicadorPesagem));
    return valor.value_or(m_leitura.vSeqPesagemAnterior);
}

} // namespace korva::devices
