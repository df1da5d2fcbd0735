/*
 * Defines the database log category, with debug messages off by default.
 */
#include "db/log.h"

Q_LOGGING_CATEGORY(logDb, "korva.db", QtInfoMsg)
