// A box that meets the database unreachable, the wait for the server and the
// station's journal of the rows it could not take.
#include "db/database_error.h"
#include "db/query.h"
#include "module/metricas_estacao.h"
#include "reading/console_leitura.h"
#include "reading/consultas_ciclo.h"
#include "reading/consultas_leitura.h"
#include "reading/diario_producao.h"
#include "reading/evento_banco.h"
#include "reading/log.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"
#include "reading/vigia_banco.h"

void TThreadLeitura::prepararDiario() {
    const auto linha = qint64(m_ciclo.linhaSelecionada.real(QStringLiteral("id_linha_producao")));
    m_diario = std::make_unique<DiarioProducao>(DiarioProducao::arquivoDaLinha(m_ciclo.estacao, linha));
    m_ciclo.diario = m_diario.get();
    m_vigiaBanco = std::make_unique<VigiaBanco>(
        m_ciclo.consultas.Q_Aux->connection(), *m_diario,
        [this](const EventoBanco& evento) {
            if (evento.indisponivel())
                qCWarning(logReading, "database %s", qUtf8Printable(evento.texto()));
            else
                qCInfo(logReading, "database %s", qUtf8Printable(evento.texto()));
            korva::MetricasEstacao::instancia().banco(!evento.indisponivel());
            korva::MetricasEstacao::instancia().linhasNoDiario(evento.pendentes);
            enfileirar([evento](TThreadLeitura& t) { t.avisarEstadoBanco(evento); });
        },
        [this](const QString& mensagem) { Monitoragem(mensagem); });
    m_ciclo.aoPerderBanco = [this](const QString& motivo) {
        if (m_vigiaBanco)
            m_vigiaBanco->perdido(motivo);
    };
}

void TThreadLeitura::encerrarVigiaBanco() {
    // The object stays for the console's steps still queued; its thread ends.
    if (m_vigiaBanco)
        m_vigiaBanco->encerrar();
}

void TThreadLeitura::caixaSemBanco(const korva::db::DatabaseError& erro) {
    // The box's transaction went with its session: nothing of the box is
    // kept, so the same box sent again once the server is back is a new one.
    Monitoragem(QStringLiteral("Caixa sem banco de dados: ") + erro.message());
    if (m_vigiaBanco)
        m_vigiaBanco->perdido(erro.message());
    m_ciclo.linha.vERRO = MensagensErro::ERROR_9991;
    m_ciclo.producao.vIdLoteEntrada = 0;
    // A box whose pattern was still being built from the database (an
    // Aplipack message) is named by the controller's text.
    if (m_ciclo.FRetorno.isEmpty())
        m_ciclo.FRetorno = m_textoCaixa;
    // A cause outside the box: the same text sent again is a new try.
    m_ciclo.falhaExterna = true;
    // A commit cut off on its way may have been kept: the row then names the
    // record (the journal's row looks for it when it is written).
    const double duvida = m_ciclo.producao.idLoteEntradaEmDuvida;
    if (duvida > 0) {
        try {
            korva::db::Query& q = *m_ciclo.consultas.Q_Aux;
            ConsultasCiclo::trocarSql(q, ConsultasLeitura::loteEntradaGravado());
            q.setFloat(QStringLiteral("id_lote_entrada"), duvida);
            q.open();
            if (!q.eof()) {
                m_ciclo.producao.vIdLoteEntrada = duvida;
                Monitoragem(QStringLiteral("O banco de dados guardou o registro da caixa (lote de entrada %1), "
                                           "mas a etiqueta não foi impressa")
                                .arg(qlonglong(duvida)));
            }
            m_ciclo.producao.idLoteEntradaEmDuvida = 0;
        } catch (const korva::db::DatabaseError& e) {
            if (!e.connectionLost())
                throw;
        }
    }
    caminhoErro();
    registrarDesfecho(DesfechoCaixa::FalhaExterna);
}

void TThreadLeitura::conferirBanco() {
    if (!m_vigiaBanco)
        return;
    if (!m_vigiaBanco->indisponivel())
        m_vigiaBanco->conferirServidor();
    else if (m_ciclo.idUltimaLinhaLog > 0)
        // This box's row reached the log: the server is back.
        m_vigiaBanco->tentarAgora();
}

void TThreadLeitura::avisarEstadoBanco(const EventoBanco& evento) {
    m_console.estadoBanco(evento);
    // A status that says the line waits now says what it waits for.
    const QString fornecedor = textoAguardandoFornecedor();
    if (m_ultimoStatus == fornecedor || m_ultimoStatus.startsWith(fornecedor + QStringLiteral(" (")) ||
        m_ultimoStatus.startsWith(tr("Aguardando o banco de dados...")))
        definirStatus(textoAguardando());
    // The rows of the outage show in the grid once the server has them.
    if (evento.tipo == EventoBanco::Restabelecido || evento.tipo == EventoBanco::DiarioGravado)
        ExecutaBotaoAtualizar();
}

QString TThreadLeitura::textoAguardando() const {
    const int pendentes = m_diario ? m_diario->quantidade() : 0;
    if (m_vigiaBanco && m_vigiaBanco->indisponivel())
        return pendentes > 0
                   ? tr("Aguardando o banco de dados... %1 registro(s) no diário local").arg(pendentes)
                   : tr("Aguardando o banco de dados...");
    // Equipment away: what the line waits for instead of a box.
    const QString equipamento = m_enlaces.textoEspera();
    const QString fornecedor = equipamento.isEmpty() ? textoAguardandoFornecedor() : equipamento;
    return pendentes > 0 ? fornecedor + tr(" (%1 registro(s) no diário local)").arg(pendentes) : fornecedor;
}
