/*
 * Turns the cycle's state into log rows and stores them, with the local journal as fallback when
 * the connection is lost. linhaDaCaixa fills a row without an id, gravarOuGuardar draws the id
 * through proximoId and passes the row to gravar, and gravarTempoCiclo updates a row already
 * written. proximoId and gravarTempoCiclo replace the SQL of the shared Q_Aux, so callers must
 * have finished with any result they hold there.
 */
#include "reading/log_producao.h"

#include "reading/ciclo_caixa.h"
#include "reading/consultas_leitura.h"
#include "reading/conversoes.h"
#include "reading/diario_producao.h"
#include "reading/log.h"
#include "db/database_error.h"

#include <cmath>
#include <limits>

namespace LogProducao {

double proximoId(CicloCaixa& c) {
    korva::db::Query& q = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(q, ConsultasLeitura::proximoIdProducaoAutomatica());
    q.open();
    return q.field(QStringLiteral("id_producao_automatica")).asFloat();
}

void gravar(CicloCaixa& c, const Linha& l) {
    korva::labels::gravarLinhaLogProducao(*c.consultas.Q_InsereProducao_Automatica, l);
    c.idUltimaLinhaLog = l.id;
}

Linha linhaDaCaixa(const CicloCaixa& c, const QString& mensagem) {
    Linha l;
    l.idLinhaProducao = c.linha.vLinhaProducao != 0
                            ? double(c.linha.vLinhaProducao)
                            : c.linhaSelecionada.real(QStringLiteral("id_linha_producao"));
    l.idPreEtiqueta = numeroCaixaComoChave(c.caixa.FNumeroCaixa);
    l.idLoteEntrada = idLoteEntrada(c.producao.vIdLoteEntrada);
    l.dataProducao = c.producao.data_producao;
    l.stringPlc = c.FRetorno;
    l.mensagemErro = mensagem;
    l.idTabelaPcp = idTabelaPcp(c.producao.numero_op);
    return l;
}

bool gravarOuGuardar(CicloCaixa& c, Linha l, double loteEmDuvida) {
    try {
        // Zeroed before the id is drawn, so a row sent to the journal carries 0 if drawing the id
        // failed, and the drawn id if the insert failed afterwards.
        l.id = 0;
        l.id = proximoId(c);
        gravar(c, l);
        return true;
    } catch (const korva::db::DatabaseError& e) {
        // Inside a transaction the loss belongs to the transaction.
        if (!e.connectionLost() || !c.diario || c.consultas.Q_Aux->connection().inTransaction())
            throw;
        // Cleared so that the id of an earlier row is not taken for this box's.
        c.idUltimaLinhaLog = 0;
        if (c.aoPerderBanco)
            c.aoPerderBanco(e.message());
        try {
            c.diario->guardar(DiarioProducao::nova(l, loteEmDuvida));
            qCWarning(logReading, "log row kept in the station's journal (%s): %s",
                      qUtf8Printable(l.mensagemErro), qUtf8Printable(e.message()));
            c.Monitoragem(QStringLiteral("Banco de dados inacessível: registro guardado no diário local (") +
                          l.mensagemErro + QStringLiteral(")"));
        } catch (const std::exception& falha) {
            // Nothing more can keep it: the operator must know.
            qCCritical(logReading, "log row lost (%s): %s", qUtf8Printable(l.mensagemErro), falha.what());
            c.Monitoragem(QStringLiteral("ERRO: registro não gravado nem guardado (") + l.mensagemErro +
                          QStringLiteral("): ") + QString::fromUtf8(falha.what()));
        }
        // False covers both a row kept in the journal and a row that could not be kept; only the
        // log and the monitor tell them apart.
        return false;
    }
}

void gravarTempoCiclo(CicloCaixa& c, double idLinha, qint64 milissegundos) {
    korva::db::Query& q = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(q, ConsultasLeitura::tempoCicloProducaoAutomatica());
    q.setInteger(QStringLiteral("tempo_ciclo_ms"), milissegundos);
    // As an integer: a numeric key would be compared as numeric, past the
    // primary key's index, and scan the whole log on every box.
    q.setInteger(QStringLiteral("id_producao_automatica"), qlonglong(idLinha));
    q.execSql();
}

QVariant numeroCaixaComoChave(const QString& numeroCaixa) {
    if (numeroCaixa.isEmpty())
        return QVariant();
    // NaN as the fallback separates text that is no number from a real zero: "0000000000" gives
    // the key 0, while "12A" gives null.
    const double v = Conversoes::textoParaReal(numeroCaixa, std::numeric_limits<double>::quiet_NaN());
    return std::isnan(v) ? QVariant() : QVariant(v);
}

QVariant idLoteEntrada(double vIdLoteEntrada) {
    return vIdLoteEntrada > 0 ? QVariant(vIdLoteEntrada) : QVariant();
}

QVariant idTabelaPcp(const QString& numeroOp) {
    return numeroOp.isEmpty() ? QVariant() : QVariant(numeroOp);
}

} // namespace LogProducao
