/*
 * Defines the dialogs' log category, with debug messages off by default.
 */
#include "dialogs/log.h"

Q_LOGGING_CATEGORY(logDialogs, "korva.dialogs", QtInfoMsg)
