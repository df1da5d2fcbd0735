/*
 * Builds messages one byte at a time: receber() runs its bytes through receberByte(), which
 * extends the pending text and calls emitir() when an ending is met. silencio() and encerrar()
 * push out what is left through the same emitir(), so trimming and the dropping of empty texts
 * happen in one place. After an oversized text a discard state outlives the message, until a line
 * end, the idle gap or the stream's end clears it.
 */
#include "reading/enquadrador_controlador.h"

namespace {

bool branco(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool digito(char c) { return c >= '0' && c <= '9'; }
char maiuscula(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// True when `texto` is "ERRO" followed by exactly `numero`, in any case.
bool palavra(const QByteArray& texto, const char* numero) {
    static constexpr char kErro[] = "ERRO";
    qsizetype i = 0;
    for (; kErro[i] != '\0'; ++i)
        if (i >= texto.size() || maiuscula(texto[i]) != kErro[i])
            return false;
    for (qsizetype j = 0; numero[j] != '\0'; ++j, ++i)
        if (i >= texto.size() || texto[i] != numero[j])
            return false;
    // The whole text must be used up, so "1" does not match ERRO10 or ERRO12.
    return i == texto.size();
}

} // namespace

EnquadradorControlador::EnquadradorControlador(Protocolo protocolo, qint64 silencioMs)
    : m_protocolo(protocolo), m_silencioMs(silencioMs > 0 ? silencioMs : kSilencioPadraoMs) {}

QList<EnquadradorControlador::Mensagem> EnquadradorControlador::receber(QByteArrayView dados,
                                                                        qint64 agoraMs) {
    QList<Mensagem> saida;
    if (dados.isEmpty())
        return saida;
    for (const char c : dados)
        receberByte(c, saida);
    // Dropped bytes move this time too, so an oversized text that is still arriving keeps pushing
    // the gap's end back.
    m_ultimoByte = agoraMs;
    return saida;
}

QList<EnquadradorControlador::Mensagem> EnquadradorControlador::silencio(qint64 agoraMs) {
    QList<Mensagem> saida;
    const std::optional<qint64> limite = prazo();
    if (!limite || agoraMs < *limite)
        return saida;
    emitir(Fim::Silencio, saida);
    m_descartando = false;
    return saida;
}

QList<EnquadradorControlador::Mensagem> EnquadradorControlador::encerrar() {
    QList<Mensagem> saida;
    emitir(Fim::Encerramento, saida);
    m_descartando = false;
    return saida;
}

std::optional<qint64> EnquadradorControlador::prazo() const {
    // Discarding counts as pending although the buffer is empty; otherwise silencio() would return
    // early and could not end it.
    if (m_atual.isEmpty() && !m_descartando)
        return std::nullopt;
    return m_ultimoByte + m_silencioMs;
}

QString EnquadradorControlador::nomeFim(Fim fim) {
    switch (fim) {
    case Fim::FimDeLinha:
        return QStringLiteral("fim de linha");
    case Fim::Layout:
        return QStringLiteral("formato");
    case Fim::PalavraFalha:
        return QStringLiteral("palavra de falha");
    case Fim::Silencio:
        return QStringLiteral("silêncio");
    case Fim::Tamanho:
        return QStringLiteral("tamanho máximo");
    case Fim::Encerramento:
        return QStringLiteral("conexão encerrada");
    }
    return QString();
}

bool EnquadradorControlador::palavraFalhaCompleta() const {
    return palavra(m_atual, "2") || palavra(m_atual, "10") || palavra(m_atual, "11");
}

bool EnquadradorControlador::aguardaDigitoErro1() const { return palavra(m_atual, "1"); }

void EnquadradorControlador::emitir(Fim fim, QList<Mensagem>& saida) {
    QByteArray texto = m_atual.trimmed();
    m_atual.clear();
    // Left set, this would let the first "g" of the next Torfresma message end it before any "%"
    // came.
    m_percentual = -1;
    if (!texto.isEmpty())
        saida << Mensagem{std::move(texto), fim};
}

void EnquadradorControlador::receberByte(char c, QList<Mensagem>& saida) {
    if (c == '\r' || c == '\n') {
        // The LF of a CR LF finds the buffer empty, so emitir() adds nothing.
        emitir(Fim::FimDeLinha, saida);
        m_descartando = false;
        return;
    }
    if (m_descartando || c == '\0')
        return;
    const bool torfresma = m_protocolo == Protocolo::Torfresma;
    // ERRO1 ends at the first character that cannot continue it; that
    // character begins the next message.
    if (torfresma && !digito(c) && aguardaDigitoErro1())
        emitir(Fim::PalavraFalha, saida);
    // Leading blanks are never stored, so the Aplipack separators at indexes 9 and 19 count from
    // the first real character.
    if (m_atual.isEmpty() && branco(c))
        return;
    m_atual += c;
    if (torfresma) {
        if (c == '%' && m_percentual < 0)
            m_percentual = m_atual.size() - 1;
        if (c == 'g' && m_percentual >= 0) {
            emitir(Fim::Layout, saida);
            return;
        }
        // With ERRO1 pending, "0" completes ERRO10 here; "2" gives ERRO12, which matches nothing
        // and runs on to another ending.
        if (palavraFalhaCompleta()) {
            emitir(Fim::PalavraFalha, saida);
            return;
        }
    } else if (m_atual.size() == 25 && m_atual[9] == ';' && m_atual[19] == ';') {
        emitir(Fim::Layout, saida);
        return;
    }
    if (m_atual.size() >= kTamanhoMaximo) {
        emitir(Fim::Tamanho, saida);
        // Byte 1025 is then dropped instead of starting a false message.
        m_descartando = true;
    }
}
