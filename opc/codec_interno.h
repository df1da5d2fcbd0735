#pragma once
// What the library's decoders and encoders share beyond codec.h: the reader
// that checks every length against the bytes left, and the pieces of the
// binary encoding more than one message uses.
#include "codec.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korva::opc::interno {

constexpr int kProfundidadeMaxima = 8;       // nesting of variants, data values, diagnostics
constexpr std::size_t kTextoValorMax = 4096; // text of one value handed to callers

// Reads little-endian values and throws ErroDecodificacao instead of reading
// past the end.
class Leitor {
public:
    explicit Leitor(std::span<const std::uint8_t> b) : m_b(b) {}

    std::size_t resta() const { return m_b.size() - m_pos; }
    void exigir(std::size_t n) const {
        if (n > resta())
            throw ErroDecodificacao("message ends early");
    }
    std::span<const std::uint8_t> tomar(std::size_t n) {
        exigir(n);
        auto s = m_b.subspan(m_pos, n);
        m_pos += n;
        return s;
    }
    std::span<const std::uint8_t> restante() { return tomar(resta()); }
    std::uint8_t u8() { return tomar(1)[0]; }
    std::uint16_t u16() {
        auto s = tomar(2);
        return static_cast<std::uint16_t>(s[0] | (s[1] << 8));
    }
    std::uint32_t u32() {
        auto s = tomar(4);
        return static_cast<std::uint32_t>(s[0]) | (static_cast<std::uint32_t>(s[1]) << 8) |
               (static_cast<std::uint32_t>(s[2]) << 16) | (static_cast<std::uint32_t>(s[3]) << 24);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64() {
        const std::uint64_t lo = u32();
        const std::uint64_t hi = u32();
        return lo | (hi << 32);
    }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }

    std::optional<std::string> texto() {
        const std::int32_t n = i32();
        if (n == -1)
            return std::nullopt;
        if (n < 0)
            throw ErroDecodificacao("negative string length");
        auto s = tomar(static_cast<std::size_t>(n));
        return std::string(reinterpret_cast<const char*>(s.data()), s.size());
    }
    std::string textoOuVazio() { return texto().value_or(std::string()); }

    // Element count of an array: -1 (null) gives 0; each element takes at
    // least `minimo` bytes, so a count past the message's end is refused
    // before anything is allocated.
    std::size_t contagem(std::size_t minimo = 1) {
        const std::int32_t n = i32();
        if (n == -1)
            return 0;
        if (n < 0)
            throw ErroDecodificacao("negative array length");
        if (static_cast<std::size_t>(n) > resta() / minimo)
            throw ErroDecodificacao("array longer than the message");
        return static_cast<std::size_t>(n);
    }

private:
    std::span<const std::uint8_t> m_b;
    std::size_t m_pos = 0;
};

template <typename T> std::string numeroTexto(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A whole number with blanks around it and an optional '+'; nothing when the
// text is not one or does not fit T.
template <typename T> std::optional<T> lerInteiro(const std::string& t) {
    T v{};
    const char* ini = t.data();
    const char* fim = t.data() + t.size();
    while (ini < fim && *ini == ' ')
        ++ini;
    while (fim > ini && fim[-1] == ' ')
        --fim;
    if (ini < fim && *ini == '+')
        ++ini;
    auto r = std::from_chars(ini, fim, v);
    if (r.ec != std::errc() || r.ptr != fim || ini == fim)
        return std::nullopt;
    return v;
}

// Upper-case hex digits, two per byte.
std::string hex(std::span<const std::uint8_t> b);

// codec_nos.cpp
NodeId lerNodeIdBin(Leitor& l);
// ExpandedNodeId: `local` is false when it names another server.
NodeId lerExpandedNodeId(Leitor& l, bool* local);
NomeQualificado lerNomeQualificado(Leitor& l);
// A LocalizedText's text (its locale skipped).
std::string lerTextoLocalizado(Leitor& l);

// codec_variantes.cpp
void lerValorDado(Leitor& l, int profundidade, ValorDado* v);

// codec_respostas.cpp
void pularDiagnostico(Leitor& l, int profundidade);
void pularDiagnosticos(Leitor& l);
void pularExtensionObject(Leitor& l);

// endpoints_sessao.cpp
RespostaCriarSessao lerCriarSessao(Leitor& l);
RespostaEndpoints lerEndpoints(Leitor& l);

// codec_pedidos.cpp
void escreverCabecalhoPedido(Escritor& e, const CabecalhoPedido& c);
// codec_chunks.cpp: "XXXF" and a size to be fixed by fecharChunk.
void escreverCabecalhoChunk(Escritor& e, const char* tipo);
Bytes fecharChunk(Escritor& e);

} // namespace korva::opc::interno
