#pragma once
// The weight of a serial line's box as its pattern carries it.
#include <QString>

// The weight read from a scale (kilograms, in the workstation's number format)
// as the grams of a pattern: times 1000, plain number, no unit.
QString gramasDoPeso(const QString& quilos);
