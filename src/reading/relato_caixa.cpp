// The outcome of each box the line delivered, one log line (what an operator
// or the plant's IT reads in the journal to follow the line) and the
// station's metrics.
#include "module/metricas_estacao.h"
#include "reading/diario_producao.h"
#include "reading/log.h"
#include "reading/thread_leitura.h"

namespace {

// Controllers send anything: one printable line.
QString umaLinha(const QString& texto) {
    QString s = texto;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return s;
}

} // namespace

void TThreadLeitura::relatarCaixa() {
    // No box this cycle (a stop ended the wait).
    if (!m_caixaRecebida.isValid())
        return;
    const double segundos = double(m_caixaRecebida.elapsed()) / 1000.0;
    const QString& erro = m_ciclo.linha.vERRO;
    const qlonglong registro = qlonglong(m_ciclo.producao.vIdLoteEntrada);
    const QString& preEtiqueta = m_ciclo.caixa.FNumeroCaixa;
    using korva::MetricasEstacao;
    const bool reetiquetada = erro.isEmpty() && m_registroSemEtiqueta > 0;
    MetricasEstacao& metricas = MetricasEstacao::instancia();
    metricas.caixa(reetiquetada   ? MetricasEstacao::Desfecho::Reetiquetada
                   : erro.isEmpty() ? MetricasEstacao::Desfecho::Aceita
                   : registro > 0   ? MetricasEstacao::Desfecho::SemEtiqueta
                                    : MetricasEstacao::Desfecho::Recusada,
                   erro.left(10), segundos);
    if (m_diario)
        metricas.linhasNoDiario(m_diario->quantidade());
    if (reetiquetada) {
        qCInfo(logReading, "box labelled again: pre-label %s, box record %lld, %.3f s",
               qUtf8Printable(preEtiqueta), registro, segundos);
    } else if (erro.isEmpty()) {
        qCInfo(logReading,
               "box accepted: pre-label %s, product %s, %.3f kg, %s pieces, box record %lld, %.3f s",
               qUtf8Printable(preEtiqueta), qUtf8Printable(m_ciclo.caixa.FCodigoProduto),
               m_ciclo.producao.Peso_Gravar, qUtf8Printable(m_ciclo.caixa.FPecas), registro, segundos);
    } else if (registro > 0) {
        qCWarning(logReading, "box recorded without its label: pre-label %s, box record %lld: %s, %.3f s",
                  qUtf8Printable(preEtiqueta), registro, qUtf8Printable(erro), segundos);
    } else {
        qCInfo(logReading, "box refused: %s (pre-label %s, controller text \"%s\"), %.3f s",
               qUtf8Printable(erro), qUtf8Printable(preEtiqueta.isEmpty() ? QStringLiteral("-") : preEtiqueta),
               qUtf8Printable(umaLinha(m_ciclo.FRetorno)), segundos);
    }
}
