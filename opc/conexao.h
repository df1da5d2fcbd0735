#pragma once
// One connection of the library: the secure channel, the session, the groups
// and items registered on it and the server's variable names. Every public
// method takes the connection's lock, so the reading thread and the window
// thread may call at once; each returns a handle or an OPC_ERRO_* code.
#include "codec.h"
#include "korva_opc.h"
#include "seguranca_canal.h"
#include "transporte.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace korva::opc {

// How a connection is secured (SetOPCTextOption); taken by each connection
// when it is made.
struct ConfigSeguranca {
    const Politica* politica = &politicaNone();
    ModoSeguranca modo = ModoSeguranca::Nenhum;
    std::string pastaPki;
    std::string usuario;
    std::string arquivoSenha;
};

// Settings shared by every connection (SetOPCOption, SetOPCTextOption).
struct Configuracao {
    std::atomic<int> prazoPedidoMs{5000};
    std::atomic<int> vidaCanalMs{600000};
    std::atomic<int> mensagemMaxima{16 * 1024 * 1024};
    std::atomic<int> bufferChunk{65535}; // chunk size asked for both ways

    ConfigSeguranca seguranca() const {
        std::lock_guard<std::mutex> trava(m_mutex);
        return m_seguranca;
    }
    template <typename F> void alterarSeguranca(F&& f) {
        std::lock_guard<std::mutex> trava(m_mutex);
        f(m_seguranca);
    }

private:
    mutable std::mutex m_mutex;
    ConfigSeguranca m_seguranca;
};
Configuracao& configuracao();

// Why the calling thread's last call failed (GetOPCLastError).
struct UltimoErro {
    std::int32_t motivo = OPC_MOTIVO_NENHUM;
    std::string detalhe;
};
UltimoErro& ultimoErro();

class Assinatura;

class Conexao {
public:
    Conexao(std::string url, ConfigSeguranca seguranca);
    ~Conexao();

    // Opens channel and session; OPC_OK or a failure code.
    std::int32_t conectar();
    std::int32_t adicionarGrupo();
    std::int32_t numeroItens();
    std::int32_t nomeItem(std::int32_t indice, char* destino, std::int32_t tamanho);
    std::int32_t adicionarItem(std::int32_t grupo, const std::string& nome);
    std::int32_t lerItem(std::int32_t grupo, std::int32_t item, Valor* valor, std::int64_t* horario,
                         std::int32_t* qualidade);
    std::int32_t escreverItem(std::int32_t grupo, std::int32_t item, const std::string& texto);
    // Watches the item's value through a subscription (see Assinatura);
    // OPC_OK, OPC_ERRO_ASSINATURA when the server refuses subscriptions, or a
    // failure code.
    std::int32_t vigiarItem(std::int32_t grupo, std::int32_t item);
    // A watched item's next notified value: OPC_MUDOU (in `valor`),
    // OPC_SEM_MUDANCA when `limiteMs` passed first, or a failure code.
    std::int32_t aguardarMudanca(std::int32_t grupo, std::int32_t item, int limiteMs, Valor* valor);
    std::int32_t removerItem(std::int32_t grupo, std::int32_t item);
    std::int32_t removerGrupo(std::int32_t grupo);
    // Closes session and channel politely (bounded), then the socket.
    void desconectar();

private:
    friend class Assinatura;

    struct Item {
        std::int32_t grupo = 0;
        std::string nome;
        std::optional<NodeId> no;         // resolved on this session
        std::optional<std::uint8_t> tipo; // built-in type to write, read once
        bool vigiado = false;             // watched through the subscription
    };

    // Runs `f` under the lock on an open session (opened first when needed);
    // maps the failures to OPC_ERRO_* codes and closes a lost connection.
    template <typename F> std::int32_t executar(F&& f);
    void abrir();
    void fecharTransporte();
    // The log of the connection's state: a loss once per outage, the return.
    void relatarFalha(std::int32_t codigo, const char* texto, bool perdida);
    // TCP connection and Hello/Acknowledge.
    void abrirTransporte();
    void abrirCanal(bool renovar);
    // conexao_segura.cpp: the endpoint of the configured policy and mode from
    // the server's list, its certificate checked; the channel's security and
    // the session's proofs and login.
    void prepararSeguranca();
    std::vector<Endpoint> obterEndpoints();
    // The channel's first OpenSecureChannel; a refusal of the station's
    // certificate says which file the server must trust.
    void abrirPrimeiroCanal();
    void abrirSessao();
    // The ActivateSession of a session the server created with this
    // certificate, nonce and anonymous policy: the client's proof and login.
    Bytes corpoAtivacao(const Bytes& certificadoSessao, const Bytes& nonceSessao,
                        const std::string& politicaAnonima);
    // The session of a connection that was lost while the server may still
    // hold it (a server that stopped answering for a while): moved to the
    // new channel and closed there, since a session can only be closed on
    // the channel it is bound to; left alone it would hold a place on the
    // server until it times out. Nothing to close when the server no longer
    // has it (it restarted).
    void fecharSessaoSubstituida();
    // Sends a request and waits for its answer; Bad results throw.
    Resposta pedir(const Bytes& corpo);
    // Sends a request without waiting; its request id.
    std::uint32_t enviarPedido(const Bytes& corpo);
    // Waits up to `ate` for a message; one that began arriving is read whole
    // (within the request time limit) and handed to m_outraResposta. False
    // when nothing came.
    bool receberAvulsa(Prazo ate);
    // Reads until the answer to `pedido` (without one: to the first message
    // that comes) is whole. Answers to other requests that arrive meanwhile
    // go to m_outraResposta (when set), else are dropped.
    Resposta receberResposta(std::optional<std::uint32_t> pedido, bool canal, Prazo prazo,
                             std::uint32_t* recebido = nullptr);
    CabecalhoPedido cabecalho();
    std::uint32_t proximoNumero();
    // Sends a whole message as chunks of the channel.
    std::uint32_t enviarMensagem(const char* tipo, const Bytes& corpo, Prazo prazo);
    Prazo novoPrazo() const;

    NodeId resolver(Item& item);
    std::optional<NodeId> traduzir(const std::vector<NomeQualificado>& caminho);
    std::optional<NodeId> caminharPorNome(const std::vector<std::string>& nomes);
    std::vector<Referencia> browseCompleto(const NodeId& no);
    void listarVariaveis();
    ValorDado lerAtributo(const NodeId& no, std::uint32_t atributo);
    std::uint8_t tipoParaEscrita(Item& item);
    Item* acharItem(std::int32_t grupo, std::int32_t item);

    std::mutex m_mutex;
    const std::string m_url;
    const ConfigSeguranca m_config;
    Transporte m_transporte;
    bool m_ativa = false;
    // secure channel
    std::uint32_t m_canal = 0;
    std::uint32_t m_token = 0;
    std::uint32_t m_sequencia = 0;
    std::uint32_t m_pedido = 0;
    std::uint32_t m_handle = 0;
    Prazo m_renovarEm;
    std::uint32_t m_bufferEnvio = 8192; // what the server accepts in one chunk
    std::uint32_t m_bufferRecepcao = 65535; // our chunks, as the Hello asked
    std::uint32_t m_chunksEnvio = 0;    // the server's chunk limit per message (0: none)
    SegurancaCanal m_seguranca;
    SequenciaRecebida m_recebidas;
    std::optional<Endpoint> m_endpoint; // chosen from the server's list (secured or with a user)
    // The server's certificate a password is encrypted for on a channel without security.
    std::shared_ptr<const cripto::Certificado> m_certificadoSenha;
    // session
    NodeId m_autenticacao;
    struct SessaoAberta {
        NodeId autenticacao;
        Bytes certificado; // the server's, as CreateSession gave it
        Bytes nonce;
        std::string politicaAnonima;
    };
    SessaoAberta m_sessao;                          // the one open now
    std::optional<SessaoAberta> m_sessaoSubstituida; // see fecharSessaoSubstituida
    std::uint64_t m_sessoes = 0; // sessions opened so far: a new one has no subscription
    bool m_perdaRelatada = false; // the current outage is in the log
    std::function<void(std::uint32_t pedido, Resposta&)> m_outraResposta;
    // registrations
    std::int32_t m_proximoGrupo = 1;
    std::int32_t m_proximoItem = 1;
    std::set<std::int32_t> m_grupos;
    std::map<std::int32_t, Item> m_itens;
    std::optional<std::vector<std::string>> m_nomes;
    // The subscription's own channel and session, made on the first watch.
    std::unique_ptr<Assinatura> m_assinatura;
};

template <typename F> std::int32_t Conexao::executar(F&& f) {
    std::lock_guard<std::mutex> trava(m_mutex);
    for (int tentativa = 0;; ++tentativa) {
        const bool reaproveitada = m_ativa;
        try {
            if (!m_ativa)
                abrir();
            const std::int32_t r = f();
            ultimoErro() = UltimoErro{};
            return r;
        } catch (const ErroOpc& e) {
            relatarFalha(e.codigo, e.what(), e.perdida);
            if (e.perdida)
                fecharTransporte();
            // A connection the server dropped since the last call (restart):
            // open a new one at once instead of losing this call too.
            if (e.perdida && reaproveitada && tentativa == 0 && e.codigo == OPC_ERRO_CONEXAO)
                continue;
            ultimoErro() = UltimoErro{e.motivo ? e.motivo : OPC_MOTIVO_OUTRO,
                                      e.motivo ? e.detalhe : std::string(e.what())};
            return e.codigo;
        } catch (const ErroDecodificacao& e) {
            relatarFalha(OPC_ERRO_PROTOCOLO, e.what(), true);
            fecharTransporte();
            ultimoErro() = UltimoErro{OPC_MOTIVO_OUTRO, e.what()};
            return OPC_ERRO_PROTOCOLO;
        } catch (const cripto::ErroCripto& e) {
            relatarFalha(OPC_ERRO_PROTOCOLO, e.what(), true);
            fecharTransporte();
            ultimoErro() = UltimoErro{OPC_MOTIVO_OUTRO, e.what()};
            return OPC_ERRO_PROTOCOLO;
        } catch (const std::bad_alloc&) {
            relatarFalha(OPC_ERRO_PROTOCOLO, "a message too large to hold", true);
            fecharTransporte();
            ultimoErro() = UltimoErro{OPC_MOTIVO_OUTRO, "out of memory"};
            return OPC_ERRO_PROTOCOLO;
        }
    }
}

} // namespace korva::opc
