#pragma once
// Pieces an order item may still box from the raw material that entered its
// order (parameters CODIGO_PRODUTO, ID_ITEM_TABELA_PCP; column
// QUANTIDADE_PC_RESTANTE). Asked by the box cycle and by label validation.
#include "labels/consulta_nomeada.h"

namespace korva::labels {

QStringList sqlPecasRestantes();

inline constexpr ConsultaNomeada Q_PecasRestantes{"Q_PecasRestantes", sqlPecasRestantes,
                                                  "QUANTIDADE_PC_RESTANTE",
                                                  "CODIGO_PRODUTO ID_ITEM_TABELA_PCP"};

} // namespace korva::labels
