/*
 * Keeps the latest text of each device field and a bounded first-in, first-out queue of controller
 * messages, all guarded by one mutex. Field writes, effective clears and accepted messages raise a
 * shared version counter, and waiters sleep until it differs from the version they last saw. A
 * reader therefore notes the version, looks at fields and queue, then waits on that number:
 * anything arriving in between makes the wait return at once.
 */
#include "reading/troca_dispositivos.h"

#include <algorithm>
#include <chrono>

void TrocaDispositivos::escrever(Campo campo, const QString& valor) {
    {
        std::lock_guard<std::mutex> guarda(m_lock);
        m_campos[campo] = valor;
        ++m_versao;
    }
    m_mudou.notify_all();
}

QString TrocaDispositivos::ler(Campo campo) const {
    std::lock_guard<std::mutex> guarda(m_lock);
    return m_campos[campo];
}

void TrocaDispositivos::limparSeIgual(Campo campo, const QString& valorLido) {
    std::lock_guard<std::mutex> guarda(m_lock);
    if (m_campos[campo] == valorLido) {
        m_campos[campo].clear();
        // No waiter is notified here, but the count still moves: a reader that noted 7 before its
        // own clear finds 8 and its next wait returns immediately.
        ++m_versao;
    }
}

std::uint64_t TrocaDispositivos::versao() const {
    std::lock_guard<std::mutex> guarda(m_lock);
    return m_versao;
}

std::uint64_t TrocaDispositivos::aguardarMudanca(std::uint64_t versaoVista,
                                                 const std::function<bool()>& parar) {
    // `parar` runs with this non-recursive mutex held, so it must not call back into this object.
    std::unique_lock<std::mutex> guarda(m_lock);
    // The periodic wake-up is only a safety net for a stop request whose
    // owner forgot to call despertar(); it costs nothing measurable.
    while (m_versao == versaoVista && !parar())
        m_mudou.wait_for(guarda, std::chrono::milliseconds(250));
    return m_versao;
}

std::uint64_t TrocaDispositivos::aguardarMudancaAte(std::uint64_t versaoVista,
                                                    std::chrono::steady_clock::time_point limite,
                                                    const std::function<bool()>& parar) {
    std::unique_lock<std::mutex> guarda(m_lock);
    // With 600 ms left the sleeps are at most 250, 250 and 100 ms. An unchanged version in the
    // result means the limit or `parar` ended the wait.
    while (m_versao == versaoVista && !parar() && std::chrono::steady_clock::now() < limite)
        m_mudou.wait_until(guarda, std::min(limite, std::chrono::steady_clock::now() +
                                                        std::chrono::milliseconds(250)));
    return m_versao;
}

void TrocaDispositivos::despertar() {
    {
        // Taking the lock orders the wake-up after a waiter's check of parar().
        std::lock_guard<std::mutex> guarda(m_lock);
    }
    m_mudou.notify_all();
}

bool TrocaDispositivos::entregarMensagem(MensagemControlador mensagem) {
    {
        std::lock_guard<std::mutex> guarda(m_lock);
        // With 256 waiting, the next message is refused before the version moves, so no reader
        // wakes for it.
        if (m_mensagens.size() >= kMaximoMensagens)
            return false;
        m_mensagens.push_back(std::move(mensagem));
        ++m_versao;
    }
    m_mudou.notify_all();
    return true;
}

std::optional<MensagemControlador> TrocaDispositivos::retirarMensagem() {
    // Taking a message leaves the version alone, so a reader must empty the queue before waiting
    // again, or leftovers stay until the next change.
    std::lock_guard<std::mutex> guarda(m_lock);
    if (m_mensagens.empty())
        return std::nullopt;
    MensagemControlador m = std::move(m_mensagens.front());
    m_mensagens.pop_front();
    return m;
}

void TrocaDispositivos::descartarMensagens() {
    std::lock_guard<std::mutex> guarda(m_lock);
    m_mensagens.clear();
}

std::size_t TrocaDispositivos::mensagensAguardando() const {
    std::lock_guard<std::mutex> guarda(m_lock);
    return m_mensagens.size();
}
