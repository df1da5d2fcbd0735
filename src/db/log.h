#pragma once
// The database layer's log, category "korva.db": sessions opened, lost and
// opened again, statements cancelled at their time limit (info and warning);
// statements prepared again or run unprepared (debug).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logDb)
