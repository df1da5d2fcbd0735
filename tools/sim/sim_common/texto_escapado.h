#pragma once
// Command-line texts with C escapes (\x02, \r, \n, \t, \\), so control
// characters such as STX and ETX can be given on a command line.
#include <QByteArray>
#include <QString>

namespace korva::sim {

QByteArray desescapar(const QString& texto);

} // namespace korva::sim
