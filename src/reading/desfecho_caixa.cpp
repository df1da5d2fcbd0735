/*
 * Sorts a box's error text into an outcome kind and keeps a line's last text with that outcome and
 * its reply, so that an identical next text can be answered from memory.
 */
#include "reading/desfecho_caixa.h"

#include "reading/mensagens_erro.h"

DesfechoCaixa desfechoDoErro(const QString& erro) {
    if (erro.trimmed().isEmpty())
        return DesfechoCaixa::Aceita;
    const int codigo = MensagensErro::codigoErro(erro);
    // Both bounds count: 9991 and 9999 give FalhaExterna, while 9990 falls through to
    // RecusadaPelaCaixa.
    if (codigo >= 9991 && codigo <= 9999)
        return DesfechoCaixa::FalhaExterna;
    return DesfechoCaixa::RecusadaPelaCaixa;
}

QString nomeDesfecho(DesfechoCaixa d) {
    switch (d) {
    case DesfechoCaixa::Aceita:
        return QStringLiteral("aceita");
    case DesfechoCaixa::RecusadaPelaCaixa:
        return QStringLiteral("recusada");
    case DesfechoCaixa::FalhaExterna:
        return QStringLiteral("falha externa");
    }
    return QString();
}

void MemoriaTexto::registrar(const QString& texto, DesfechoCaixa desfecho, const QString& resposta) {
    m_texto = texto;
    m_desfecho = desfecho;
    m_resposta = resposta;
}

void MemoriaTexto::esquecer() {
    m_texto.clear();
    m_desfecho.reset();
    m_resposta.clear();
}

std::optional<QString> MemoriaTexto::repeticaoFinal(const QString& texto) const {
    // The stored reply may itself be empty, so callers must test the optional and not the string.
    if (!m_desfecho || texto.isEmpty() || texto != m_texto || !desfechoFinal(*m_desfecho))
        return std::nullopt;
    return m_resposta;
}
