// The library's C entry points: a table of connections by handle; each call
// finds its connection and runs on it.
#include "conexao.h"
#include "korva_opc.h"

#include <cstring>
#include <memory>

using namespace korva::opc;

namespace {

// Guards the table and the handle counter, not the connections: it is released before a call runs
// on a connection.
std::mutex g_mutex;
std::map<std::int32_t, std::shared_ptr<Conexao>> g_conexoes;
std::int32_t g_proxima = 1;

// Hands out a shared pointer, so a connection stays alive for the call that uses it even when
// DisconnectOPC takes the handle out of the table meanwhile. Null for an unknown handle.
std::shared_ptr<Conexao> conexao(std::int32_t handle) {
    std::lock_guard<std::mutex> trava(g_mutex);
    auto it = g_conexoes.find(handle);
    return it == g_conexoes.end() ? nullptr : it->second;
}

// An unset or empty variable gives `padrao`. Text that is not a number becomes 0, which
// SetOPCOption refuses for both settings read here, so they keep their value.
int valorEnv(const char* nome, int padrao) {
    const char* v = std::getenv(nome);
    return v && *v ? std::atoi(v) : padrao;
}

// Text that does not fit is cut to leave room for the terminating zero: a 256-byte buffer would
// take 255 bytes of a 300-byte text.
void copiarValor(const Valor& v, OpcVariant* valor) {
    valor->tipo = v.tipo;
    const std::size_t n = std::min(v.texto.size(), sizeof valor->texto - 1);
    std::memcpy(valor->texto, v.texto.data(), n);
    valor->texto[n] = 0;
}

// Reads the environment's settings once, before the first connection.
void configurarDoAmbiente() {
    static std::once_flag feito;
    std::call_once(feito, [] {
        // The range check of SetOPCOption applies here too and its refusal is ignored: a timeout
        // of 50 changes nothing. A valid variable replaces what the caller set before the first
        // connection.
        SetOPCOption("request_timeout_ms",
                     valorEnv("KORVA_OPC_REQUEST_TIMEOUT_MS", configuracao().prazoPedidoMs));
        SetOPCOption("channel_lifetime_ms",
                     valorEnv("KORVA_OPC_CHANNEL_LIFETIME_MS", configuracao().vidaCanalMs));
    });
}

} // namespace

extern "C" {

int32_t ConnectOPC(const char* /*maquina*/, const char* servidor, int32_t /*buffering*/) {
    if (!servidor || !*servidor) {
        ultimoErro() = UltimoErro{OPC_MOTIVO_OUTRO, "no server name"};
        return -1;
    }
    configurarDoAmbiente();
    auto c = std::make_shared<Conexao>(servidor, configuracao().seguranca());
    // Connecting happens outside g_mutex, so a slow server does not hold up calls on other
    // connections. A connection gets its handle only once it has succeeded.
    if (c->conectar() != OPC_OK)
        return -1;
    std::lock_guard<std::mutex> trava(g_mutex);
    if (g_proxima <= 0)
        g_proxima = 1;
    const std::int32_t h = g_proxima++;
    g_conexoes.emplace(h, std::move(c));
    return h;
}

// The group name, rate and dead band are not used, and nothing is written back through the two
// pointers.
int32_t AddOPCGroup(int32_t conexao_, const char* /*nomeGrupo*/, int32_t* /*taxa*/,
                    float* /*bandaMorta*/) {
    auto c = conexao(conexao_);
    return c ? c->adicionarGrupo() : OPC_ERRO_ARGUMENTO;
}

int32_t NumberOfOPCItems(int32_t conexao_) {
    auto c = conexao(conexao_);
    return c ? c->numeroItens() : OPC_ERRO_ARGUMENTO;
}

int32_t GetOPCItemName(int32_t conexao_, int32_t indice, char* nome, int32_t tamanho) {
    auto c = conexao(conexao_);
    if (!c) {
        if (nome && tamanho > 0)
            nome[0] = 0;
        return OPC_ERRO_ARGUMENTO;
    }
    return c->nomeItem(indice, nome, tamanho);
}

int32_t AddOPCItem(int32_t conexao_, int32_t grupo, const char* nomeItem) {
    auto c = conexao(conexao_);
    if (!c || !nomeItem)
        return OPC_ERRO_ARGUMENTO;
    return c->adicionarItem(grupo, std::string(nomeItem, strnlen(nomeItem, 1024)));
}

int32_t ReadOPCItem(int32_t conexao_, int32_t grupo, int32_t item, OpcVariant* valor,
                    OpcFileTime* horario, int32_t* qualidade) {
    if (!valor || !horario || !qualidade)
        return OPC_ERRO_ARGUMENTO;
    // The outputs become an empty value, time 0 and bad quality before the handle is looked up, so
    // an unknown handle leaves no old reading behind.
    valor->tipo = 0;
    valor->texto[0] = 0;
    *horario = 0;
    *qualidade = OPC_QUALIDADE_RUIM;
    auto c = conexao(conexao_);
    if (!c)
        return OPC_ERRO_ARGUMENTO;
    Valor v;
    std::int64_t t = 0;
    std::int32_t q = OPC_QUALIDADE_RUIM;
    // Time and quality go back to the caller whatever the result; the value is copied only on
    // OPC_OK.
    const std::int32_t r = c->lerItem(grupo, item, &v, &t, &q);
    *horario = t;
    *qualidade = q;
    if (r == OPC_OK)
        copiarValor(v, valor);
    return r;
}

// A file time counts steps of 100 ns, 864000000000 to a day. 1970-01-01 is 116444736000000000, or
// 134774 days; minus 109205 that gives 25569. A null time gives 0, and `data` may be null.
OpcDate ConvertFileTimeToVBDate(const OpcFileTime* horario, OpcDate* data) {
    // 1601-01-01 to 1899-12-30 is 109205 days.
    const double dias = horario ? static_cast<double>(*horario) / 864000000000.0 - 109205.0 : 0.0;
    if (data)
        *data = dias;
    return dias;
}

int32_t WriteOPCItem(int32_t conexao_, int32_t grupo, int32_t item, const OpcVariant* valor,
                     int32_t /*assincrono*/) {
    auto c = conexao(conexao_);
    if (!c || !valor)
        return OPC_ERRO_ARGUMENTO;
    // The text may fill its buffer without a terminating zero, so the buffer's size bounds the
    // search for its end. The variant's type is not passed on.
    return c->escreverItem(grupo, item,
                           std::string(valor->texto, strnlen(valor->texto, sizeof valor->texto)));
}

int32_t DisconnectOPC(int32_t conexao_) {
    std::shared_ptr<Conexao> c;
    {
        std::lock_guard<std::mutex> trava(g_mutex);
        auto it = g_conexoes.find(conexao_);
        if (it == g_conexoes.end())
            return OPC_ERRO_ARGUMENTO;
        // The handle leaves the table before the connection closes, so new calls cannot reach it
        // and a second disconnect gets OPC_ERRO_ARGUMENTO. The closing itself runs after the lock
        // is released.
        c = std::move(it->second);
        g_conexoes.erase(it);
    }
    c->desconectar();
    return OPC_OK;
}

int32_t RemoveOPCItem(int32_t conexao_, int32_t grupo, int32_t item) {
    auto c = conexao(conexao_);
    return c ? c->removerItem(grupo, item) : OPC_ERRO_ARGUMENTO;
}

int32_t RemoveOPCGroup(int32_t conexao_, int32_t grupo) {
    auto c = conexao(conexao_);
    return c ? c->removerGrupo(grupo) : OPC_ERRO_ARGUMENTO;
}

int32_t WatchOPCItem(int32_t conexao_, int32_t grupo, int32_t item) {
    auto c = conexao(conexao_);
    return c ? c->vigiarItem(grupo, item) : OPC_ERRO_ARGUMENTO;
}

int32_t WaitOPCItemChange(int32_t conexao_, int32_t grupo, int32_t item, int32_t limiteMs,
                          OpcVariant* valor) {
    if (!valor)
        return OPC_ERRO_ARGUMENTO;
    valor->tipo = 0;
    valor->texto[0] = 0;
    auto c = conexao(conexao_);
    if (!c)
        return OPC_ERRO_ARGUMENTO;
    Valor v;
    const std::int32_t r = c->aguardarMudanca(grupo, item, limiteMs, &v);
    // Any other result leaves the empty value set above.
    if (r == OPC_MUDOU)
        copiarValor(v, valor);
    return r;
}

int32_t SetOPCOption(const char* nome, int32_t valor) {
    if (!nome)
        return OPC_ERRO_ARGUMENTO;
    const std::string n(nome);
    // A value out of range ends in the last branch like an unknown name, and the setting stays as
    // it was: chunk_bytes takes 8192 to 65535, so 4096 is refused.
    if (n == "request_timeout_ms" && valor >= 100 && valor <= 600000)
        configuracao().prazoPedidoMs = valor;
    else if (n == "channel_lifetime_ms" && valor >= 1000 && valor <= 3600000)
        configuracao().vidaCanalMs = valor;
    else if (n == "max_message_bytes" && valor >= 65536 && valor <= 64 * 1024 * 1024)
        configuracao().mensagemMaxima = valor;
    else if (n == "chunk_bytes" && valor >= 8192 && valor <= 65535)
        configuracao().bufferChunk = valor;
    else
        return OPC_ERRO_ARGUMENTO;
    return OPC_OK;
}

int32_t SetOPCTextOption(const char* nome, const char* valor) {
    if (!nome || !valor)
        return OPC_ERRO_ARGUMENTO;
    const std::string n(nome);
    const std::string v(valor, strnlen(valor, 4096));
    if (n == "security_policy") {
        // The name is resolved now, so an unknown policy is refused here and the current one
        // stays.
        const Politica* p = politicaPorNome(v);
        if (!p)
            return OPC_ERRO_ARGUMENTO;
        configuracao().alterarSeguranca([&](ConfigSeguranca& s) { s.politica = p; });
    } else if (n == "security_mode") {
        const std::optional<ModoSeguranca> m = modoPorNome(v);
        if (!m)
            return OPC_ERRO_ARGUMENTO;
        configuracao().alterarSeguranca([&](ConfigSeguranca& s) { s.modo = *m; });
    } else if (n == "pki_dir") {
        configuracao().alterarSeguranca([&](ConfigSeguranca& s) { s.pastaPki = v; });
    } else if (n == "user") {
        configuracao().alterarSeguranca([&](ConfigSeguranca& s) { s.usuario = v; });
    } else if (n == "password_file") {
        configuracao().alterarSeguranca([&](ConfigSeguranca& s) { s.arquivoSenha = v; });
    } else {
        return OPC_ERRO_ARGUMENTO;
    }
    return OPC_OK;
}

int32_t GetOPCLastError(int32_t* motivo, char* detalhe, int32_t tamanho) {
    const UltimoErro& e = ultimoErro();
    if (motivo)
        *motivo = e.motivo;
    // The detail is cut to `tamanho` - 1 bytes plus a zero, so a size of 1 gives an empty string.
    if (detalhe && tamanho > 0) {
        const std::size_t n = std::min(e.detalhe.size(), static_cast<std::size_t>(tamanho - 1));
        std::memcpy(detalhe, e.detalhe.data(), n);
        detalhe[n] = 0;
    }
    return e.motivo;
}

} // extern "C"
