/*
 * Converts text to and from single Windows-1252 bytes through one table for 0x80 to 0x9F, searched
 * by value when writing and indexed by byte when reading.
 */
#include "labels/windows1252.h"

#include <QList>

#include <array>

namespace korva::labels {

namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char byteDe(uint c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kFaixa80.size(); ++i)
        if (kFaixa80[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray paraWindows1252(const QString& texto) {
    // Works on whole code points: a character stored as a surrogate pair gives one '?' instead of
    // two.
    QByteArray saida;
    saida.reserve(texto.size());
    for (const uint c : texto.toUcs4())
        saida.append(byteDe(c));
    return saida;
}

QString deWindows1252(const QByteArray& bytes) {
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes) {
        // char may be signed; without this cast, bytes from 0x80 up could turn negative and miss
        // the range test.
        const auto u = static_cast<unsigned char>(b);
        saida.append(u >= 0x80 && u < 0xA0 ? QChar(kFaixa80[u - 0x80]) : QChar(u));
    }
    return saida;
}

} // namespace korva::labels
