/*
 * Defines the category that log.h declares; from QtInfoMsg up it is on by default, so debug
 * messages stay off.
 */
#include "console/log.h"

Q_LOGGING_CATEGORY(logConsole, "korva.console", QtInfoMsg)
