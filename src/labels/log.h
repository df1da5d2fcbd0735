#pragma once
// The label layer's log, category "korva.labels": a printer that stopped
// printing (once, with its cause) and that prints again, label runs that
// failed or were cut short, records a label could not write (info and
// warning); every label sent to its printer (debug).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logLabels)
