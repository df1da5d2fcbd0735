#pragma once
// The module layer's log, category "korva.module": the settings file read,
// the session set up for the module, errors routed to the operator (info
// and warning); settings values looked up (debug).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logModule)

namespace korva {

// Applies the log rules of the settings file (key logs/regras: rules as
// QT_LOGGING_RULES takes them, separated by ';' or new lines), e.g.
//   [logs]
//   regras="korva.reading.debug=true;korva.db.debug=true"
// QT_LOGGING_RULES in the environment still wins over them.
void aplicarRegrasLog();

} // namespace korva
