// Variants and data values: the text of a value read from the wire (bounded
// in nesting and length), and a value's wire form from its text.
#include "codec.h"

#include "codec_interno.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace korva::opc {

namespace interno {

namespace {

// Turns wire values into text and text into wire values. Reading starts at lerValorDado, which
// calls lerVariante, which calls lerEscalar for each element; lerEscalar may call the first two
// again for nested values, one level deeper each time, until kProfundidadeMaxima stops it. Text
// that is cut short has still been read in full, so the reader stays in step with the message.
// Writing starts at varianteDeTexto, which picks a parser by type and gives nothing when the text
// does not fit.
std::string textoFlutuante(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    return numeroTexto(v);
}

void anexarLimitado(std::string& destino, const std::string& parte) {
    // The test keeps the subtraction from wrapping. With 4090 characters present, the first six of
    // the next part are added.
    if (destino.size() < kTextoValorMax)
        destino.append(parte, 0, kTextoValorMax - destino.size());
}

// A String or XmlElement, cut at the length handed to callers.
std::string textoLimitado(Leitor& l) {
    // Read whole and cut afterwards, so that the reader ends up past the string.
    std::string s = l.textoOuVazio();
    if (s.size() > kTextoValorMax)
        s.resize(kTextoValorMax);
    return s;
}

// A ByteString as hex digits, cut at the length handed to callers.
std::string byteStringHex(Leitor& l) {
    const std::int32_t n = l.i32();
    if (n < -1)
        throw ErroDecodificacao("negative ByteString length");
    // Null (-1) and zero length both give an empty text.
    if (n <= 0)
        return std::string();
    auto b = l.tomar(static_cast<std::size_t>(n));
    // Two digits per byte, so at most 2048 bytes are shown; tomar has already stepped over the
    // full n.
    return hex(b.first(std::min<std::size_t>(b.size(), kTextoValorMax / 2)));
}

} // namespace

// One scalar of a Variant; its text, or for a NodeId the id as well.
std::string lerEscalar(Leitor& l, std::uint8_t tipo, int profundidade, NodeId* comoNodeId);

std::string lerVariante(Leitor& l, int profundidade, std::uint8_t* tipoLido, NodeId* comoNodeId) {
    if (profundidade > kProfundidadeMaxima)
        throw ErroDecodificacao("variant nested too deep");
    const std::uint8_t m = l.u8();
    // The low six bits are the type, 0x80 marks an array and 0x40 its dimensions.
    const std::uint8_t tipo = m & 0x3F;
    if (tipoLido)
        *tipoLido = tipo;
    // Checked here because an empty array never reaches lerEscalar, whose default would refuse the
    // type.
    if (tipo > 25)
        throw ErroDecodificacao("unknown variant type");
    if (tipo == 0) {
        if (m & 0xC0)
            throw ErroDecodificacao("array of nothing");
        return std::string();
    }
    std::string texto;
    if (m & 0x80) {
        const std::size_t n = l.contagem();
        // Goes on after the text is full, since the remaining elements must still be consumed. The
        // numbers 1, 2 and 3 give "1;2;3".
        for (std::size_t i = 0; i < n; ++i) {
            if (i)
                anexarLimitado(texto, ";");
            anexarLimitado(texto, lerEscalar(l, tipo, profundidade, nullptr));
        }
        if (m & 0x40) {
            // Dimensions follow the elements and are dropped, so a 2 by 2 matrix reads as a flat
            // list of four.
            const std::size_t d = l.contagem(4);
            for (std::size_t i = 0; i < d; ++i)
                l.i32();
        }
    } else {
        if (m & 0x40)
            throw ErroDecodificacao("dimensions without an array");
        texto = lerEscalar(l, tipo, profundidade, comoNodeId);
    }
    return texto;
}

std::string lerEscalar(Leitor& l, std::uint8_t tipo, int profundidade, NodeId* comoNodeId) {
    switch (tipo) {
    case 1:
        return l.u8() ? "1" : "0";
    case 2:
        // The signed cast is what makes 0xFF read as -1 instead of 255.
        return numeroTexto(static_cast<std::int8_t>(l.u8()));
    case 3:
        return numeroTexto(l.u8());
    case 4:
        return numeroTexto(static_cast<std::int16_t>(l.u16()));
    case 5:
        return numeroTexto(l.u16());
    case 6:
        return numeroTexto(l.i32());
    case 7:
        return numeroTexto(l.u32());
    case 8:
        return numeroTexto(l.i64());
    case 9:
        return numeroTexto(l.u64());
    case 10:
        // Widened to double before formatting, so the digits are the double's: a float 0.1 reads
        // "0.10000000149011612".
        return textoFlutuante(static_cast<double>(l.f32()));
    case 11:
        return textoFlutuante(l.f64());
    case 12:
    case 16:
        return textoLimitado(l);
    case 13:
        return numeroTexto(l.i64());
    case 14:
        // Plain hex in wire order, without the dashes and reordering that textoNodeId applies.
        return hex(l.tomar(16));
    case 15:
        return byteStringHex(l);
    case 17: {
        NodeId id = lerNodeIdBin(l);
        if (comoNodeId)
            *comoNodeId = id;
        return textoNodeId(id);
    }
    case 18: {
        bool local = true;
        return textoNodeId(lerExpandedNodeId(l, &local));
    }
    case 19:
        return numeroTexto(l.u32());
    case 20:
        return lerNomeQualificado(l).nome;
    case 21:
        return lerTextoLocalizado(l);
    case 22:
        pularExtensionObject(l);
        return std::string();
    case 23: {
        ValorDado v;
        // The inner value's status and times are dropped; its text stands for it. The deeper level
        // passed on is what lets the nesting limit take effect.
        lerValorDado(l, profundidade + 1, &v);
        return v.valor.texto;
    }
    case 24:
        return lerVariante(l, profundidade + 1, nullptr, nullptr);
    case 25:
        pularDiagnostico(l, profundidade + 1);
        return std::string();
    default:
        throw ErroDecodificacao("unknown variant type");
    }
}

void lerValorDado(Leitor& l, int profundidade, ValorDado* v) {
    if (profundidade > kProfundidadeMaxima)
        throw ErroDecodificacao("data value nested too deep");
    // Each mask bit announces one field. A field whose bit is off leaves *v untouched, so defaults
    // are whatever the caller's object holds.
    const std::uint8_t m = l.u8();
    if (m & 0x01) {
        NodeId id;
        bool eNodeId = false;
        std::uint8_t tipo = 0;
        v->valor.texto = lerVariante(l, profundidade, &tipo, &id);
        v->valor.tipo = tipo;
        eNodeId = tipo == 17;
        if (eNodeId)
            v->valorNodeId = id;
    }
    if (m & 0x02)
        v->status = l.u32();
    if (m & 0x04)
        v->horarioFonte = l.i64();
    // Out of numeric order on purpose: each timestamp is followed by its own 16-bit fraction, so
    // 0x10 is read before 0x08.
    if (m & 0x10)
        l.u16();
    if (m & 0x08)
        v->horarioServidor = l.i64();
    if (m & 0x20)
        l.u16();
}

namespace {

std::optional<double> lerDouble(const std::string& t) {
    std::string s = t;
    // from_chars takes just a point as the decimal mark, so "3,5" becomes 3.5. "1,234.5" ends up
    // with two points and is refused by the end test below.
    for (char& c : s)
        if (c == ',')
            c = '.';
    const char* ini = s.c_str();
    while (*ini == ' ')
        ++ini;
    std::string limpo(ini);
    while (!limpo.empty() && limpo.back() == ' ')
        limpo.pop_back();
    if (limpo.empty())
        return std::nullopt;
    double v = 0;
    auto r = std::from_chars(limpo.data(), limpo.data() + limpo.size(), v);
    // The number must use up the text: "12 bar" is refused, not read as 12.
    if (r.ec != std::errc() || r.ptr != limpo.data() + limpo.size())
        return std::nullopt;
    return v;
}

template <typename T> std::optional<T> inteiroNaFaixa(const std::string& texto) {
    // Accepts "1", "-3" and also "1.0" (a whole number written as a real).
    if (auto v = lerInteiro<std::int64_t>(texto)) {
        // Compared in 64 bits before narrowing, so 300 for an 8-bit unsigned is refused instead of
        // becoming 44.
        if (*v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            *v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(*v);
    }
    if (auto d = lerDouble(texto)) {
        // The top bound is 2^digits, excluded: T's maximum as a double may
        // round up to it (2^63 for 64 bits), and converting that is undefined.
        if (std::floor(*d) != *d || *d < static_cast<double>(std::numeric_limits<T>::min()) ||
            *d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
            return std::nullopt;
        return static_cast<T>(*d);
    }
    return std::nullopt;
}

// The Variant `e` (its type byte written) completed with `texto` as a T,
// little-endian; nothing when the text is not a T.
template <typename T> std::optional<Bytes> inteiroVariante(Escritor e, const std::string& texto) {
    const std::optional<T> v = inteiroNaFaixa<T>(texto);
    if (!v)
        return std::nullopt;
    // Made unsigned so that the shifts give the two's complement bytes: -2 in 16 bits is 0xFFFE,
    // sent as FE FF.
    const auto u = static_cast<std::make_unsigned_t<T>>(*v);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        e.u8(static_cast<std::uint8_t>(u >> (8 * i)));
    return std::move(e.dados());
}

// "true"/"false" in any case and with blanks anywhere, or a whole number
// (non-zero is true).
std::optional<bool> booleanoDeTexto(const std::string& texto) {
    std::string t;
    for (char c : texto)
        if (c != ' ')
            t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    // Uses the text with its blanks, so "1 0" is refused instead of being read as 10.
    if (auto n = inteiroNaFaixa<std::int64_t>(texto))
        return *n != 0;
    return std::nullopt;
}

} // namespace

} // namespace interno

using namespace interno;

// ---- Values from text ----

std::optional<Bytes> varianteDeTexto(std::uint8_t tipo, const std::string& texto) {
    Escritor e;
    // Written with no array flags, so the result is a scalar, in the layout lerVariante reads.
    e.u8(tipo);
    switch (tipo) {
    case 1: {
        const std::optional<bool> b = booleanoDeTexto(texto);
        if (!b)
            return std::nullopt;
        e.u8(*b ? 1 : 0);
        break;
    }
    case 2:
        return inteiroVariante<std::int8_t>(std::move(e), texto);
    case 3:
        return inteiroVariante<std::uint8_t>(std::move(e), texto);
    case 4:
        return inteiroVariante<std::int16_t>(std::move(e), texto);
    case 5:
        return inteiroVariante<std::uint16_t>(std::move(e), texto);
    case 6:
        return inteiroVariante<std::int32_t>(std::move(e), texto);
    case 7:
        return inteiroVariante<std::uint32_t>(std::move(e), texto);
    case 8: {
        // Parsed directly as a whole number, so "1.0", which the narrower types accept, gives
        // nothing here.
        auto v = lerInteiro<std::int64_t>(texto);
        if (!v)
            return std::nullopt;
        e.i64(*v);
        break;
    }
    case 9: {
        // inteiroNaFaixa works through a signed 64-bit value and could not carry the upper half of
        // this range, such as 18446744073709551615.
        auto v = lerInteiro<std::uint64_t>(texto);
        if (!v)
            return std::nullopt;
        // The cast keeps the bits, and i64 writes those same eight bytes.
        e.i64(static_cast<std::int64_t>(*v));
        break;
    }
    case 10: {
        auto v = lerDouble(texto);
        // The range is tested before the cast, because converting a double too large for a float
        // is undefined: 1e39 is refused.
        if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max()))
            return std::nullopt;
        e.u32(std::bit_cast<std::uint32_t>(static_cast<float>(*v)));
        break;
    }
    case 11: {
        auto v = lerDouble(texto);
        if (!v)
            return std::nullopt;
        e.f64(*v);
        break;
    }
    case 12:
        e.texto(texto);
        break;
    default:
        // Types without a parser here give nothing, and the type byte already written is discarded
        // with the writer.
        return std::nullopt;
    }
    return std::move(e.dados());
}

} // namespace korva::opc
