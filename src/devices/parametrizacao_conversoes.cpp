/*
 * Maps stored parity and flow-control words to enumerations by exact comparison; blanks are not
 * trimmed, so "PAR " becomes ppEspaco.
 */
#include "devices/parametrizacao_periferico.h"

namespace korva::devices {

TParidadePeriferico paridadeDeTexto(const QString& texto) {
    const QString t = texto.toUpper();
    if (t == QLatin1String("NENHUM"))
        return ppNenhum;
    if (t == QLatin1String("PAR"))
        return ppPar;
    // Not QLatin1String like the others: it would read the UTF-8 bytes of the accented letter as
    // two characters.
    if (t == QStringLiteral("ÍMPAR"))
        return ppImpar;
    if (t == QLatin1String("MARCA"))
        return ppMarca;
    return ppEspaco;
}

TControleFluxo controleFluxoDeTexto(const QString& texto) {
    const QString t = texto.toUpper();
    if (t == QLatin1String("HARDWARE"))
        return cfHardware;
    if (t == QLatin1String("SOFTWARE"))
        return cfSoftware;
    return cfNenhum;
}

} // namespace korva::devices
