#pragma once
// The hand-over of device texts from the console's device handlers (user
// interface thread) to the reading thread. Every field holds only the last
// text received; a writer replaces the whole value and wakes the reader. The
// reader waits on a condition instead of polling, so a thread waiting for a
// box costs no processor time and still sees a new text at once.
//
// The conveyor controllers' messages (Aplipack, Torfresma) are not a field
// but a queue: every message the link framed is a box of its own, kept in
// order until the reading thread takes it, with the connection it came on
// (the reply goes there).
#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <deque>
#include <mutex>
#include <optional>

// One message of a conveyor controller, as its link framed it.
struct MensagemControlador {
    QString texto;
    // The link's number for the connection it came on (replies go there).
    quint64 conexao = 0;
};

class TrocaDispositivos {
public:
    // The console's hand-over fields, by their names in the console.
    enum Campo {
        vRetornoComPortLeitor,
        vRetornoComPortBalanca,
        vRetornossClientBalanca,
        vRetornoBalancaIP,
        vRetornossClientAutomatizacao,
        vRetornossServerAutomatizacao,
        vControleValor,
        QuantidadeCampos
    };

    // Replaces the field's value (also with an equal text: a device that
    // sends the same text again still counts as a new arrival) and wakes
    // every waiting reader.
    void escrever(Campo campo, const QString& valor);
    QString ler(Campo campo) const;
    // Clears the field only while it still holds `valorLido`, so a text that
    // arrived after it was read is not lost.
    void limparSeIgual(Campo campo, const QString& valorLido);

    // Grows with every write; a reader notes it before reading the fields.
    std::uint64_t versao() const;
    // Blocks until a write after `versaoVista` happened or `parar()` is true;
    // returns the current version. `parar` is checked whenever the waiter
    // wakes: whoever makes it true must call `despertar()`.
    std::uint64_t aguardarMudanca(std::uint64_t versaoVista, const std::function<bool()>& parar);
    // Same, giving up at `limite` as well.
    std::uint64_t aguardarMudancaAte(std::uint64_t versaoVista,
                                     std::chrono::steady_clock::time_point limite,
                                     const std::function<bool()>& parar);
    // Wakes every waiter without changing a field (a stop request).
    void despertar();

    // The controller's message queue. At most kMaximoMensagens wait: a
    // message past that is refused (false), since a controller that sends
    // faster than boxes can be recorded has lost its way.
    static constexpr std::size_t kMaximoMensagens = 256;
    bool entregarMensagem(MensagemControlador mensagem);
    // The oldest message, taken out of the queue; nothing when it is empty.
    std::optional<MensagemControlador> retirarMensagem();
    // Drops every waiting message (a new link starts with none).
    void descartarMensagens();
    std::size_t mensagensAguardando() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_mudou;
    std::array<QString, QuantidadeCampos> m_campos;
    std::deque<MensagemControlador> m_mensagens;
    std::uint64_t m_versao = 0;
};
