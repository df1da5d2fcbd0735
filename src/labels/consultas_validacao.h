#pragma once
// Statements of label validation (validacao_etiqueta.cpp).
#include "labels/consulta_nomeada.h"

namespace korva::labels::ConsultasValidacao {

QStringList textoDiasFuturosEstoque();
QStringList textoParametroRendimento();
QStringList textoSituacaoItem();
QStringList textoItemOrdemGenerica();
QStringList textoConcluirItemOrdemGenerica();
QStringList textoSituacaoOrdem();
QStringList textoSaldoRetorno();
QStringList textoRastreioOrigem();

// How many days ahead of today the product's stock accepts a production date.
inline constexpr ConsultaNomeada Q_DiasFuturosEstoque{
    "Q_DiasFuturosEstoque", textoDiasFuturosEstoque, "dias_futuros_estoque", "codigo_produto"};
// A row when the product's family has a raw material with a product (yield).
inline constexpr ConsultaNomeada Q_ParametroRendimento{
    "Q_ParametroRendimento", textoParametroRendimento, "", "codigo_produto"};
// The order item's state and its manually entered production.
inline constexpr ConsultaNomeada Q_SituacaoItem{"Q_SituacaoItem", textoSituacaoItem,
                                                "situacao quantidade_produzida",
                                                "id_item_tabela_pcp codigo_produto"};
// A generic order item: its state, boxes and weight so far, and the quantity
// to produce with its tolerance.
inline constexpr ConsultaNomeada Q_ItemOrdemGenerica{
    "Q_ItemOrdemGenerica", textoItemOrdemGenerica, "situacao caixas peso quantidade_produzir",
    "id_tabela_pcp sequencial_produto id_item_tabela_pcp"};
inline constexpr ConsultaNomeada Q_ConcluirItemOrdemGenerica{
    "Q_ConcluirItemOrdemGenerica", textoConcluirItemOrdemGenerica, "",
    "id_item_tabela_pcp sequencial_produto"};
// The production order's state in production control ("Iniciada" ...).
inline constexpr ConsultaNomeada Q_SituacaoOrdem{"Q_SituacaoOrdem", textoSituacaoOrdem, "situacao",
                                                 "id_tabela_pcp"};
// Weight entered per production order that a return may still take back.
inline constexpr ConsultaNomeada Q_SaldoRetorno{"Q_SaldoRetorno", textoSaldoRetorno, "saldo",
                                                "id_tabela_pcp sequencial_produto"};
// The traced raw material's reception: what was received and produced.
inline constexpr ConsultaNomeada Q_RastreioOrigem{
    "Q_RastreioOrigem", textoRastreioOrigem,
    "id_recepcao_produto id_recepcao_item_rastreado data_recepcao peso_recepcionado "
    "peso_produzido codigo_unidade_medida",
    "id_recepcao_item_rastreado"};

} // namespace korva::labels::ConsultasValidacao
