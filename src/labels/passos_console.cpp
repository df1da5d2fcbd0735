// The console steps of a label run. Each runs synchronised on the
// user-interface thread (the label thread waits for it) and does nothing
// when its control or query is null: then the label thread does not wait
// for that thread at all, so a window busy drawing never holds a label.
#include "db/db.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/log.h"

#include <QCoreApplication>

namespace korva::labels {

namespace {

// Close and reopen, errors ignored; false when the reopen failed.
bool reabrir(db::Query* q) {
    try {
        q->close();
        q->open();
        return true;
    } catch (const std::exception& e) {
        qCWarning(logLabels, "console step: a query of the window not reopened: %s", e.what());
        return false;
    }
}

} // namespace

void TGeraEtiquetaTesteira::sincronizar(const std::function<void()>& passo) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // no user interface to refresh
    if (QThread::currentThread() == app->thread()) {
        passo();
        return;
    }
    QMetaObject::invokeMethod(app, passo, Qt::BlockingQueuedConnection);
}

void TGeraEtiquetaTesteira::IniciarStatus() {
    const std::shared_ptr<LinhaStatus> barra = etiqueta.BarraStatus;
    if (!barra)
        return;
    const QString texto =
        QStringLiteral("Etiquetas : 1 de ") + QString::number(etiqueta.qtdEtiquetas);
    sincronizar([barra, texto] { barra->iniciar(texto); });
}

void TGeraEtiquetaTesteira::IniciarBarraProgresso() {
    const std::shared_ptr<BarraProgresso> barra = etiqueta.BarraProgressao;
    if (!barra)
        return;
    const int maximo = etiqueta.qtdEtiquetas;
    sincronizar([barra, maximo] { barra->iniciar(maximo); });
}

void TGeraEtiquetaTesteira::AvancarBarraProgresso() {
    const std::shared_ptr<BarraProgresso> barra = etiqueta.BarraProgressao;
    if (!barra)
        return;
    sincronizar([barra] { barra->avancar(); });
}

void TGeraEtiquetaTesteira::AtualizarStatus() {
    const std::shared_ptr<LinhaStatus> barra = etiqueta.BarraStatus;
    if (!barra)
        return;
    const QString texto = QStringLiteral("Etiquetas Impressas: ") +
                          QString::number(etiqueta.iteracaoEtiquetas) + QStringLiteral(" de ") +
                          QString::number(etiqueta.qtdEtiquetas);
    sincronizar([barra, texto] { barra->mostrar(texto); });
}

void TGeraEtiquetaTesteira::AtualizarRastreabilidade() {
    db::Query* q = etiqueta.Q_Rastreabilidade;
    if (!q)
        return;
    sincronizar([q] { reabrir(q); });
}

void TGeraEtiquetaTesteira::AtualizarResumo() {
    db::Query* q = etiqueta.Q_Resumo;
    if (!q)
        return;
    sincronizar([q] { reabrir(q); });
}

void TGeraEtiquetaTesteira::AtualizarPallet() {
    db::Query* q = etiqueta.Q_BuscaPallet;
    if (!q)
        return;
    bool ok = true;
    sincronizar([q, &ok] { ok = reabrir(q); });
    if (!ok)
        mensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20, true);
}

void TGeraEtiquetaTesteira::AtualizarSaldoProducao() {
    db::Query* q = etiqueta.Q_SaldoProducao;
    if (!q)
        return;
    sincronizar([q] {
        try {
            QString codigo;
            if (q->isActive() && !q->eof())
                codigo = q->field(QStringLiteral("CODIGO_PRODUTO")).asString();
            q->close();
            q->open();
            if (q->isEmpty()) {
                q->close();
                return;
            }
            if (codigo.isEmpty())
                return;
            for (q->first(); !q->eof(); q->next())
                if (q->field(QStringLiteral("CODIGO_PRODUTO")).asString() == codigo)
                    return;
            q->first(); // not there any more: stay on the first row
        } catch (const std::exception& e) {
            // a balance that cannot be refreshed stays as it was
            qCWarning(logLabels, "console step: the balance not refreshed: %s", e.what());
        }
    });
}

void TGeraEtiquetaTesteira::MostrarConfirmacaoPesagem() {
    const std::shared_ptr<PainelConfirmacao> painel = etiqueta.pnlConfirmaPesagem;
    if (!painel)
        return;
    sincronizar([painel] { painel->mostrar(true); });
}

void TGeraEtiquetaTesteira::OcultarConfirmacaoPesagem() {
    const std::shared_ptr<PainelConfirmacao> painel = etiqueta.pnlConfirmaPesagem;
    if (!painel)
        return;
    sincronizar([painel] { painel->mostrar(false); });
}

} // namespace korva::labels
