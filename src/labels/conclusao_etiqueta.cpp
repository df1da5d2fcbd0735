#include "labels/conclusao_etiqueta.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace korva::labels {

namespace {
constexpr auto kIntervalo = std::chrono::milliseconds(10);
}

void ConclusaoEtiqueta::concluir() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_terminado.store(true, std::memory_order_release);
    }
    m_fim.notify_all();
}

void ConclusaoEtiqueta::aguardar() const {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        while (!FprocessoTerminado()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::unique_lock<std::mutex> g(m_lock);
            m_fim.wait_for(g, std::chrono::milliseconds(1),
                           [this] { return FprocessoTerminado(); });
        }
        return;
    }
    std::unique_lock<std::mutex> g(m_lock);
    while (!FprocessoTerminado())
        m_fim.wait_for(g, kIntervalo);
}

} // namespace korva::labels
