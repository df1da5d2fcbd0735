// The thread's statements and the automatic-production log rows it writes
// for failed boxes and for the exception that ends it.
#include "db/query.h"
#include "reading/console_leitura.h"
#include "reading/log.h"
#include "reading/log_producao.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"

void TThreadLeitura::CriaQuerys() { m_ciclo.consultas.criar(); }

void TThreadLeitura::LiberaQuerys() { m_ciclo.consultas.liberar(); }

void TThreadLeitura::gravarLinhaErro() {
    // An error before the box's line is known is filed under the console's line.
    LogProducao::Linha l = LogProducao::linhaDaCaixa(m_ciclo, m_ciclo.linha.vERRO);
    // No pre-label id for a box whose pre-label does not exist.
    if (m_ciclo.linha.vERRO == MensagensErro::ERROR_0004)
        l.idPreEtiqueta = QVariant();
    const bool gravada =
        LogProducao::gravarOuGuardar(m_ciclo, l, m_ciclo.producao.idLoteEntradaEmDuvida);

    if (m_ciclo.linha.vImprimiEtiquetaErro == 1) {
        // The error label carries the row's id, which a row kept in the
        // journal has not got yet (and its layout is in the database).
        const QString idTexto = QString::number(qlonglong(m_ciclo.idUltimaLinhaLog));
        if (!gravada) {
            qCWarning(logReading, "error label not printed: the database cannot be reached");
            Monitoragem(QStringLiteral("Etiqueta de erro não impressa: banco de dados inacessível"));
        } else if (!imprimirEtiquetaErro(1, m_ciclo.producao.idioma_padrao, idTexto)) {
            qCWarning(logReading, "error label not printed for log row %s", qUtf8Printable(idTexto));
            Monitoragem(QStringLiteral("Etiqueta de erro não impressa para o registro ") + idTexto);
        }
    }
}

void TThreadLeitura::gravarTempoCiclo() {
    if (!m_caixaRecebida.isValid() || m_ciclo.idUltimaLinhaLog <= 0)
        return;
    const qint64 milissegundos = m_caixaRecebida.elapsed();
    // The box is answered and accounted for: a figure that cannot be written
    // must not end the line.
    try {
        LogProducao::gravarTempoCiclo(m_ciclo, m_ciclo.idUltimaLinhaLog, milissegundos);
    } catch (const std::exception& e) {
        qCWarning(logReading, "cycle time not recorded: %s", e.what());
        Monitoragem(QStringLiteral("Tempo do ciclo não gravado: ") + QString::fromUtf8(e.what()));
    }
}

void TThreadLeitura::gravarLinhaExcecao() {
    if (!m_ciclo.consultas.criadas())
        return;
    // The exception's own message is not stored: only the box's error text.
    const LogProducao::Linha l = LogProducao::linhaDaCaixa(m_ciclo, m_ciclo.linha.vERRO);
    LogProducao::gravarOuGuardar(m_ciclo, l);
}
