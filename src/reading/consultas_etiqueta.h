#pragma once
// Statements of the box label: its layout.
#include <QStringList>

namespace ConsultasEtiqueta {

// The order item's layout (layout_reprocesso, codigo_produto, id_tabela_pcp)
// and the product material's layout (codigo_produto).
QStringList Q_Layout_Ordem();
QStringList Q_Layout();

} // namespace ConsultasEtiqueta
