/*
 * Defines the library's log category, which drops debug messages unless logging rules enable them.
 */
#include "log.h"

Q_LOGGING_CATEGORY(logOpc, "korva.opc", QtInfoMsg)
