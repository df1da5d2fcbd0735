#pragma once
// What the fuzz harnesses share: a reader that takes an input apart into the
// settings and texts a harness needs (any bytes give some value, never a
// failure), and the check that stops the run when a property does not hold.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace korva::fuzz {

class EntradaFuzz {
public:
    EntradaFuzz(const std::uint8_t* dados, std::size_t tamanho) : m_d(dados), m_n(tamanho) {}

    bool vazia() const { return m_pos >= m_n; }
    std::size_t restante() const { return m_n - m_pos; }

    // 0 once the input is used up.
    std::uint8_t byte() { return vazia() ? 0 : m_d[m_pos++]; }
    std::uint16_t u16() {
        const std::uint16_t baixo = byte();
        return std::uint16_t(baixo | (byte() << 8));
    }
    bool bit() { return (byte() & 1) != 0; }

    // The next `n` bytes (fewer at the end).
    QByteArray bytes(std::size_t n) {
        if (n > restante())
            n = restante();
        const QByteArray b(reinterpret_cast<const char*>(m_d + m_pos), qsizetype(n));
        m_pos += n;
        return b;
    }
    // A length byte, then that many bytes.
    QByteArray bloco() { return bytes(byte()); }
    QByteArray resto() { return bytes(restante()); }

    // Up to `separador` (not included, skipped) or the end.
    QByteArray ate(char separador) {
        std::size_t fim = m_pos;
        while (fim < m_n && m_d[fim] != std::uint8_t(separador))
            ++fim;
        QByteArray b = bytes(fim - m_pos);
        if (!vazia())
            ++m_pos;
        return b;
    }

private:
    const std::uint8_t* m_d;
    std::size_t m_n;
    std::size_t m_pos = 0;
};

// A text as a device or a peer can deliver it: single-byte characters, or
// (when `utf16`) the raw bytes as UTF-16 code units, lone surrogates included.
inline QString texto(const QByteArray& b, bool utf16) {
    if (!utf16)
        return QString::fromLatin1(b);
    return QString(reinterpret_cast<const QChar*>(b.constData()), b.size() / 2);
}

[[noreturn]] inline void falhou(const char* condicao, const char* arquivo, int linha,
                                const QString& detalhe) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n%s\n", arquivo, linha, condicao,
                 detalhe.toUtf8().constData());
    std::abort();
}

} // namespace korva::fuzz

// A property of every input: when it does not hold the run stops (libFuzzer
// keeps the input as a crash; the corpus replay fails).
#define EXIGIR(condicao, detalhe)                                                                  \
    do {                                                                                           \
        if (!(condicao))                                                                           \
            ::korva::fuzz::falhou(#condicao, __FILE__, __LINE__, (detalhe));                       \
    } while (0)
