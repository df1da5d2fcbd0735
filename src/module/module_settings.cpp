/*
 * Finds the INI file's path once and looks values up in the file on demand, keeping none in
 * memory. The path is set at construction and by reload; the role and state folder are both built
 * on the general lookup, which takes the lock.
 */
#include "module/module_settings.h"

#include "module/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <mutex>

namespace korva {
namespace {

// Not recursive: value() and reload() lock it, so roleName() and stateFolder() call value()
// without holding it.
std::mutex g_lock;

QString settingsPath() {
    const QString env = qEnvironmentVariable("KORVA_SETTINGS");
    if (!env.isEmpty())
        return env;
    // applicationDirPath() needs an application object; settings read before one exists look in
    // the current folder instead.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    return QDir(exeDir).filePath(QStringLiteral("korva.ini"));
}

} // namespace

ModuleSettings& ModuleSettings::instance() {
    static ModuleSettings settings;
    return settings;
}

ModuleSettings::ModuleSettings() { reload(); }

// Settles the path alone; a missing file is just logged, and value() checks for it again at each
// lookup.
void ModuleSettings::reload() {
    std::lock_guard lock(g_lock);
    m_fileName = settingsPath();
    if (QFileInfo::exists(m_fileName))
        qCInfo(logModule, "settings from %s", qUtf8Printable(m_fileName));
    else
        qCInfo(logModule, "no settings file at %s: defaults", qUtf8Printable(m_fileName));
}

QVariant ModuleSettings::value(const QString& key, const QVariant& fallback) const {
    std::lock_guard lock(g_lock);
    if (!QFileInfo::exists(m_fileName))
        return fallback;
    QSettings ini(m_fileName, QSettings::IniFormat);
    // An unreadable file does not stop the lookup: a key QSettings could not get comes back as the
    // fallback.
    if (ini.status() != QSettings::NoError)
        qCWarning(logModule, "settings file %s cannot be read: defaults for %s",
                  qUtf8Printable(m_fileName), qUtf8Printable(key));
    const QVariant v = ini.value(key, fallback);
    qCDebug(logModule, "setting %s = %s", qUtf8Printable(key), qUtf8Printable(v.toString()));
    return v;
}

// The first non-blank source wins. The folder is neither created nor checked here; that is left to
// the caller.
QString ModuleSettings::stateFolder() const {
    const QString configurada = value(QStringLiteral("estado/pasta")).toString().trimmed();
    if (!configurada.isEmpty())
        return configurada;
    // systemd lists one folder per StateDirectory= entry, separated by ':'.
    const QString servico = qEnvironmentVariable("STATE_DIRECTORY").section(QLatin1Char(':'), 0, 0);
    // With "/var/lib/a:/var/lib/b" the section above yields "/var/lib/a".
    if (!servico.isEmpty())
        return servico;
    const QString korva = qEnvironmentVariable("KORVA_STATE_DIR");
    if (!korva.isEmpty())
        return korva;
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty())
        return QDir(xdg).filePath(QStringLiteral("korva"));
    return QDir::home().filePath(QStringLiteral(".local/state/korva"));
}

QString ModuleSettings::roleName() const {
    // The default stands in for a missing key, not for an empty one: "role=" yields an empty name,
    // which Database1AfterConnect rejects.
    return value(QStringLiteral("database/role"), QStringLiteral("korva_user")).toString();
}

} // namespace korva
