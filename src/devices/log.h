#pragma once
// The device layer's log, category "korva.devices": serial ports opened,
// refused and closed, the station's device warnings (a port that is not
// there, a scale that cannot be reached), scale texts that could not be read
// (info and warning); framing detail (debug).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logDevices)
