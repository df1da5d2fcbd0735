#pragma once
// Statements of export lot separation and sampling.
#include <QStringList>

namespace ConsultasLote {

// Destination rules of the order item of the product that has a sales order
// (id_tabela_pcp, sequencial_produto).
QStringList Q_DestinoOP();
// The product's latest lot of the date, or one lot by id
// (data_producao, sequencial_produto, id_lote_separacao).
QStringList Q_LoteSeparacao();
// Samples already taken in a lot (id_lote_separacao).
QStringList Q_PreEtiquetaQtdAmostra();
QStringList Q_InsereLoteSeparacao();
// Pre-labels with a lot on the production date, newest lot first
// (SEQUENCIAL_PRODUTO, ID_PRE_ETIQUETA, ID_TABELA_PCP, DATA_PRODUCAO; 0: any).
QStringList Q_PreEtiqueta();
QStringList Q_AlteraPreEtiqueta();
// Started orders of the same destination and line still lacking weight
// (sequencial_produto, id_linha_producao, id_destino_abate, data_producao).
QStringList Q_BuscaOPAtiva();
// Lot updates.
QStringList atualizarLote();
QStringList fecharLote();
// Gives the lot (id_lote_separacao) the next number of its date: the
// highest number of the date's other lots plus one, none counting as 0.
// Returns the number given.
QStringList numerarLote();
// Taken before numbering a lot (data_lote): stations numbering a lot of the
// same date take turns until their transaction ends, so no two give the same
// number (the unique key would refuse the second).
QStringList travarNumeracaoLote();

} // namespace ConsultasLote
