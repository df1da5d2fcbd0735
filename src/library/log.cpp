/*
 * Defines the module's log category; debug messages are off by default.
 */
#include "library/log.h"

Q_LOGGING_CATEGORY(logLibrary, "korva.library", QtInfoMsg)
