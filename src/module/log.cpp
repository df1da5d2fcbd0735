/*
 * Turns the settings value logs/regras into Qt's filter rules; until a rule says otherwise, the
 * category drops debug lines.
 */
#include "module/log.h"

#include "module/module_settings.h"

#include <QStringList>

Q_LOGGING_CATEGORY(logModule, "korva.module", QtInfoMsg)

namespace korva {

void aplicarRegrasLog() {
    // A value with commas comes back from the INI file as a list.
    const QVariant valor = ModuleSettings::instance().value(QStringLiteral("logs/regras"));
    QString regras = valor.typeId() == QMetaType::QStringList
                         ? valor.toStringList().join(QLatin1Char(','))
                         : valor.toString();
    // Qt wants one rule per line, so "a.debug=true;b.debug=true" becomes two lines.
    regras.replace(QLatin1Char(';'), QLatin1Char('\n'));
    // Blank rules would replace those installed by an earlier call.
    if (regras.trimmed().isEmpty())
        return;
    QLoggingCategory::setFilterRules(regras);
    qCInfo(logModule, "log rules from %s: %s", qUtf8Printable(ModuleSettings::instance().fileName()),
           qUtf8Printable(regras.simplified()));
}

} // namespace korva
