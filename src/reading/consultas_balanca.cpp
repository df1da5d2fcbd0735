/*
 * Supplies the SQL text that finds a workstation's scales; nothing is run here. Both lists
 * restrict the items to one company and station through the parent parameter row, and both number
 * from 0. They differ in what is numbered: full addresses in one, porta values in the other.
 */
#include "reading/consultas_balanca.h"

namespace ConsultasBalanca {

// The address is porta when set, otherwise ip plus an optional ':' and ip_porta; the inner
// coalesce keeps a missing ip_porta from turning the whole address null. Nulls sort last, so items
// on COM1, COM3 and one on the network get 0, 1 and 2. An item with neither porta nor ip matches
// no address and is dropped.
QStringList Q_Balanca() {
    return {
        QStringLiteral("select b.descricao descricao_balanca, b.id_balanca, pb.id_parametro_balanca_item,"),
        QStringLiteral("       pb.porta, pb.id_parametro_balanca, e.indice, pb.padrao, p.codigo_empresa,"),
        QStringLiteral("       b.nome_modelo_balanca"),
        QStringLiteral("  from korva_pcp.parametro_balanca_item pb"),
        QStringLiteral("  join korva_pcp.balanca b on b.id_balanca = pb.id_balanca"),
        QStringLiteral("  join korva_pcp.parametro_balanca p on p.id_parametro_balanca = pb.id_parametro_balanca"),
        QStringLiteral("                                    and p.codigo_empresa = :CODIGO_EMPRESA"),
        QStringLiteral("                                    and p.estacao = :NOME_ESTACAO"),
        QStringLiteral("  join (select coalesce(x.porta, x.ip || coalesce(':' || x.ip_porta::text, '')) endereco,"),
        QStringLiteral("               row_number() over (order by x.porta, x.ip_porta, x.ip) - 1 indice"),
        QStringLiteral("          from (select i.porta, i.ip_porta, i.ip"),
        QStringLiteral("                  from korva_pcp.parametro_balanca_item i"),
        QStringLiteral("                  join korva_pcp.parametro_balanca pp"),
        QStringLiteral("                    on pp.id_parametro_balanca = i.id_parametro_balanca"),
        QStringLiteral("                 where pp.codigo_empresa = :CODIGO_EMPRESA"),
        QStringLiteral("                   and pp.estacao = :NOME_ESTACAO"),
        QStringLiteral("                 group by i.porta, i.ip_porta, i.ip) x) e"),
        QStringLiteral("    on e.endereco = coalesce(pb.porta, pb.ip || coalesce(':' || pb.ip_porta::text, ''))"),
        QStringLiteral(" where pb.padrao = 1"),
        QStringLiteral(" order by pb.padrao desc"),
    };
}

// With items 12 and 15 on COM1 and 9 on COM2, the rows are COM1, 0, 12 and COM2, 1, 9. Items
// without porta share one group, numbered last.
QStringList Q_ListaBalanca() {
    return {
        QStringLiteral("select x.porta, row_number() over (order by x.porta) - 1 indice,"),
        QStringLiteral("       x.id_parametro_balanca_item"),
        QStringLiteral("  from (select i.porta, min(i.id_parametro_balanca_item) id_parametro_balanca_item"),
        QStringLiteral("          from korva_pcp.parametro_balanca_item i"),
        QStringLiteral("          join korva_pcp.parametro_balanca p on p.id_parametro_balanca = i.id_parametro_balanca"),
        QStringLiteral("         where p.codigo_empresa = :CODIGO_EMPRESA"),
        QStringLiteral("           and p.estacao = :NOME_ESTACAO"),
        QStringLiteral("         group by i.porta) x"),
        QStringLiteral(" order by x.porta"),
    };
}

} // namespace ConsultasBalanca
