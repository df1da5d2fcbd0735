// Framing of the byte stream of a TCP scale: a frame is the fixed number of
// characters after the start character. The scale's end character plays no
// part here.
#include "devices/balanca.h"
#include "devices/log.h"

namespace korva::devices {

namespace {

// A scale that never sends the start character must not grow the buffer.
constexpr qsizetype kLimiteBuffer = 200;
constexpr qsizetype kTamanhoQuadroPadrao = 25;

} // namespace

QString TBalanca::geraStringLeitura(const QString& str) {
    QString& buffer = m_tcp.FStringSerial;
    try {
        const qsizetype n = m_cfg.FTamanhoBuffer > 0 ? m_cfg.FTamanhoBuffer : kTamanhoQuadroPadrao;
        buffer.append(str);
        if (buffer.size() < n)
            return {};

        QString resultado;
        // Code 0 means the scale has no start character: nothing is ever framed.
        const qint32 codigo = m_cfg.FCaracterInicioString;
        const qsizetype inicio =
            codigo > 0 && codigo <= 0xFFFF ? buffer.indexOf(QChar(char16_t(codigo))) : -1;
        if (inicio >= 0) {
            const QString quadro = buffer.mid(inicio + 1, n);
            if (quadro.size() < n) {
                buffer.remove(0, inicio); // wait for the rest, keep the start character
            } else {
                resultado = quadro;
                buffer.remove(0, inicio + 1 + n);
            }
        }
        if (buffer.size() > kLimiteBuffer)
            buffer.remove(0, buffer.size() - kLimiteBuffer);
        return resultado;
    } catch (const std::exception& e) {
        qCWarning(logDevices, "network scale's bytes dropped, framing failed: %s", e.what());
        buffer.clear();
        return {};
    } catch (...) {
        qCWarning(logDevices, "network scale's bytes dropped, framing failed");
        buffer.clear();
        return {};
    }
}

} // namespace korva::devices
