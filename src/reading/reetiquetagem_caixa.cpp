/*
 * Rebuilds the shared cycle context from a stored box record so that its label can be printed
 * again. The record is copied out of Q_Aux, spread over the box and production fields, and
 * completed by the order step before the label is requested. The record is marked and the log row
 * written only after a successful print.
 */
#include "reading/reetiquetagem_caixa.h"

#include "db/connection.h"
#include "db/query.h"
#include "reading/ciclo_caixa.h"
#include "reading/consultas_registro.h"
#include "reading/log_producao.h"
#include "reading/mensagens_erro.h"
#include "reading/registro.h"
#include "reading/registro_producao.h"
#include "reading/resolucao_ordem.h"
#include "reading/solicitacao_etiqueta.h"

#include <stdexcept>

namespace {

// Keeps a null date null and drops the time of day.
QVariant dia(const korva::db::Field& f) {
    return f.isNull() ? QVariant() : QVariant(f.asDateTime().date());
}

QVariant valor(const korva::db::Field& f) {
    return f.isNull() ? QVariant() : f.value();
}

} // namespace

void ReetiquetagemCaixa::Reetiquetar(double idLoteEntrada) {
    c.Monitoragem(QStringLiteral("Caixa com registro sem etiqueta: lote de entrada %1")
                      .arg(qlonglong(idLoteEntrada)));
    const QString numeroCaixa = restaurarContexto(idLoteEntrada);
    // Printing comes before the transaction, so none is open while the printer works, and a failed
    // label leaves the record unmarked.
    if (!m_etiqueta.SolicitaEtiqueta(1, numeroCaixa))
        return;
    // The mark and the row that says so go together.
    korva::db::Transaction transacao(c.consultas.Q_Aux->connection());
    RegistroProducao::marcarEtiquetaImpressa(c, idLoteEntrada);
    gravarLinhaReimpressa();
    transacao.commit();
    c.Monitoragem(QStringLiteral("Saiu da Rotina Impressão"));
}

QString ReetiquetagemCaixa::restaurarContexto(double idLoteEntrada) {
    korva::db::Query& q = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(q, ConsultasRegistro::registroDaCaixa());
    q.setInteger(QStringLiteral("id_lote_entrada"), qlonglong(idLoteEntrada));
    q.open();
    // The pre-label check has just seen it; only a delete in between loses it.
    if (q.eof())
        throw std::runtime_error("Registro da caixa não encontrado para reimprimir a etiqueta");
    // The row is copied first, because Q_Aux is shared and its next use replaces the row.
    return restaurarContexto(Registro::daLinhaAtual(q));
}

QString ReetiquetagemCaixa::restaurarContexto(const Registro& r) {
    ContextoProducao& p = c.producao;
    const QString codigo = r.texto(QStringLiteral("codigo_produto")).trimmed();
    c.caixa.FCodigoProduto = codigo;
    c.caixa.FSequencialProduto = r.texto(QStringLiteral("sequencial_produto"));
    // Padded to two digits: 5 becomes "05", while 120 stays "120".
    c.caixa.FPecas = QStringLiteral("%1").arg(r.inteiro(QStringLiteral("quantidade")), 2, 10,
                                              QLatin1Char('0'));
    p.vIdLoteEntrada = r.real(QStringLiteral("id_lote_entrada"));

    // The line's process type, and the origin the box was recorded with.
    p.definirTipoProcesso(
        c.consultas.Q_LinhaProducao->field(QStringLiteral("Tipo_Processo")).asString());
    // An empty origin in the record leaves p.Origem as it is after the process type was set.
    if (!r.texto(QStringLiteral("origem")).isEmpty())
        p.Origem = r.texto(QStringLiteral("origem"));
    p.producao = p.reprocessa = p.reimpressao = false;

    const korva::db::Field ordem = r.campo(QStringLiteral("id_tabela_pcp"));
    // A box without an order gets an empty number, not "0".
    p.numero_op = ordem.isNull() ? QString() : QString::number(ordem.asInteger());
    p.generica = r.real(QStringLiteral("generica"));
    p.parametro_lote = r.real(QStringLiteral("id_parametro_lote"));
    // Cleared before the order step, so that lot values of an earlier box cannot reach this label.
    p.operacao_lote.clear();
    p.numero_lote.clear();
    m_ordem.DetalhesDoRegistro(ordem.asFloat(), valor(r.campo(QStringLiteral("id_item_tabela_pcp"))),
                               codigo);

    // What the box was recorded with.
    p.data_producao = dia(r.campo(QStringLiteral("data_producao")));
    p.p_data = p.data_producao.toDate();
    p.data_impressa = dia(r.campo(QStringLiteral("data_impressa")));
    p.data_Validade = dia(r.campo(QStringLiteral("data_validade")));
    const korva::db::Field abate = r.campo(QStringLiteral("data_abate"));
    // Unlike the dates above, the slaughter date keeps its date-time type.
    p.data_abate = abate.isNull() ? QVariant() : QVariant(abate.asDateTime());
    p.idioma_padrao = r.real(QStringLiteral("id_idioma"));
    p.vIdProcesso = r.real(QStringLiteral("id_processo"));
    p.tipo_movimento = r.real(QStringLiteral("tipo_movimento"));
    p.v_especieMovimento = r.texto(QStringLiteral("especie_movimento"));
    // The stored weight already had its tare taken off when the box was recorded, so it must not
    // be subtracted again.
    p.Peso_Gravar = r.real(QStringLiteral("peso"));
    p.vPesoPadraoReal = r.real(QStringLiteral("peso_padrao_real"));
    p.p_tara = r.real(QStringLiteral("tara_total"));
    p.tara_embalagem = r.real(QStringLiteral("tara_embalagem"));
    // Has to be set before taraAgregada, which reads it: with 0.4 here, a plastic-wrapped box gets
    // 0.4 and other boxes 0.
    p.peso_embalagem_externa = r.real(QStringLiteral("tara_caixa"));
    // A plastic-wrapped box's label adds its outer package to the weight.
    p.taraAgregada = p.vUtilizaEmbalagemPlastica == 1 ? p.peso_embalagem_externa : 0;
    return r.texto(QStringLiteral("numero_caixa"));
}

// Runs inside the transaction of Reetiquetar, after the context is restored, because the row is
// built from that context.
void ReetiquetagemCaixa::gravarLinhaReimpressa() {
    LogProducao::Linha l = LogProducao::linhaDaCaixa(c, MensagensErro::ETIQUETA_REIMPRESSA);
    l.id = LogProducao::proximoId(c);
    LogProducao::gravar(c, l);
}
