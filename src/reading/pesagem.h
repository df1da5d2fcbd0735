#pragma once
// Time base of the serial weighing window.
#include <QDateTime>
#include <QtGlobal>

// Milliseconds since midnight of `momento`.
qint64 MilissegundosDoDia(const QDateTime& momento);

// The weight read from a scale (kilograms, in the workstation's number format)
// as the grams of a pattern: times 1000, plain number, no unit.
QString gramasDoPeso(const QString& quilos);
