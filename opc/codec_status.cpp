// Status codes as messages show them and as the quality callers see.
#include "codec.h"

#include <cstdio>

namespace korva::opc {

std::string textoStatus(std::uint32_t s) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", s);
    return b;
}

std::int32_t qualidadeDoStatus(std::uint32_t status) {
    switch (status >> 30) {
    case 0:
        return 0xC0;
    case 1:
        return 0x40;
    default:
        return 0x00;
    }
}

} // namespace korva::opc
