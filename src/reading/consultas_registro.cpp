#include "reading/consultas_registro.h"

namespace ConsultasRegistro {

QStringList Q_ValidarEtiqueta() {
    return {};
}

QStringList Q_InsereLoteEntrada() {
    return {};
}

QStringList proximoIdLoteEntrada() {
    return {};
}

QStringList codigoFabrica() {
    return {};
}

QStringList parametrosNumeracao() {
    return {};
}

} // namespace ConsultasRegistro
