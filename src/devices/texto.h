#pragma once
// Small text operations with the forgiving semantics the device routines rely
// on: positions are 1-based, and taking characters beyond the end of a text
// yields fewer characters (or none) instead of failing.
#include <QString>

namespace korva::devices {

// Up to `quantidade` characters of `texto` from the 1-based `posicao`; a
// position before the first character counts from the first one.
QString copiar(const QString& texto, qsizetype posicao, qsizetype quantidade);

// The text without its first occurrence of `c` (unchanged when absent).
QString semPrimeiro(const QString& texto, QChar c);

// The text without carriage returns and line feeds.
QString semQuebrasDeLinha(const QString& texto);

} // namespace korva::devices
