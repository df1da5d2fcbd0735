#pragma once
// Well-formed server messages, as a node-opcua server sends them, to start
// the decoder tests and the mutations of the fuzz test from.
#include "codec.h"

#include <vector>

namespace korva::test {

std::vector<korva::opc::Bytes> respostasExemplo();

// One MSG chunk around a service response body.
korva::opc::Bytes chunkMsg(const korva::opc::Bytes& corpo, uint32_t pedido = 7);

} // namespace korva::test
