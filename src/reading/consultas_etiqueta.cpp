/*
 * Supplies the SQL that finds a box label's layout, either from the order item or from the
 * product's material. Both return the layout's ativo flag instead of filtering on it, leaving that
 * decision to the caller.
 */
#include "reading/consultas_etiqueta.h"

namespace ConsultasEtiqueta {

// Any :layout_reprocesso other than 'S', null included, selects the normal layout. An item without
// the chosen layout id yields no row; among several items the lowest id wins.
QStringList Q_Layout_Ordem() {
    // The order item's own layout is taken whether or not it is active: the
    // plant chose it for that order.
    return {
        QStringLiteral("select le.id_layout_exp, le.ativo"),
        QStringLiteral("  from korva_pcp.item_tabela_pcp i"),
        QStringLiteral("  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto"),
        QStringLiteral("  join korva_ven.layout_exp le"),
        QStringLiteral("    on le.id_layout_exp = case when :layout_reprocesso = 'S'"),
        QStringLiteral("                               then i.id_layout_exp_reprocesso"),
        QStringLiteral("                               else i.id_layout_exp end"),
        QStringLiteral(" where i.id_tabela_pcp = :id_tabela_pcp"),
        QStringLiteral("   and p.codigo_produto = :codigo_produto"),
        QStringLiteral(" order by i.id_item_tabela_pcp"),
        QStringLiteral(" limit 1"),
    };
}

// The left join keeps the product's row when its material has no layout, with ativo and id_idioma
// null.
QStringList Q_Layout() {
    return {
        QStringLiteral("select m.id_layout_exp, l.id_idioma, l.ativo"),
        QStringLiteral("  from korva_ven.produto p"),
        QStringLiteral("  join korva_mat.material m on m.codigo_material = p.codigo_material"),
        QStringLiteral("  left join korva_ven.layout_exp l on l.id_layout_exp = m.id_layout_exp"),
        QStringLiteral(" where p.codigo_produto = :codigo_produto"),
    };
}

} // namespace ConsultasEtiqueta
