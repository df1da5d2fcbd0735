#pragma once
#include <QString>

namespace korva::labels {

// The reading string of a production-log row written with a box record:
// the pre-label reading, "%", the pieces with at least two digits, "%", the
// net weight in grams, "g" (R, 6 pieces, 12.345 kg -> "R%06%12345g").
QString stringPlcProducaoAutomatica(const QString& leitura, double pecas, double pesoKg);

} // namespace korva::labels
