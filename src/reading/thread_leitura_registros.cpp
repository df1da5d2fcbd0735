// The thread's statements and the automatic-production log rows it writes
// for failed boxes and for the exception that ends it.
#include "db/query.h"
#include "reading/console_leitura.h"
#include "reading/consultas_leitura.h"
#include "reading/conversoes.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"

#include <cmath>
#include <limits>

namespace {

std::unique_ptr<korva::db::Query> criarConsulta(const QStringList& linhas = {}) {
    auto q = std::make_unique<korva::db::Query>();
    for (const QString& l : linhas)
        q->sql().add(l);
    return q;
}

// The box number as a key; null when it is empty or not a number.
QVariant numeroCaixaComoChave(const QString& numeroCaixa) {
    if (numeroCaixa.isEmpty())
        return QVariant();
    const double v = Conversoes::textoParaReal(numeroCaixa, std::numeric_limits<double>::quiet_NaN());
    return std::isnan(v) ? QVariant() : QVariant(v);
}

} // namespace

void TThreadLeitura::CriaQuerys() {
    // Order resolution, records, lots and labels add their statements here
    // when they become part of the module.
    Q_Aux = criarConsulta();
    Q_LinhaProducao = criarConsulta(ConsultasLeitura::Q_LinhaProducao());
    Q_InsereProducao_Automatica = criarConsulta(ConsultasLeitura::Q_InsereProducao_Automatica());
}

void TThreadLeitura::LiberaQuerys() {
    Q_Aux.reset();
    Q_LinhaProducao.reset();
    Q_InsereProducao_Automatica.reset();
}

double TThreadLeitura::proximoIdProducaoAutomatica() {
    Q_Aux->close();
    Q_Aux->sql().clear();
    for (const QString& l : ConsultasLeitura::proximoIdProducaoAutomatica())
        Q_Aux->sql().add(l);
    Q_Aux->open();
    return Q_Aux->field(QStringLiteral("id_producao_automatica")).asFloat();
}

void TThreadLeitura::gravarLinhaErro() {
    const double id = proximoIdProducaoAutomatica();
    const QString idTexto = QString::number(qlonglong(id));

    korva::db::Query& q = *Q_InsereProducao_Automatica;
    q.setFloat(QStringLiteral("id_producao_automatica"), id);
    // An error before the box's line is known is filed under the console's line.
    q.setFloat(QStringLiteral("id_linha_producao"),
               linha.vLinhaProducao != 0
                   ? double(linha.vLinhaProducao)
                   : m_linhaSelecionada.real(QStringLiteral("id_linha_producao")));
    q.setText(QStringLiteral("string_plc"), FRetorno);
    if (producao.numero_op.isEmpty())
        q.setNull(QStringLiteral("id_tabela_pcp"));
    else
        q.setText(QStringLiteral("id_tabela_pcp"), producao.numero_op);
    q.setText(QStringLiteral("mensagem_erro"), linha.vERRO);
    // No pre-label id for a box whose pre-label does not exist.
    if (linha.vERRO == MensagensErro::ERROR_0004)
        q.setNull(QStringLiteral("id_pre_etiqueta"));
    else
        q.setValue(QStringLiteral("id_pre_etiqueta"), numeroCaixaComoChave(caixa.FNumeroCaixa));
    if (producao.vIdLoteEntrada > 0)
        q.setFloat(QStringLiteral("id_lote_entrada"), producao.vIdLoteEntrada);
    else
        q.setNull(QStringLiteral("id_lote_entrada"));
    // Bound as a date-time rather than as workstation-formatted text, so the
    // server never has to guess the day/month order.
    if (producao.data_producao.isValid() && !producao.data_producao.isNull())
        q.setDateTime(QStringLiteral("data_producao"), producao.data_producao.toDateTime());
    else
        q.setNull(QStringLiteral("data_producao"));
    q.execSql();

    if (linha.vImprimiEtiquetaErro == 1) {
        if (!m_console.ImpressaoErro(1, producao.idioma_padrao, idTexto))
            Monitoragem(QStringLiteral("Etiqueta de erro não impressa para o registro ") + idTexto);
    }
}

void TThreadLeitura::gravarLinhaExcecao() {
    if (!Q_Aux || !Q_InsereProducao_Automatica)
        return;
    const double id = proximoIdProducaoAutomatica();
    korva::db::Query& q = *Q_InsereProducao_Automatica;
    q.setFloat(QStringLiteral("id_producao_automatica"), id);
    q.setFloat(QStringLiteral("id_linha_producao"), double(linha.vLinhaProducao));
    q.setText(QStringLiteral("string_plc"), FRetorno);
    // The exception's own message is not stored: only the box's error text.
    q.setText(QStringLiteral("mensagem_erro"), linha.vERRO);
    q.setValue(QStringLiteral("id_pre_etiqueta"), numeroCaixaComoChave(caixa.FNumeroCaixa));
    if (producao.vIdLoteEntrada > 0)
        q.setFloat(QStringLiteral("id_lote_entrada"), producao.vIdLoteEntrada);
    else
        q.setNull(QStringLiteral("id_lote_entrada"));
    if (producao.data_producao.isValid() && !producao.data_producao.isNull())
        q.setDateTime(QStringLiteral("data_producao"), producao.data_producao.toDateTime());
    else
        q.setNull(QStringLiteral("data_producao"));
    q.setNull(QStringLiteral("id_tabela_pcp"));
    q.execSql();
}
