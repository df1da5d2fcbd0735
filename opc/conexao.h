#pragma once
// One connection of the library: the secure channel, the session, the groups
// and items registered on it and the server's variable names. Every public
// method takes the connection's lock, so the reading thread and the window
// thread may call at once; each returns a handle or an OPC_ERRO_* code.
#include "codec.h"
#include "transporte.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace korva::opc {

// Settings shared by every connection (SetOPCOption).
struct Configuracao {
    std::atomic<int> prazoPedidoMs{5000};
    std::atomic<int> vidaCanalMs{600000};
    std::atomic<int> mensagemMaxima{16 * 1024 * 1024};
};
Configuracao& configuracao();

class Conexao {
public:
    explicit Conexao(std::string url) : m_url(std::move(url)) {}
    ~Conexao();

    // Opens channel and session; OPC_OK or a failure code.
    std::int32_t conectar();
    std::int32_t adicionarGrupo();
    std::int32_t numeroItens();
    std::int32_t nomeItem(std::int32_t indice, char* destino, std::int32_t tamanho);
    std::int32_t adicionarItem(std::int32_t grupo, const std::string& nome);
    std::int32_t lerItem(std::int32_t grupo, std::int32_t item, Valor* valor,
                         std::int64_t* horario, std::int32_t* qualidade);
    std::int32_t escreverItem(std::int32_t grupo, std::int32_t item, const std::string& texto);
    std::int32_t removerItem(std::int32_t grupo, std::int32_t item);
    std::int32_t removerGrupo(std::int32_t grupo);
    // Closes session and channel politely (bounded), then the socket.
    void desconectar();

private:
    struct Item {
        std::int32_t grupo = 0;
        std::string nome;
        std::optional<NodeId> no;         // resolved on this session
        std::optional<std::uint8_t> tipo; // built-in type to write, read once
    };

    template <typename F> std::int32_t executar(F&& f);
    void abrir();
    void fecharTransporte();
    void abrirCanal(bool renovar);
    Resposta pedir(const Bytes& corpo);
    Resposta receberResposta(std::uint32_t pedido, bool canal, Prazo prazo);
    CabecalhoPedido cabecalho();
    Sequencia proximaSequencia();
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
    // session
    NodeId m_autenticacao;
    // registrations
    std::int32_t m_proximoGrupo = 1;
    std::int32_t m_proximoItem = 1;
    std::set<std::int32_t> m_grupos;
    std::map<std::int32_t, Item> m_itens;
    std::optional<std::vector<std::string>> m_nomes;
};

} // namespace korva::opc
