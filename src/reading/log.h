#pragma once
// The reading thread's log, category "korva.reading": the line started and
// stopped, one line per box with its outcome, the controller binding that
// failed, the failure that ended the thread (info and warning); every
// monitor line of the cycle (debug: what the console's "Monitorar" shows).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logReading)
