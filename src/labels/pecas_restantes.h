#pragma once
// Pieces an order item may still box from the raw material that entered its
// order (parameters CODIGO_PRODUTO, ID_ITEM_TABELA_PCP; column
// QUANTIDADE_PC_RESTANTE). Asked by the box cycle and by label validation.
#include <QStringList>

namespace korva::labels {

QStringList sqlPecasRestantes();

} // namespace korva::labels
