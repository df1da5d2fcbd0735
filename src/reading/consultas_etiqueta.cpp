#include "reading/consultas_etiqueta.h"

namespace ConsultasEtiqueta {

QStringList Q_Layout_Ordem() {
    return {};
}

QStringList Q_Layout() {
    return {};
}

} // namespace ConsultasEtiqueta
