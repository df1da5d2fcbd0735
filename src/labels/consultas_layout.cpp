/*
 * Supplies the SQL that finds a label's layout, its fields or templates, and the printer
 * resolution of a station. Each function returns pieces that ConsultaNomeada::sql() joins with
 * line breaks. Bound names and read columns must stay in step with the lists in the header, since
 * coluna() and parametro() check only those lists.
 */
#include "labels/consultas_layout.h"

namespace korva::labels::ConsultasLayout {

// A null NOVO_LAYOUT is read as 0, so it counts as not current, which agrees with the filter in
// textoLayoutZpl.
QStringList textoLayoutEtiqueta() {
    return {
        QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, "),
        QStringLiteral("       L.DESCRICAO, "),
        QStringLiteral("       L.PREFIXO, "),
        QStringLiteral("       L.EXTENSAO, "),
        QStringLiteral("       L.TIPO, "),
        QStringLiteral("       L.ID_IDIOMA, "),
        QStringLiteral("       L.SQL, "),
        QStringLiteral("       L.ATIVO, "),
        QStringLiteral("       COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT "),
        QStringLiteral(" FROM KORVA_VEN.LAYOUT_EXP L "),
        QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT "),
    };
}

QStringList textoLayoutRegistros() {
    return {
        QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.SQL, "
                       "L.ATIVO FROM KORVA_VEN.LAYOUT_EXP L "),
        QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT "),
    };
}

// Both tables have an ordem column, hence the alias for the record's. Sorting by record, then
// field, keeps each record's fields together.
QStringList textoCamposLayout() {
    return {QStringLiteral(
        "SELECT /*PRG #8214*/ r.ordem ordem_registro       , l.ID_LAYOUT_EXP_CAMPO       , "
        "l.ID_LAYOUT_EXP_REGISTRO       , l.ORDEM       , l.TIPO       , l.FORMATO       , "
        "l.TAMANHO       , l.CONTEUDO       , l.NOME       , l.ELIMINA_ESPACO_VAZIO       , "
        "r.FIXO    FROM KORVA_VEN.LAYOUT_EXP_CAMPO l,         korva_ven.layout_exp_registro r "
        "  WHERE l.id_layout_exp_registro = r.id_layout_exp_registro     AND r.id_layout_exp "
        "= :id_layout_exp   ORDER BY r.ordem, l.ordem")};
}

// An existing layout whose NOVO_LAYOUT is 0 or null gives no row here.
QStringList textoLayoutZpl() {
    return {
        QStringLiteral("SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, "
                       "L.LAYOUT_ETIQUETA_600dpi "),
        QStringLiteral("  FROM KORVA_VEN.LAYOUT_EXP L "),
        QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "),
        QStringLiteral("   AND L.NOVO_LAYOUT = 1 "),
    };
}

// "1" 203 dpi, "2" 300, "3" 600. The session's company is the one
// EmpresaAtual reads, taken on the server in the same statement.
QStringList textoResolucaoEstacao() {
    // A station is matched within the session's company only.
    return {
        QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA "),
        QStringLiteral("   from korva_pcp.parametro_balanca b "),
        QStringLiteral("  where b.codigo_empresa = KORVA.PKG_KORVA_GET_EMPRESA() "),
        QStringLiteral("    and b.estacao = :estacao "),
    };
}

} // namespace korva::labels::ConsultasLayout
