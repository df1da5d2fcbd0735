// The writer's little-endian primitives and the wire's clock.
#include "codec.h"

#include <bit>

namespace korva::opc {

// Appends values to the message buffer low byte first, using shifts so the result does not depend
// on the machine's byte order. Wider numbers go through u32, and strings and byte blocks follow a
// 32-bit length. corrigirU32 overwrites four bytes already written.
void Escritor::u16(std::uint16_t v) {
    m_b.push_back(static_cast<std::uint8_t>(v));
    m_b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Escritor::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Escritor::i64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(u));
    u32(static_cast<std::uint32_t>(u >> 32));
}

void Escritor::f64(double v) { i64(std::bit_cast<std::int64_t>(v)); }

void Escritor::texto(const std::string& v) {
    i32(static_cast<std::int32_t>(v.size()));
    m_b.insert(m_b.end(), v.begin(), v.end());
}

void Escritor::bytes(std::span<const std::uint8_t> v) {
    i32(static_cast<std::int32_t>(v.size()));
    bruto(v);
}

void Escritor::tipoServico(std::uint32_t id) {
    // A node id in its four-byte form, namespace 0, so a service id must fit 16 bits.
    u8(0x01);
    u8(0x00);
    u16(static_cast<std::uint16_t>(id));
}

void Escritor::nomeQualificado(const NomeQualificado& n) {
    u16(n.ns);
    texto(n.nome);
}

void Escritor::corrigirU32(std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_b.at(pos + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}


std::int64_t ticksDeUnixMs(std::int64_t ms) {
    // The wire counts 100 ns ticks from 1601: the offset is in milliseconds and is added before
    // scaling, so Unix time 0 gives 116444736000000000.
    return (ms + 11644473600000LL) * 10000LL;
}

} // namespace korva::opc
