#pragma once
// Statements of the box record: remaining raw-material pieces, the record
// insert, and box numbering.
#include <QStringList>

namespace ConsultasRegistro {

// Pieces still possible for an order item from the raw material that entered
// its order (CODIGO_PRODUTO, ID_ITEM_TABELA_PCP): QUANTIDADE_PC_RESTANTE.
QStringList Q_ValidarEtiqueta();
// The box record.
QStringList Q_InsereLoteEntrada();
// Q_Aux texts: next box-record id; the line's factory code
// (id_linha_producao); the company's numbering parameters (codigo_empresa).
QStringList proximoIdLoteEntrada();
QStringList codigoFabrica();
QStringList parametrosNumeracao();
// The box record :id_lote_entrada: its label printed.
QStringList etiquetaImpressa();
// What a new print of the label of box record :id_lote_entrada takes from
// it: its values, its product's code and whether its order is generic.
QStringList registroDaCaixa();

} // namespace ConsultasRegistro
