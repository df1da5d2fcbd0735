#include "reading/consultas_lote.h"

namespace ConsultasLote {

QStringList Q_DestinoOP() {
    return {};
}

QStringList Q_LoteSeparacao() {
    return {};
}

QStringList Q_PreEtiquetaQtdAmostra() {
    return {};
}

QStringList Q_InsereLoteSeparacao() {
    return {};
}

QStringList Q_PreEtiqueta() {
    return {};
}

QStringList Q_AlteraPreEtiqueta() {
    return {};
}

QStringList Q_BuscaOPAtiva() {
    return {};
}

QStringList atualizarLote() {
    return {};
}

QStringList fecharLote() {
    return {};
}

QStringList maiorSequenciaLote() {
    return {};
}

} // namespace ConsultasLote
