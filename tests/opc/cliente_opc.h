/*
 * Ties an OPC connection to a C++ scope: construction connects and adds the group, the item calls
 * reuse that handle and group, and destruction disconnects. A failed connect throws nothing, so
 * tests check that handle is above 0 first.
 */
#pragma once
// A connection of the OPC client library as the tests use it: connected with
// one group, items by name, values as text.
#include "korva_opc.h"

#include <QByteArray>
#include <cstring>
#include <string>

namespace korva::test {

struct ConexaoTeste {
    int32_t handle = -1;
    int32_t grupo = 0;
    explicit ConexaoTeste(const QByteArray& url) {
        handle = ConnectOPC("", url.constData(), -1);
        if (handle > 0) {
            int32_t taxa = 0;
            float banda = 0;
            grupo = AddOPCGroup(handle, "", &taxa, &banda);
        }
    }
    // A copy would hold the same handle, and the two destructors would disconnect it twice.
    ConexaoTeste(const ConexaoTeste&) = delete;
    ConexaoTeste& operator=(const ConexaoTeste&) = delete;
    ~ConexaoTeste() {
        if (handle > 0)
            DisconnectOPC(handle);
    }
    int32_t item(const char* nome) const { return AddOPCItem(handle, grupo, nome); }
    std::string ler(int32_t item, int32_t* resultado = nullptr,
                    int32_t* qualidade = nullptr) const {
        OpcVariant v{};
        OpcFileTime t = 0;
        // Stays -1 if the read sets no quality.
        int32_t q = -1;
        const int32_t r = ReadOPCItem(handle, grupo, item, &v, &t, &q);
        if (resultado)
            *resultado = r;
        if (qualidade)
            *qualidade = q;
        return v.texto;
    }
    int32_t escrever(int32_t item, const char* texto) const {
        OpcVariant v{};
        // The zeroed variant and the byte held back keep a text that is too long terminated,
        // though cut.
        std::strncpy(v.texto, texto, sizeof v.texto - 1);
        return WriteOPCItem(handle, grupo, item, &v, 0);
    }
};

} // namespace korva::test
