// The decoder fed random bytes and mutations of well-formed messages (secured
// OPN headers and endpoint lists among them): every input either decodes or
// throws ErroDecodificacao; nothing else happens.
#include "cabecalho_seguranca.h"
#include "codec.h"
#include "respostas_exemplo.h"

#include <gtest/gtest.h>
#include <random>

using namespace korva::opc;

namespace {

// Mutations a broken peer or a bad link produce: bit flips, changed bytes,
// cut or extended messages, lengths set to extremes, spliced messages.
Bytes mutar(const std::vector<Bytes>& exemplos, std::mt19937& g) {
    Bytes m = exemplos[g() % exemplos.size()];
    const int passos = 1 + int(g() % 4);
    for (int p = 0; p < passos; ++p) {
        switch (g() % 7) {
        case 0:
            if (!m.empty())
                m[g() % m.size()] ^= uint8_t(1u << (g() % 8));
            break;
        case 1:
            if (!m.empty())
                m[g() % m.size()] = uint8_t(g());
            break;
        case 2:
            m.resize(g() % (m.size() + 1));
            break;
        case 3:
            for (int i = int(g() % 16); i > 0; --i)
                m.push_back(uint8_t(g()));
            break;
        case 4:
            if (m.size() >= 4) {
                // an int32 somewhere becomes -1, 0, huge or negative
                const uint32_t v[] = {0xFFFFFFFFu, 0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu};
                const size_t pos = g() % (m.size() - 3);
                const uint32_t x = v[g() % 5];
                for (int i = 0; i < 4; ++i)
                    m[pos + size_t(i)] = uint8_t(x >> (8 * i));
            }
            break;
        case 5: {
            const Bytes& outro = exemplos[g() % exemplos.size()];
            const size_t corte = g() % (m.size() + 1);
            m.resize(corte);
            m.insert(m.end(), outro.begin() + long(g() % (outro.size() + 1)), outro.end());
            break;
        }
        case 6:
            break;
        }
    }
    // Mostly keep the size field consistent, so the body decoder is reached.
    if (m.size() >= 8 && g() % 4 != 0) {
        const uint32_t n = uint32_t(m.size());
        for (int i = 0; i < 4; ++i)
            m[4 + size_t(i)] = uint8_t(n >> (8 * i));
    }
    return m;
}

void alimentar(std::span<const uint8_t> m, int* decodificadas) {
    try {
        lerMensagem(m, 1 << 20);
        ++*decodificadas;
    } catch (const ErroDecodificacao&) {
    }
    // the body decoder alone, from any offset a chunk header could leave
    if (m.size() > 24) {
        try {
            lerResposta(m.subspan(24));
        } catch (const ErroDecodificacao&) {
        }
    }
    // a decrypted secured chunk's padding, with a symmetric and an RSA signature
    for (const auto& [assinatura, extra] : {std::pair<size_t, bool>{32, false}, {256, true}}) {
        try {
            semPreenchimento(m, assinatura, extra);
        } catch (const ErroDecodificacao&) {
        }
    }
}

TEST(CodecOpcFuzz, RandomAndMutatedMessagesNeverCrashTheDecoder) {
    const std::vector<Bytes> exemplos = korva::test::respostasExemplo();
    std::mt19937 g(20261215);
    int decodificadas = 0;
    for (int i = 0; i < 100000; ++i)
        alimentar(mutar(exemplos, g), &decodificadas);
    for (int i = 0; i < 20000; ++i) {
        Bytes m(g() % 200);
        for (auto& b : m)
            b = uint8_t(g());
        if (m.size() >= 4 && g() % 2) {
            const char* tipos[] = {"MSG", "OPN", "ACK", "ERR"};
            const char* t = tipos[g() % 4];
            m[0] = uint8_t(t[0]);
            m[1] = uint8_t(t[1]);
            m[2] = uint8_t(t[2]);
            m[3] = 'F';
        }
        alimentar(m, &decodificadas);
    }
    // The mutations keep enough intact messages for the decoder's deep paths.
    EXPECT_GT(decodificadas, 1000);
}

} // namespace
