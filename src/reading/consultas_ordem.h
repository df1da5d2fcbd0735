#pragma once
// Statements of order resolution: the candidate orders of a product, the
// chosen order item with the product's master data, the tare, the item's
// state and completion, and the piece-control settings.
#include <QStringList>

namespace ConsultasOrdem {

// The company's default order and the day's programmed orders of the line
// (codigo_empresa, codigo_produto ("0": any), data, id_linha_producao, id_processo).
QStringList Q_OrdemProducaoDefault();
// Open orders of the line for the product by priority
// (id_linha_producao, codigo_produto, id_processo).
QStringList Q_Prioridade_OP();
// The orders filed under key 9 with their item for the product (CODIGO_PRODUTO).
QStringList Q_OrdemProducao();
// The order item with the product, its line, material and layout
// (ordem_producao, id_item_tabela_pcp, codigo_produto, origem).
QStringList Q_DetalhesProduto();
// Package and item tares (p_qtd_pc, codigo_produto, ID_ITEM_TABELA_PCP).
QStringList Q_Tara();
// State, produced quantity and process of an order item (id_item_tabela_pcp).
QStringList situacaoItem();
// Piece-control settings of the home-market destination, and of the
// destination of a sales order (ID_ORDEM_VENDA).
QStringList controlePecaMercadoInterno();
QStringList controlePecaOrdemVenda();
// Programmed and produced quantity of an item (id_item_tabela_pcp,
// codigo_produto): by weight, or by count when the item counts units.
QStringList quantidadeProduzida(bool porUnidade);
// Closes the item (id_item_tabela_pcp, sequencial_produto).
QStringList concluirItem();
// The product's standard net weight (codigo_produto).
QStringList pesoPadraoProduto();

} // namespace ConsultasOrdem
