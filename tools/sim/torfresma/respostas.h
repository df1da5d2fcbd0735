#pragma once
// The module's replies arrive without a terminator ("200: Transação OK",
// "400: ERROR_0004: ..."); two of them may arrive in one read. A reply starts
// at "200: "/"400: " at the start of the data or after a non-digit (the
// digits of "ERROR_0019: " must not split), and line breaks separate too.
#include <QByteArray>
#include <QList>

namespace korva::sim {

QList<QByteArray> separarRespostas(const QByteArray& dados);

} // namespace korva::sim
