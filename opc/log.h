#pragma once
// The OPC client library's log, category "korva.opc" (the library runs
// inside the host's Qt process and follows its logging rules): sessions
// opened, a connection lost (once per outage) and back, subscriptions the
// server refused (info and warning); each failed request (debug).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logOpc)
