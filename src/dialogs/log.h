#pragma once
// The shared dialogs' log, category "korva.dialogs": reports printed or
// failed, lookups whose filter failed.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logDialogs)
