#pragma once
// The end of a label run as its caller sees it. The label thread frees itself
// when it is done, so what the caller waits on and reads afterwards lives in
// this shared state, kept alive by whoever still holds it.
#include <QString>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace korva::labels {

class ConclusaoEtiqueta {
public:
    // How a wait for the run ended.
    enum class Espera { Concluida, Parada, TempoEsgotado };

    // True once the run has ended, however it ended.
    bool FprocessoTerminado() const { return m_terminado.load(std::memory_order_acquire); }

    // Waits for the end of the run, looking every 10 ms, at most `limite`,
    // and gives up as soon as `parar` (when set) answers true. Called on the
    // user-interface thread it keeps processing events meanwhile (the run's
    // console steps are synchronised calls to that thread).
    Espera aguardar(std::chrono::milliseconds limite, const std::function<bool()>& parar = {}) const;
    // The same with the label-wait limit of the settings and no stop request.
    Espera aguardar() const;

    // Asks the run to stop: honoured between labels and before each print,
    // and it cuts the weighing confirmation short.
    void solicitarInterrupcao();
    bool interrupcaoSolicitada() const { return m_interromper.load(std::memory_order_acquire); }

    // Sleeps up to `ms` on the run's side; false when interrupted.
    bool pausar(int ms) const;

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

    // The longest a caller waits for a run: "etiquetas/tempo_limite_ms" of the
    // settings, 300000 (an operator message may be open) when absent.
    static std::chrono::milliseconds tempoLimite();
    // After "Parar" (the caller's stop), how long a run in progress still
    // gets to finish as it would have: the box it labels is recorded, and
    // its label (printing, then the weighing confirmation) takes less.
    static constexpr std::chrono::milliseconds kGracaParada{1500};
    // After that, or after the limit, how long a run asked to stop still
    // gets to finish what it is writing before it is abandoned.
    static constexpr std::chrono::milliseconds kTolerancia{500};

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

// Waits for a run the caller depends on (a box label, an error label): until
// it ends, the caller is stopped (`parar`) or the label-wait limit passes. A
// stopped caller first gives the run kGracaParada to end as it would; a run
// still going then is asked to stop and gets kTolerancia to finish what it is
// writing; after that it is abandoned (so a stop ends the wait within two
// seconds). True only when the run ended and printed at least `quantidade`
// labels.
bool aguardarEtiquetasImpressas(ConclusaoEtiqueta& fim, int quantidade,
                                const std::function<bool()>& parar);

} // namespace korva::labels
