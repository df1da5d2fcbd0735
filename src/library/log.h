#pragma once
// The module's lifetime in the log, category "korva.library": the module
// loaded, the host's session taken over (DBSync), the console opened, the
// module unloaded.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logLibrary)
