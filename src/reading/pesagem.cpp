#include "reading/pesagem.h"

#include "reading/conversoes.h"

#include <cmath>

QString gramasDoPeso(const QString& quilos) {
    // Rounded to whole thousandths of a kilogram first: 1.25 kg held as a
    // double must become 1250, not 1249.9999999999998.
    const double gramas = std::round(Conversoes::real(quilos) * 1000.0 * 1000.0) / 1000.0;
    return Conversoes::texto(gramas);
}
