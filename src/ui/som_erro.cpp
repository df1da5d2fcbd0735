/*
 * Looks up the file and the player afresh for each sound, so a changed setting applies from the
 * next one. The two set values are globals guarded by one mutex, held only while they are read or
 * written.
 */
#include "ui/som_erro.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace korva::ui {

namespace {

QMutex g_mutex;
QString g_arquivo;
QString g_tocador;

} // namespace

QString arquivoSomErro() {
    {
        QMutexLocker trava(&g_mutex);
        if (!g_arquivo.isEmpty())
            return g_arquivo;
    }
    const QString ambiente = qEnvironmentVariable("KORVA_ERROR_SOUND");
    if (!ambiente.isEmpty())
        return ambiente;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Erro.wav"));
}

void definirArquivoSomErro(const QString& caminho) {
    QMutexLocker trava(&g_mutex);
    // An empty path clears the setting, and arquivoSomErro falls back to the environment again.
    g_arquivo = caminho;
}

QString tocadorSomErro() {
    {
        QMutexLocker trava(&g_mutex);
        if (!g_tocador.isEmpty())
            return g_tocador;
    }
    const QString ambiente = qEnvironmentVariable("KORVA_SOUND_PLAYER");
    if (!ambiente.isEmpty())
        return ambiente;
    // Order decides: with paplay and pw-play installed but not aplay, paplay's path is returned.
    for (const char* nome : {"aplay", "paplay", "pw-play"}) {
        const QString caminho = QStandardPaths::findExecutable(QLatin1String(nome));
        if (!caminho.isEmpty())
            return caminho;
    }
    return {};
}

void definirTocadorSomErro(const QString& programa) {
    QMutexLocker trava(&g_mutex);
    g_tocador = programa;
}

SomTocado tocarSomErro() {
    const QString arquivo = arquivoSomErro();
    const QString tocador = tocadorSomErro();
    // Arquivo means the player process started; its exit status is not awaited.
    if (QFileInfo(arquivo).isFile() && !tocador.isEmpty() &&
        QProcess::startDetached(tocador, {arquivo}))
        return SomTocado::Arquivo;
    QApplication::beep();
    return SomTocado::Beep;
}

} // namespace korva::ui
