#pragma once
// Print files are ANSI text, and the stations' ANSI code page is Windows-1252:
// label printers expect accented characters as those single bytes.
#include <QByteArray>
#include <QString>

namespace korva::labels {

// Characters outside the code page become '?', as the system conversion does.
QByteArray paraWindows1252(const QString& texto);
// Every byte maps to one character; the five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same value, so a
// round trip keeps every byte.
QString deWindows1252(const QByteArray& bytes);

} // namespace korva::labels
