#pragma once
// The end of a label run as its caller sees it. The label thread frees itself
// when it is done, so what the caller waits on and reads afterwards lives in
// this shared state, kept alive by whoever still holds it.
#include <QString>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace korva::labels {

class ConclusaoEtiqueta {
public:
    // True once the run has ended, however it ended.
    bool FprocessoTerminado() const { return m_terminado.load(std::memory_order_acquire); }

    // Waits for the end of the run, looking every 10 ms. Called on the
    // user-interface thread it keeps processing events meanwhile (the run's
    // console steps are synchronised calls to that thread); any other thread
    // sleeps between looks.
    void aguardar() const;

    // Asks the run to stop; it is honoured between labels.
    void solicitarInterrupcao() { m_interromper.store(true, std::memory_order_release); }
    bool interrupcaoSolicitada() const { return m_interromper.load(std::memory_order_acquire); }

    // Results, readable once FprocessoTerminado() is true.
    bool retornoValidacaoTesteira() const { return m_retorno; }
    QVariant idLoteEntradaGerado() const { return m_idLoteEntradaGerado; }
    int iteracaoEtiquetas() const { return m_iteracao; }
    QString numeroCaixa() const { return m_numeroCaixa; }
    // Labels whose print succeeded in this run.
    int etiquetasImpressas() const { return m_impressas; }
    // The run was aborted (missing layout, failed record step, or an
    // unexpected failure, whose text is kept here for the logs).
    bool abortado() const { return m_abortado; }
    QString falhaInesperada() const { return m_falha; }

private:
    friend class TGeraEtiquetaTesteira;
    void concluir();

    std::atomic<bool> m_terminado{false};
    std::atomic<bool> m_interromper{false};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_fim;

    bool m_retorno = false;
    QVariant m_idLoteEntradaGerado;
    int m_iteracao = 0;
    QString m_numeroCaixa;
    int m_impressas = 0;
    bool m_abortado = false;
    QString m_falha;
};

} // namespace korva::labels
