/*
 * Defines the device log category, with debug messages off by default.
 */
#include "devices/log.h"

Q_LOGGING_CATEGORY(logDevices, "korva.devices", QtInfoMsg)
