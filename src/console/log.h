#pragma once
// The console's log, category "korva.console": the line stopped, refused or
// restarted by the console, the figures or the error table's logo it could
// not read (info and warning). The controllers' links log under
// korva.reading.enlace.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logConsole)
