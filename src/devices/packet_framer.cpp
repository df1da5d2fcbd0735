/*
 * Gathers serial bytes in a buffer and emits a signal for each complete packet, keeping an
 * unfinished tail for the next chunk. The port's readyRead leads through lerPorta to receber,
 * which direct callers share along with its buffer. Its loop repeats until no full packet is left,
 * so one chunk can yield several.
 */
#include "devices/packet_framer.h"

namespace korva::devices {

namespace {
// A device that never sends the stop text must not grow the buffer.
constexpr qsizetype kLimiteBuffer = 4096;
} // namespace

PacketFramer::PacketFramer(QObject* parent) : QObject(parent) {}

void PacketFramer::setComPort(QSerialPort* porta) {
    disconnect(m_conexao);
    m_porta = porta;
    m_buffer.clear();
    if (porta)
        m_conexao = connect(porta, &QIODevice::readyRead, this, &PacketFramer::lerPorta);
}

void PacketFramer::lerPorta() {
    if (m_porta)
        receber(m_porta->readAll());
}

void PacketFramer::receber(const QByteArray& dados) {
    if (dados.isEmpty())
        return;
    if (m_inicio.isEmpty() && m_fim.isEmpty()) {
        emit packet(QString::fromLatin1(dados));
        return;
    }
    m_buffer.append(dados);
    for (;;) {
        qsizetype inicio = 0;
        if (!m_inicio.isEmpty()) {
            inicio = m_buffer.indexOf(m_inicio);
            // The start text may be split between chunks: with one of four bytes, the last three
            // are kept.
            if (inicio < 0) {
                // Keep a possible partial start text at the end.
                m_buffer = m_buffer.right(m_inicio.size() - 1);
                return;
            }
            m_buffer.remove(0, inicio);
            inicio = 0;
        }
        const qsizetype corpo = m_inicio.size();
        QByteArray pacote;
        if (m_fim.isEmpty()) {
            if (m_buffer.size() <= corpo)
                return;
            pacote = m_incluirTextos ? m_buffer : m_buffer.mid(corpo);
            m_buffer.clear();
        } else {
            // Searching behind the start text lets both texts be equal: with "#" for each, "#12#"
            // yields "12".
            const qsizetype fim = m_buffer.indexOf(m_fim, corpo);
            if (fim < 0) {
                // Tested only when no stop text was found, so a large chunk of complete packets is
                // still cut normally.
                if (m_buffer.size() > kLimiteBuffer)
                    m_buffer.clear();
                return;
            }
            pacote = m_incluirTextos ? m_buffer.left(fim + m_fim.size())
                                     : m_buffer.mid(corpo, fim - corpo);
            m_buffer.remove(0, fim + m_fim.size());
        }
        emit packet(QString::fromLatin1(pacote));
    }
}

} // namespace korva::devices
