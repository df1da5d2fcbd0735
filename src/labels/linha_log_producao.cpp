#include "labels/linha_log_producao.h"

#include "db/db.h"

namespace korva::labels {

// The creating user is the login (session_user), as the column's default
// has it: the module's session may run under a role (SET ROLE), which
// current_user would name instead.
QStringList textoInsereProducaoAutomatica() {
    return {
        QStringLiteral("insert into korva_pcp.producao_automatica"),
        QStringLiteral(
            "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,"),
        QStringLiteral("   data_producao, data_criacao, usuario_criacao, string_plc, "
                       "mensagem_erro, id_tabela_pcp,"),
        QStringLiteral("   origem_automatica)"),
        QStringLiteral("values"),
        QStringLiteral(
            "  (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada,"),
        QStringLiteral("   :data_producao, LOCALTIMESTAMP(0), session_user, :string_plc, "
                       ":mensagem_erro, :id_tabela_pcp,"),
        QStringLiteral("   :origem_automatica)"),
    };
}

void gravarLinhaLogProducao(db::Query& q, const LinhaLogProducao& l) {
    constexpr const ConsultaNomeada& c = Q_InsereProducaoAutomatica;
    q.setFloat(c.parametro("id_producao_automatica"), l.id);
    q.setValue(c.parametro("id_linha_producao"), l.idLinhaProducao);
    q.setValue(c.parametro("id_pre_etiqueta"), l.idPreEtiqueta);
    q.setValue(c.parametro("id_lote_entrada"), l.idLoteEntrada);
    // Bound as a date-time rather than as workstation-formatted text, so the
    // server never has to guess the day/month order.
    if (l.dataProducao.isValid() && !l.dataProducao.isNull())
        q.setDateTime(c.parametro("data_producao"), l.dataProducao.toDateTime());
    else
        q.setNull(c.parametro("data_producao"));
    q.setText(c.parametro("string_plc"), l.stringPlc);
    q.setText(c.parametro("mensagem_erro"), l.mensagemErro);
    q.setValue(c.parametro("id_tabela_pcp"), l.idTabelaPcp);
    q.setInteger(c.parametro("origem_automatica"), l.origemAutomatica);
    q.execSql();
}

} // namespace korva::labels
