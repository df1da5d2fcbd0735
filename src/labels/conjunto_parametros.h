#pragma once
// The fixed set of values a label thread offers to a current-kind layout:
// only the names the layout's data statement declares are added, each with
// its type.
#include "labels/etiqueta.h"
#include "labels/parametros_etiqueta.h"

namespace korva::labels {

// `quantidadeEtiquetasInternas`: the count an internal-label run was asked
// for (it travels as REPRESENTANTE and QUANTIDADE_ETIQUETAS).
void montarParametrosEtiqueta(TParametrosEtiquetaList& lista, const TEtiqueta& etiqueta,
                              const QString& sqlLayout, qint32 quantidadeEtiquetasInternas);

} // namespace korva::labels
