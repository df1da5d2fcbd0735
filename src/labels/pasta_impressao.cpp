/*
 * Builds the print folder's path and makes sure it is created on each call.
 */
#include "labels/pasta_impressao.h"

#include <QDir>

namespace korva::labels {

QString pastaArquivosImpressao() {
    const QString pasta =
        QDir(QDir::tempPath()).filePath(QStringLiteral("KORVA")) + QLatin1Char('/');
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace korva::labels
