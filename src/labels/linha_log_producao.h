#pragma once
// A row of the automatic-production log (KORVA_PCP.PRODUCAO_AUTOMATICA): what
// a box, a failure or a label run leaves there. The reading thread's box
// cycle and a label run that records its box both write it here.
#include "labels/consulta_nomeada.h"

#include <QVariant>

namespace korva::db {
class Query;
}

namespace korva::labels {

// Null (invalid) variants store null.
struct LinhaLogProducao {
    double id = 0;
    QVariant idLinhaProducao;
    QVariant idPreEtiqueta;
    QVariant idLoteEntrada;
    QVariant dataProducao; // QDate / QDateTime
    QString stringPlc;
    QString mensagemErro;
    QVariant idTabelaPcp;
    // 1: the line's own row (the console lists it); 0: a label run's.
    int origemAutomatica = 1;
};

QStringList textoInsereProducaoAutomatica();

inline constexpr ConsultaNomeada Q_InsereProducaoAutomatica{
    "Q_InsereProducaoAutomatica", textoInsereProducaoAutomatica, "",
    "id_producao_automatica id_linha_producao id_pre_etiqueta id_lote_entrada data_producao "
    "string_plc mensagem_erro id_tabela_pcp origem_automatica"};

// Writes `linha` through `q`, which holds Q_InsereProducaoAutomatica (a
// caller writing many rows keeps one such query, prepared once).
void gravarLinhaLogProducao(db::Query& q, const LinhaLogProducao& linha);

} // namespace korva::labels
