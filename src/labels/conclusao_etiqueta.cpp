/*
 * Lets a caller wait for a label run on another thread, ask it to stop and judge its result. The
 * run calls concluir once at its end; aguardar watches that flag, while solicitarInterrupcao sets
 * a second flag that cuts pausar short on the run's side. Both flags share one mutex and one
 * condition variable.
 */
#include "labels/conclusao_etiqueta.h"

#include "module/module_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

namespace korva::labels {

namespace {
constexpr auto kIntervalo = std::chrono::milliseconds(10);
}

void ConclusaoEtiqueta::concluir() {
    {
        // Setting the flag under the lock keeps it from falling between a waiter's test and its
        // sleep, where the notification would be lost.
        std::lock_guard<std::mutex> g(m_lock);
        m_terminado.store(true, std::memory_order_release);
    }
    m_fim.notify_all();
}

void ConclusaoEtiqueta::solicitarInterrupcao() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_interromper.store(true, std::memory_order_release);
    }
    m_fim.notify_all();
}

bool ConclusaoEtiqueta::pausar(int ms) const {
    std::unique_lock<std::mutex> g(m_lock);
    // wait_for returns the value of the condition, so an interruption gives false and a full pause
    // gives true. A negative time counts as 0.
    return !m_fim.wait_for(g, std::chrono::milliseconds(std::max(0, ms)),
                           [this] { return interrupcaoSolicitada(); });
}

std::chrono::milliseconds ConclusaoEtiqueta::tempoLimite() {
    bool ok = false;
    const qlonglong ms =
        ModuleSettings::instance().value(QStringLiteral("etiquetas/tempo_limite_ms")).toLongLong(&ok);
    // An absent, non-numeric, zero or negative setting falls back to five minutes.
    return std::chrono::milliseconds(ok && ms > 0 ? ms : 300000);
}

ConclusaoEtiqueta::Espera ConclusaoEtiqueta::aguardar() const {
    return aguardar(tempoLimite());
}

ConclusaoEtiqueta::Espera ConclusaoEtiqueta::aguardar(std::chrono::milliseconds limite,
                                                      const std::function<bool()>& parar) const {
    const QDeadlineTimer prazo(limite);
    const QCoreApplication* app = QCoreApplication::instance();
    const bool naInterface = app && QThread::currentThread() == app->thread();
    while (!FprocessoTerminado()) {
        // Called without the lock held, so the callback may itself use this object.
        if (parar && parar())
            return Espera::Parada;
        if (prazo.hasExpired())
            return Espera::TempoEsgotado;
        if (naInterface)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::unique_lock<std::mutex> g(m_lock);
        // On the interface thread the wait is only 1 ms, because events must keep flowing for the
        // run's synchronised calls to be answered.
        m_fim.wait_for(g, naInterface ? std::chrono::milliseconds(1) : kIntervalo,
                       [this] { return FprocessoTerminado(); });
    }
    return Espera::Concluida;
}

bool aguardarEtiquetasImpressas(ConclusaoEtiqueta& fim, int quantidade,
                                const std::function<bool()>& parar) {
    ConclusaoEtiqueta::Espera espera = fim.aguardar(ConclusaoEtiqueta::tempoLimite(), parar);
    // "Parar" while the box's label prints: the box is recorded already, and
    // its label is let out within the normal label time.
    if (espera == ConclusaoEtiqueta::Espera::Parada)
        espera = fim.aguardar(ConclusaoEtiqueta::kGracaParada);
    // A run past its limit comes here directly, without the grace period. One that ends within the
    // tolerance is still judged by its results.
    if (espera != ConclusaoEtiqueta::Espera::Concluida) {
        fim.solicitarInterrupcao();
        if (fim.aguardar(ConclusaoEtiqueta::kTolerancia) != ConclusaoEtiqueta::Espera::Concluida)
            return false; // abandoned: whatever it still does is not counted as printed
    }
    // Read only after the run has ended. A quantity of 0 or less still requires one printed label.
    return !fim.abortado() && fim.retornoValidacaoTesteira() &&
           fim.etiquetasImpressas() >= std::max(1, quantidade);
}

} // namespace korva::labels
