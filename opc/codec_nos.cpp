// Node ids: their binary forms (plain and expanded), the qualified and
// localized names beside them, and their text form ("ns=2;s=Linha.Tag").
#include "codec.h"

#include "codec_interno.h"

#include <array>
#include <cctype>
#include <charconv>

namespace korva::opc {

namespace interno {

// Converts node ids between the wire's bytes, the NodeId struct and the "ns=2;i=5" text. The plain
// and the expanded reader each take the form byte and share one decoder for what follows it. A
// Guid id keeps its 16 bytes in wire order in texto and an opaque id its raw bytes, so the text
// functions reorder or base64 them while the writer copies them out as they are. Bad wire bytes
// throw ErroDecodificacao; bad text gives nothing.
NodeId lerCorpoNodeId(Leitor& l, std::uint8_t forma) {
    NodeId id;
    switch (forma) {
    case 0x00:
        id.numero = l.u8();
        break;
    case 0x01:
        id.ns = l.u8();
        id.numero = l.u16();
        break;
    case 0x02:
        id.ns = l.u16();
        id.numero = l.u32();
        break;
    case 0x03:
        id.ns = l.u16();
        id.forma = NodeId::Forma::Texto;
        id.texto = l.textoOuVazio();
        break;
    case 0x04: {
        id.ns = l.u16();
        id.forma = NodeId::Forma::Guid;
        auto g = l.tomar(16);
        id.texto.assign(reinterpret_cast<const char*>(g.data()), g.size());
        break;
    }
    case 0x05:
        id.ns = l.u16();
        id.forma = NodeId::Forma::Opaco;
        id.texto = l.textoOuVazio();
        break;
    default:
        throw ErroDecodificacao("unknown NodeId form");
    }
    return id;
}

// The form byte goes in unmasked: a plain NodeId has no flag bits, so 0x80 or 0x40 here ends as an
// unknown form.
NodeId lerNodeIdBin(Leitor& l) { return lerCorpoNodeId(l, l.u8()); }

NodeId lerExpandedNodeId(Leitor& l, bool* local) {
    const std::uint8_t b = l.u8();
    // The low six bits are the form and the top two announce trailing fields: 0x83 is a string id
    // followed by a namespace URI.
    NodeId id = lerCorpoNodeId(l, b & 0x3F);
    *local = true;
    // The URI precedes the server index on the wire, so these two tests must keep their order.
    if (b & 0x80) {
        l.texto();
        *local = false; // known only by namespace URI: not resolved here
    }
    // The index must be read to move past it, and 0 still means this server: the flag alone does
    // not make the id foreign.
    if (b & 0x40) {
        if (l.u32() != 0)
            *local = false;
    }
    return id;
}

NomeQualificado lerNomeQualificado(Leitor& l) {
    NomeQualificado n;
    n.ns = l.u16();
    n.nome = l.textoOuVazio();
    return n;
}

std::string lerTextoLocalizado(Leitor& l) {
    const std::uint8_t m = l.u8();
    // The locale comes before the text, so it has to be read to reach it; with mask 0x02 the text
    // follows the mask directly.
    if (m & 0x01)
        l.texto();
    return (m & 0x02) ? l.textoOuVazio() : std::string();
}

std::string hex(std::span<const std::uint8_t> b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

} // namespace interno

using namespace interno;

// ---- NodeId text ----

namespace {

const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "g=" text, 8-4-4-4-12 hex digits, in its binary form: Data1..3
// little-endian, Data4 as is.
std::optional<std::string> guidDeTexto(const std::string& valor) {
    std::string h;
    for (char c : valor)
        if (c != '-')
            h += c;
    // 36 characters of which 32 are not dashes leave exactly four dashes, and the pairs read below
    // stay inside h.
    if (h.size() != 32 || valor.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> g{};
    for (int i = 0; i < 16; ++i) {
        unsigned v = 0;
        if (std::from_chars(h.data() + 2 * i, h.data() + 2 * i + 2, v, 16).ec != std::errc())
            return std::nullopt;
        g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
    }
    // A second array is needed because the reordering would otherwise read bytes it had already
    // overwritten; bytes 8 to 15 are right from this copy.
    std::array<std::uint8_t, 16> bin = g;
    // Reverses the first four bytes and swaps the next two pairs: 00112233-4455-6677 becomes 33 22
    // 11 00 55 44 77 66.
    const int ordem[8] = {3, 2, 1, 0, 5, 4, 7, 6};
    for (int i = 0; i < 8; ++i)
        bin[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(ordem[i])];
    return std::string(reinterpret_cast<const char*>(bin.data()), bin.size());
}

// "b=" text: base64, up to its padding.
std::optional<std::string> opacoDeTexto(const std::string& valor) {
    static const std::string alfabeto = kBase64;
    std::string saida;
    unsigned acumulado = 0;
    int bits = 0;
    for (char c : valor) {
        if (c == '=')
            break;
        const std::size_t p = alfabeto.find(c);
        if (p == std::string::npos)
            return std::nullopt;
        acumulado = (acumulado << 6) | static_cast<unsigned>(p);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            saida += static_cast<char>((acumulado >> bits) & 0xFF);
        }
    }
    return saida;
}

} // namespace

std::optional<NodeId> lerNodeId(const std::string& texto) {
    NodeId id;
    std::string resto = texto;
    if (resto.rfind("ns=", 0) == 0) {
        // The first ';' ends the namespace, so later ones belong to the id: "ns=2;s=A;B" has the
        // text "A;B".
        const std::size_t p = resto.find(';');
        if (p == std::string::npos)
            return std::nullopt;
        // Parsing as 16 bits also bounds the value: "ns=70000;i=1" is refused.
        auto ns = lerInteiro<std::uint16_t>(resto.substr(3, p - 3));
        if (!ns)
            return std::nullopt;
        id.ns = *ns;
        resto = resto.substr(p + 1);
    }
    // The size test guards resto[1]. An empty value passes here and is judged by its kind: "s=" is
    // an empty string id, "i=" is refused.
    if (resto.size() < 2 || resto[1] != '=')
        return std::nullopt;
    const std::string valor = resto.substr(2);
    // Stays empty for an unknown kind letter as well as for a malformed Guid or base64, so one
    // test after the switch refuses them together. Numeric ids return early because their value
    // goes to numero.
    std::optional<std::string> corpo;
    switch (resto[0]) {
    case 'i': {
        auto n = lerInteiro<std::uint32_t>(valor);
        if (!n)
            return std::nullopt;
        id.numero = *n;
        return id;
    }
    case 's':
        id.forma = NodeId::Forma::Texto;
        corpo = valor;
        break;
    case 'g':
        id.forma = NodeId::Forma::Guid;
        corpo = guidDeTexto(valor);
        break;
    case 'b':
        id.forma = NodeId::Forma::Opaco;
        corpo = opacoDeTexto(valor);
        break;
    default:
        break;
    }
    if (!corpo)
        return std::nullopt;
    id.texto = std::move(*corpo);
    return id;
}

std::string textoNodeId(const NodeId& id) {
    // Namespace 0 is left out, which lerNodeId reads back as no prefix.
    std::string s = id.ns ? "ns=" + numeroTexto(id.ns) + ";" : std::string();
    switch (id.forma) {
    case NodeId::Forma::Numerico:
        return s + "i=" + numeroTexto(id.numero);
    case NodeId::Forma::Texto:
        return s + "s=" + id.texto;
    case NodeId::Forma::Guid: {
        const auto* b = reinterpret_cast<const std::uint8_t*>(id.texto.data());
        // Must come before the bytes are indexed. The bare "g=" it gives is not accepted back by
        // lerNodeId.
        if (id.texto.size() != 16)
            return s + "g=";
        // Undoes the wire order; the same reversal and swaps as in guidDeTexto are their own
        // inverse.
        const std::uint8_t g[16] = {b[3], b[2], b[1],  b[0],  b[5],  b[4],  b[7],  b[6],
                                    b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
        const std::string h = hex(std::span<const std::uint8_t>(g, 16));
        std::string t = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" +
                        h.substr(16, 4) + "-" + h.substr(20);
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s + "g=" + t;
    }
    case NodeId::Forma::Opaco: {
        const char* alfabeto = kBase64;
        std::string t;
        std::size_t i = 0;
        const auto* b = reinterpret_cast<const std::uint8_t*>(id.texto.data());
        const std::size_t n = id.texto.size();
        // Written as i + 2 < n because n - 2 would wrap for ids shorter than two bytes.
        for (; i + 2 < n; i += 3) {
            const unsigned v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
            t += alfabeto[(v >> 18) & 63];
            t += alfabeto[(v >> 12) & 63];
            t += alfabeto[(v >> 6) & 63];
            t += alfabeto[v & 63];
        }
        // One byte left fills two digits, the second padded with zero bits: 0x41 gives "QQ==".
        if (i + 1 == n) {
            const unsigned v = b[i] << 16;
            t += alfabeto[(v >> 18) & 63];
            t += alfabeto[(v >> 12) & 63];
            t += "==";
        } else if (i + 2 == n) {
            // Two bytes left fill three digits: 0x41 0x42 gives "QUI=".
            const unsigned v = (b[i] << 16) | (b[i + 1] << 8);
            t += alfabeto[(v >> 18) & 63];
            t += alfabeto[(v >> 12) & 63];
            t += alfabeto[(v >> 6) & 63];
            t += "=";
        }
        return s + "b=" + t;
    }
    }
    return s;
}

void Escritor::nodeId(const NodeId& id) {
    switch (id.forma) {
    case NodeId::Forma::Numerico:
        // Picks the shortest form that holds the id, so the tests run from narrowest to widest: ns
        // 0, id 33 is 00 21; ns 2, id 1000 is 01 02 E8 03; ns 300 needs the third form.
        if (id.ns == 0 && id.numero <= 0xFF) {
            u8(0x00);
            u8(static_cast<std::uint8_t>(id.numero));
        } else if (id.ns <= 0xFF && id.numero <= 0xFFFF) {
            u8(0x01);
            u8(static_cast<std::uint8_t>(id.ns));
            u16(static_cast<std::uint16_t>(id.numero));
        } else {
            u8(0x02);
            u16(id.ns);
            u32(id.numero);
        }
        break;
    case NodeId::Forma::Texto:
        u8(0x03);
        u16(id.ns);
        texto(id.texto);
        break;
    case NodeId::Forma::Guid:
        u8(0x04);
        u16(id.ns);
        // A Guid has no length on the wire and the reader takes exactly 16 bytes, so a shorter
        // text is filled with zeros and a longer one cut to keep the next field in place.
        for (std::size_t i = 0; i < 16; ++i)
            u8(i < id.texto.size() ? static_cast<std::uint8_t>(id.texto[i]) : 0);
        break;
    case NodeId::Forma::Opaco:
        u8(0x05);
        u16(id.ns);
        texto(id.texto);
        break;
    }
}

} // namespace korva::opc
