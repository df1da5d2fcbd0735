/*
 * Builds the module's temporary folder path, ending in a slash, and creates missing levels on each
 * call; an existing folder is fine.
 */
#include "devices/rotinas.h"

#include <QDir>

namespace korva::devices {

QString DiretorioTemporario() {
    const QString sistema = QDir::tempPath();
    const QString pasta = sistema.isEmpty()
                              ? QStringLiteral("/tmp/KORVA/")
                              : QDir(sistema).filePath(QStringLiteral("VETRINOX")) + '/';
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace korva::devices
