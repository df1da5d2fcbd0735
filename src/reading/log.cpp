/*
 * Defines the category; debug messages stay off by default.
 */
#include "reading/log.h"

Q_LOGGING_CATEGORY(logReading, "korva.reading", QtInfoMsg)
