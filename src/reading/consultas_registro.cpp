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

QStringList Q_Layout_Ordem() {
    return {};
}

QStringList Q_Layout() {
    return {};
}

} // namespace ConsultasRegistro
