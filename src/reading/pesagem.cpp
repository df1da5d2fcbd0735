#include "reading/pesagem.h"

#include "reading/conversoes.h"

#include <QTime>
#include <cmath>

qint64 MilissegundosDoDia(const QDateTime& momento) {
    const QTime t = momento.time();
    return qint64(t.hour()) * 3600000 + qint64(t.minute()) * 60000 + qint64(t.second()) * 1000 +
           t.msec();
}

QString gramasDoPeso(const QString& quilos) {
    // Rounded to whole thousandths of a kilogram first: 1.25 kg held as a
    // double must become 1250, not 1249.9999999999998.
    const double gramas = std::round(Conversoes::real(quilos) * 1000.0 * 1000.0) / 1000.0;
    return Conversoes::texto(gramas);
}
