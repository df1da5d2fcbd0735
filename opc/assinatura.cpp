#include "assinatura.h"

#include "log.h"

#include <algorithm>
#include <cstdio>

namespace korva::opc {

namespace {

// A line reacts to DTR within 100 ms: the server publishes every 50 ms (the
// fastest many servers grant) and samples at its fastest rate (sampling
// interval 0; a server that knows when its own memory changes reports each
// change as it happens).
constexpr double kPublicacaoMs = 50;
constexpr double kAmostragemMs = 0;
// With nothing to report the server answers a Publish every second (20
// intervals); a minute without Publish requests ends the subscription.
constexpr std::uint32_t kKeepAlive = 20;
constexpr std::uint32_t kVida = 1200;
constexpr std::size_t kConfirmacoesMaximas = 64;

// The server does not offer subscriptions (or no more of them): the caller
// reads instead.
bool recusaAssinatura(std::uint32_t s) {
    switch (s & 0xFFFF0000u) {
    case 0x800B0000u: // BadServiceUnsupported
    case 0x80770000u: // BadTooManySubscriptions
    case 0x80DB0000u: // BadTooManyMonitoredItems
    case 0x803D0000u: // BadNotSupported
    case 0x80400000u: // BadNotImplemented
        return true;
    default:
        return false;
    }
}

// The server no longer knows the subscription: it is made again.
bool assinaturaPerdida(std::uint32_t s) {
    switch (s & 0xFFFF0000u) {
    case 0x80790000u: // BadNoSubscription
    case 0x80280000u: // BadSubscriptionIdInvalid
        return true;
    default:
        return false;
    }
}

// A Publish the server gave up holding, or one too many: send another.
bool publicacaoVencida(std::uint32_t s) {
    switch (s & 0xFFFF0000u) {
    case 0x800A0000u: // BadTimeout
    case 0x80780000u: // BadTooManyPublishRequests
        return true;
    default:
        return false;
    }
}

} // namespace

Assinatura::Assinatura(std::string url, ConfigSeguranca seguranca)
    : m_canal(std::move(url), std::move(seguranca)) {
    m_canal.m_outraResposta = [this](std::uint32_t pedido, Resposta& r) {
        if (m_publicacao && pedido == *m_publicacao)
            tratarResposta(r);
    };
}

Assinatura::~Assinatura() = default;

Prazo Assinatura::vivoAte() const {
    return Relogio::now() + std::chrono::milliseconds(static_cast<long long>(m_cicloMs)) +
           std::chrono::milliseconds(configuracao().prazoPedidoMs.load());
}

void Assinatura::esquecerAssinatura() {
    m_id.reset();
    m_publicacao.reset();
    m_confirmar.clear();
    for (auto& [handle, v] : m_itens)
        v.idServidor.reset();
}

void Assinatura::preparar() {
    if (m_sessao != m_canal.m_sessoes) {
        // A new session (first use or a reconnect) has no subscription.
        m_sessao = m_canal.m_sessoes;
        esquecerAssinatura();
    }
    try {
        if (!m_id) {
            const Resposta r = m_canal.pedir(
                corpoCriarAssinatura(m_canal.cabecalho(), kPublicacaoMs, kVida, kKeepAlive));
            const auto* a = std::get_if<RespostaCriarAssinatura>(&r.corpo);
            if (!a)
                throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to CreateSubscription", true);
            m_id = a->id;
            m_cicloMs = std::clamp(a->intervaloMs * std::max<std::uint32_t>(1, a->keepAlive), 100.0,
                                   600000.0);
            m_vivoAte = vivoAte();
        }
        for (auto& [handle, v] : m_itens) {
            if (v.idServidor)
                continue;
            const Resposta r = m_canal.pedir(
                corpoCriarItemMonitorado(m_canal.cabecalho(), *m_id, v.no,
                                         static_cast<std::uint32_t>(handle), kAmostragemMs));
            const auto* c = std::get_if<RespostaCriarItens>(&r.corpo);
            if (!c || c->resultados.size() != 1)
                throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to CreateMonitoredItems",
                              true);
            const ResultadoItemMonitorado& res = c->resultados[0];
            if (statusRuim(res.status))
                throw ErroOpc(OPC_ERRO_ITEM, "item not monitored: " + textoStatus(res.status),
                              false, res.status);
            v.idServidor = res.id;
        }
    } catch (const ErroOpc& e) {
        if (e.status && recusaAssinatura(e.status)) {
            qCInfo(logOpc, "the server refuses subscriptions (%s): the item is read instead", e.what());
            throw ErroOpc(OPC_ERRO_ASSINATURA, e.what(), e.perdida, e.status);
        }
        throw;
    }
}

void Assinatura::publicar() {
    CabecalhoPedido c = m_canal.cabecalho();
    // The server holds a Publish up to a keep-alive period: no earlier time-out.
    c.prazoMs = static_cast<std::uint32_t>(m_cicloMs) +
                static_cast<std::uint32_t>(configuracao().prazoPedidoMs.load());
    m_publicacao = m_canal.enviarPedido(corpoPublicar(c, *m_id, m_confirmar));
    m_confirmar.clear();
}

void Assinatura::tratarResposta(Resposta& r) {
    m_publicacao.reset();
    const std::uint32_t status = r.cabecalho.resultado;
    if (r.tipo == ServiceFault || statusRuim(status)) {
        if (assinaturaPerdida(status))
            esquecerAssinatura();
        else if (!publicacaoVencida(status))
            throw ErroOpc(OPC_ERRO_SERVIDOR, "publish failed: " + textoStatus(status), true,
                          status);
        return;
    }
    const auto* p = std::get_if<RespostaPublicar>(&r.corpo);
    if (!p)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to Publish", true);
    m_vivoAte = vivoAte();
    if (!m_id || p->assinatura != *m_id)
        return;
    if (p->comDados && m_confirmar.size() < kConfirmacoesMaximas)
        m_confirmar.push_back(p->sequencia);
    for (const Notificacao& n : p->mudancas) {
        auto it = m_itens.find(static_cast<std::int32_t>(n.handleCliente));
        if (it == m_itens.end())
            continue;
        it->second.novo = n.valor.valor;
        it->second.ruim = statusRuim(n.valor.status);
    }
    // The server ended the subscription (its lifetime ran out): made again.
    if (p->estadoAssinatura && statusRuim(*p->estadoAssinatura))
        esquecerAssinatura();
}

std::int32_t Assinatura::vigiar(std::int32_t item, const NodeId& no) {
    if (m_encerrada)
        return OPC_ERRO_ARGUMENTO;
    return m_canal.executar([&]() -> std::int32_t {
        auto it = m_itens.find(item);
        if (it != m_itens.end() && !(it->second.no == no)) {
            // The name now resolves to another node: watch that one.
            if (it->second.idServidor && m_id)
                m_canal.pedir(
                    corpoApagarItemMonitorado(m_canal.cabecalho(), *m_id, *it->second.idServidor));
            m_itens.erase(it);
        }
        m_itens.try_emplace(item, Vigiado{no, std::nullopt, std::nullopt, false});
        preparar();
        return OPC_OK;
    });
}

std::int32_t Assinatura::aguardar(std::int32_t item, int limiteMs, Valor* valor) {
    if (m_encerrada)
        return OPC_ERRO_ARGUMENTO;
    const Prazo fim = Relogio::now() + std::chrono::milliseconds(std::clamp(limiteMs, 0, 600000));
    return m_canal.executar([&]() -> std::int32_t {
        auto it = m_itens.find(item);
        if (it == m_itens.end())
            return OPC_ERRO_ARGUMENTO;
        for (;;) {
            preparar();
            Vigiado& v = it->second;
            if (v.novo) {
                *valor = v.ruim ? Valor{} : *v.novo;
                v.novo.reset();
                return v.ruim ? std::int32_t{OPC_ERRO_SERVIDOR} : std::int32_t{OPC_MUDOU};
            }
            if (!m_publicacao)
                publicar();
            // A silent server: not even a keep-alive in its period.
            if (Relogio::now() >= m_vivoAte)
                throw ErroOpc(OPC_ERRO_PRAZO, "no keep-alive from the subscription", true);
            if (!m_canal.receberAvulsa(std::min(fim, m_vivoAte)) && Relogio::now() >= fim)
                return OPC_SEM_MUDANCA;
        }
    });
}

void Assinatura::tentar(const std::function<void()>& f) {
    // Removal and close: a failure only closes the channel.
    try {
        f();
    } catch (const ErroOpc& e) {
        qCDebug(logOpc, "subscription: removal or close failed: %s", e.what());
        if (e.perdida)
            m_canal.fecharTransporte();
    } catch (const ErroDecodificacao& e) {
        qCDebug(logOpc, "subscription: removal or close failed: %s", e.what());
        m_canal.fecharTransporte();
    } catch (const std::bad_alloc&) {
        qCDebug(logOpc, "subscription: removal or close failed: a message too large to hold");
        m_canal.fecharTransporte();
    }
}

void Assinatura::esquecer(std::int32_t item) {
    std::lock_guard<std::mutex> trava(m_canal.m_mutex);
    auto it = m_itens.find(item);
    if (it == m_itens.end())
        return;
    const std::optional<std::uint32_t> id = it->second.idServidor;
    m_itens.erase(it);
    if (!m_canal.m_ativa || !m_id || m_sessao != m_canal.m_sessoes)
        return;
    tentar([&] {
        if (m_itens.empty()) {
            m_canal.pedir(corpoApagarAssinatura(m_canal.cabecalho(), *m_id));
            esquecerAssinatura();
        } else if (id) {
            m_canal.pedir(corpoApagarItemMonitorado(m_canal.cabecalho(), *m_id, *id));
        }
    });
}

void Assinatura::encerrar() {
    m_encerrada = true;
    {
        std::lock_guard<std::mutex> trava(m_canal.m_mutex);
        if (m_canal.m_ativa && m_id && m_sessao == m_canal.m_sessoes)
            tentar([&] { m_canal.pedir(corpoApagarAssinatura(m_canal.cabecalho(), *m_id)); });
        esquecerAssinatura();
        m_itens.clear();
    }
    m_canal.desconectar();
}

} // namespace korva::opc
