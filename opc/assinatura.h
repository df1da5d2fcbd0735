#pragma once
// The subscription of a connection: the server samples the watched items and
// reports their changes, so a caller waits for a value without reading it
// over and over.
//
// It runs on a secure channel and session of its own (a second Conexao to the
// same server), used by nothing else. A Publish request stays pending at the
// server until it has a change or a keep-alive to send; on a channel shared
// with the reads and writes of other threads, each of them would have to sort
// the Publish answers out of its own answers and hand them over. With a
// channel of its own the answers that arrive on it are the subscription's (a
// Publish answer that comes while another request of this channel waits goes
// to the same handler), and the connection's reads and writes never wait
// behind a pending Publish or see its answer.
#include "conexao.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korva::opc {

class Assinatura {
public:
    // Secured as its connection is.
    Assinatura(std::string url, ConfigSeguranca seguranca);
    ~Assinatura();
    Assinatura(const Assinatura&) = delete;
    Assinatura& operator=(const Assinatura&) = delete;

    // Watches `no` for the caller's item `item`, creating the subscription
    // when there is none: OPC_OK, OPC_ERRO_ASSINATURA when the server refuses
    // it, or a failure code.
    std::int32_t vigiar(std::int32_t item, const NodeId& no);
    // The next value reported for `item`: OPC_MUDOU, OPC_SEM_MUDANCA after
    // `limiteMs`, or a failure code. Reconnects and subscribes anew after a
    // lost connection.
    std::int32_t aguardar(std::int32_t item, int limiteMs, Valor* valor);
    // Stops watching `item` (its monitored item, or the subscription with the last one).
    void esquecer(std::int32_t item);
    // Deletes the subscription and closes its session; later calls fail.
    void encerrar();

private:
    struct Vigiado {
        NodeId no;
        std::optional<std::uint32_t> idServidor; // monitored item id on this subscription
        std::optional<Valor> novo;               // reported and not yet taken
        bool ruim = false;                       // the newest report had a Bad status
    };

    // Makes sure the subscription and every monitored item exist on the
    // current session.
    void preparar();
    void publicar();
    void tratarResposta(Resposta& r);
    void esquecerAssinatura();
    Prazo vivoAte() const;
    void tentar(const std::function<void()>& f);

    Conexao m_canal;
    std::atomic<bool> m_encerrada{false};
    // Guarded by m_canal's lock (every use runs inside m_canal.executar).
    std::map<std::int32_t, Vigiado> m_itens;
    std::uint64_t m_sessao = 0;                // m_canal's session the subscription lives on
    std::optional<std::uint32_t> m_id;         // the subscription's id
    std::optional<std::uint32_t> m_publicacao; // request id of the pending Publish
    std::vector<std::uint32_t> m_confirmar;    // notification messages to acknowledge
    double m_cicloMs = 0;                      // keep-alive period the server granted
    Prazo m_vivoAte;                           // a Publish answer is due before this
};

} // namespace korva::opc
