#include "module/module_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <mutex>

namespace korva {
namespace {

std::mutex g_lock;

QString settingsPath() {
    const QString env = qEnvironmentVariable("KORVA_SETTINGS");
    if (!env.isEmpty())
        return env;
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

void ModuleSettings::reload() {
    std::lock_guard lock(g_lock);
    m_fileName = settingsPath();
}

QVariant ModuleSettings::value(const QString& key, const QVariant& fallback) const {
    std::lock_guard lock(g_lock);
    if (!QFileInfo::exists(m_fileName))
        return fallback;
    QSettings ini(m_fileName, QSettings::IniFormat);
    return ini.value(key, fallback);
}

QString ModuleSettings::roleName() const {
    return value(QStringLiteral("database/role"), QStringLiteral("korva_user")).toString();
}

} // namespace korva
