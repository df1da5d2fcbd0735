#pragma once
// The console's log, category "korva.console": the line started, stopped,
// refused or restarted by the console, a conveyor controller's connection
// made and lost (info and warning); socket errors (debug).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logConsole)
