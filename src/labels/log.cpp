/*
 * Defines the category with info as its lowest enabled level, so debug messages stay off unless
 * logging rules enable them.
 */
#include "labels/log.h"

Q_LOGGING_CATEGORY(logLabels, "korva.labels", QtInfoMsg)
