/*
 * Cuts the pre-label and the weight out of a pattern text by fixed position and checks each alone,
 * so either can be present without the other.
 */
#include "reading/padrao_caixa.h"

namespace {

bool soDigitos(const QString& t) {
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

PadraoCaixa PadraoCaixa::ler(const QString& texto) {
    PadraoCaixa p;
    const QString pre = texto.mid(9, 10);
    if (pre.size() == 10 && soDigitos(pre))
        p.preEtiqueta = pre;
    QString gramas = texto.mid(25).trimmed();
    if (gramas.endsWith(QLatin1Char('g')))
        gramas.chop(1);
    bool ok = false;
    const qlonglong g = gramas.toLongLong(&ok);
    // toLongLong alone would accept a sign; "01250g" gives 1.25.
    if (soDigitos(gramas) && ok && g > 0)
        p.pesoKg = double(g) / 1000.0;
    return p;
}
