/*
 * Builds by hand the encoded server messages that the decoder tests check and mutate. Each block
 * of respostasExemplo() writes one message into its own Escritor, for service answers through
 * cabecalhoResposta, and then frames it: chunkMsg adds the channel and sequence numbers and calls
 * envolver, while ACK, ERR and OPN go straight to envolver because their layouts differ. Fields
 * must be written in wire order, and a count must equal the elements after it, or the decoder
 * misreads the rest. Callers pick messages by index, so their order in the returned vector
 * matters.
 */
#include "respostas_exemplo.h"

#include <functional>
#include <string>
#include <vector>

using namespace korva::opc;

namespace korva::test {

namespace {

// Writes the start common to the service answers, so it comes right before the answer's own
// fields. A resultado of 0 means success. The time is a constant, which keeps the bytes the same
// on each run.
void cabecalhoResposta(Escritor& e, uint32_t tipo, uint32_t resultado = 0) {
    e.tipoServico(tipo);
    e.i64(133000000000000000LL);
    e.u32(1);
    e.u32(resultado);
    e.u8(0);  // diagnostics
    e.i32(0); // string table
    // An empty additional header: a null type id, then an encoding byte of 0 for no body.
    e.nodeId(NodeId{});
    e.u8(0);
}

Bytes envolver(const char* tipo, std::span<const uint8_t> resto) {
    Escritor e;
    for (int i = 0; i < 3; ++i)
        e.u8(uint8_t(tipo[i]));
    e.u8('F');
    // The size counts the 8 header bytes too: the ACK body of 5 * 4 = 20 bytes gives 28.
    e.u32(uint32_t(8 + resto.size()));
    e.bruto(resto);
    return std::move(e.dados());
}

// An EndpointDescription: the server's application, certificate, mode,
// policy and user token policies {id, type, policy URI}.
struct Token {
    const char* id;
    uint32_t tipo;
    // An empty text means no policy of its own and is written as a null string. endpoint
    // dereferences it, so it cannot be nullptr.
    const char* politica;
};
void endpoint(Escritor& e, const char* uriServidor, const std::vector<std::string>& urlsDescoberta,
              const Bytes& certificado, uint32_t modo, const char* politica,
              const std::vector<Token>& tokens, uint8_t nivel) {
    e.texto("opc.tcp://127.0.0.1:4840");
    e.texto(uriServidor);
    e.texto("urn:sim:product");
    // Mask of the application name: 0x02 is a text with no locale, so a single string follows.
    e.u8(0x02);
    e.texto("Sim");
    e.u32(0);
    e.textoNulo();
    e.textoNulo();
    e.i32(int32_t(urlsDescoberta.size()));
    for (const std::string& u : urlsDescoberta)
        e.texto(u);
    if (certificado.empty())
        e.textoNulo();
    else
        e.bytes(certificado);
    e.u32(modo);
    e.texto(politica);
    e.i32(int32_t(tokens.size()));
    for (const Token& t : tokens) {
        e.texto(t.id);
        e.u32(t.tipo);
        e.textoNulo();
        e.textoNulo();
        if (*t.politica)
            e.texto(t.politica);
        else
            e.textoNulo();
    }
    e.texto("http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
    e.u8(nivel);
}

// The mask, 0x0D, announces a value, a source time and a server time, but no status. valor writes
// just the payload that follows the type byte. The two times are one tick apart, so a test can
// tell which one was read.
void dataValue(Escritor& e, uint8_t tipo, const std::function<void(Escritor&)>& valor) {
    e.u8(0x01 | 0x04 | 0x08);
    e.u8(tipo);
    valor(e);
    e.i64(133000000000000000LL);
    e.i64(133000000000000001LL);
}

} // namespace

// The four numbers take 16 bytes, so with the 8 from envolver the body starts at offset 24.
Bytes chunkMsg(const Bytes& corpo, uint32_t pedido) {
    Escritor e;
    e.u32(1);
    e.u32(1);
    e.u32(2);
    e.u32(pedido);
    e.bruto(corpo);
    return envolver("MSG", e.dados());
}

std::vector<Bytes> respostasExemplo() {
    std::vector<Bytes> r;
    {
        Escritor e;
        // Protocol version, receive and send buffer sizes, then the limits on message size and
        // chunk count, where 0 means no limit.
        for (uint32_t v : {0u, 65535u, 65535u, 0u, 0u})
            e.u32(v);
        r.push_back(envolver("ACK", e.dados()));
    }
    {
        Escritor e;
        e.u32(0x80070000u);
        e.texto("decoding error");
        r.push_back(envolver("ERR", e.dados()));
    }
    {
        Escritor e;
        // An OPN has its policy, certificate and thumbprint where a MSG has its token, so chunkMsg
        // does not fit. Under None the last two are null.
        e.u32(5);
        e.texto("http://opcfoundation.org/UA/SecurityPolicy#None");
        e.textoNulo();
        e.textoNulo();
        e.u32(1);
        e.u32(1);
        cabecalhoResposta(e, AbrirCanalResposta);
        e.u32(0);
        e.u32(5);
        e.u32(9);
        e.i64(133000000000000000LL);
        e.u32(2500);
        e.textoNulo();
        r.push_back(envolver("OPN", e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, CriarSessaoResposta);
        e.nodeId(nodeNumerico(1234, 1));
        NodeId token;
        token.ns = 1;
        token.forma = NodeId::Forma::Opaco;
        token.texto = std::string(32, '\x5a');
        e.nodeId(token);
        e.f64(60000);
        e.texto(std::string(32, 'n'));
        e.textoNulo();
        e.i32(1); // one endpoint
        endpoint(e, "urn:sim", {"opc.tcp://127.0.0.1:4840"}, Bytes(), 1,
                 "http://opcfoundation.org/UA/SecurityPolicy#None",
                 {{"anonymous", 0, ""}, {"username_basic", 1, ""}}, 0);
        e.i32(0);
        e.textoNulo();
        e.textoNulo();
        e.u32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, AtivarSessaoResposta);
        e.texto(std::string(32, 'x'));
        e.i32(0);
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, BrowseResposta);
        e.i32(1);
        e.u32(0);
        e.texto("cont1");
        e.i32(3);
        for (int i = 0; i < 3; ++i) {
            e.nodeId(nodeNumerico(47));
            e.u8(1);
            NodeId n;
            n.ns = 1;
            n.forma = NodeId::Forma::Texto;
            n.texto = "Linha4.Data[" + std::to_string(i) + "]";
            e.nodeId(n);
            e.nomeQualificado({1, "Data[" + std::to_string(i) + "]"});
            e.u8(0x03);
            e.texto("pt-BR");
            e.texto("Data");
            e.u32(i == 0 ? 1 : 2);
            e.nodeId(nodeNumerico(63));
        }
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, TraduzirResposta);
        e.i32(1);
        e.u32(0);
        e.i32(1);
        // 0x83 is 0x80, namespace URI present, plus 0x03, a string identifier; that is why the URI
        // is written after the text.
        e.u8(0x83); // expanded with namespace URI
        e.u16(0);
        e.texto("Linha4.DTR");
        e.texto("urn:sim");
        e.u32(0xFFFFFFFFu);
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, LeituraResposta);
        e.i32(9);
        dataValue(e, 1, [](Escritor& x) { x.u8(1); });
        dataValue(e, 3, [](Escritor& x) { x.u8(49); });
        dataValue(e, 4, [](Escritor& x) { x.u16(0xFFFF); });
        dataValue(e, 10, [](Escritor& x) { x.u32(0x40A00000u); });
        dataValue(e, 11, [](Escritor& x) { x.f64(21.35); });
        dataValue(e, 12, [](Escritor& x) { x.texto("texto"); });
        dataValue(e, 17, [](Escritor& x) { x.nodeId(nodeNumerico(4)); });
        // 0x80 marks an array, here of type 6, Int32. The first 3 is its length and the next three
        // numbers are its elements.
        dataValue(e, 0x80 | 6, [](Escritor& x) {
            x.i32(3);
            x.i32(1);
            x.i32(2);
            x.i32(3);
        });
        // The ninth value is a status alone: mask 0x02, with no value or times.
        e.u8(0x02);
        e.u32(0x80340000u);
        e.i32(1);
        e.u8(0x21); // diagnostic with symbolic id and inner status
        e.i32(5);
        e.u32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, EscritaResposta);
        e.i32(2);
        e.u32(0);
        e.u32(kBadTypeMismatch);
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, ServiceFault, 0x80250000u);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, CriarAssinaturaResposta);
        e.u32(11);
        e.f64(50.0);
        e.u32(1200);
        e.u32(20);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        Escritor e;
        cabecalhoResposta(e, CriarItensMonitoradosResposta);
        e.i32(1);
        e.u32(0);
        e.u32(3);
        e.f64(50.0);
        e.u32(1);
        e.nodeId(NodeId{});
        e.u8(0);
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        // A notification message: two changes, the subscription's status,
        // an event list the client did not ask for.
        Escritor e;
        cabecalhoResposta(e, PublicarResposta);
        e.u32(11);
        e.i32(1);
        e.u32(4);
        e.u8(0);
        e.u32(4);
        e.i64(133000000000000000LL);
        e.i32(3);
        // The changes are written apart first because a notification travels as a byte string,
        // whose length goes ahead of it. That length also lets a reader step over a type it does
        // not handle.
        Escritor mudancas;
        mudancas.i32(2);
        mudancas.u32(2);
        dataValue(mudancas, 4, [](Escritor& x) { x.u16(1); });
        mudancas.u32(5);
        dataValue(mudancas, 1, [](Escritor& x) { x.u8(0); });
        mudancas.i32(0);
        e.tipoServico(NotificacaoMudanca);
        e.u8(0x01);
        e.bytes(mudancas.dados());
        Escritor estado;
        estado.u32(0x800A0000u);
        estado.u8(0);
        e.tipoServico(NotificacaoEstado);
        e.u8(0x01);
        e.bytes(estado.dados());
        // The 4 is the body's length in bytes: one int32 holding a count of 0 events.
        e.tipoServico(916);
        e.u8(0x01);
        e.i32(4);
        e.i32(0);
        e.i32(1);
        e.u32(0x807A0000u); // acknowledgement of an unknown sequence number
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        // A keep-alive: no notifications.
        Escritor e;
        cabecalhoResposta(e, PublicarResposta);
        e.u32(11);
        e.i32(0);
        e.u8(0);
        // A keep-alive carries the next sequence number to be used, 5 after the 4 above, without
        // using it up.
        e.u32(5);
        e.i64(133000000000000000LL);
        e.i32(0);
        e.i32(0);
        e.i32(0);
        r.push_back(chunkMsg(e.dados()));
    }
    {
        // An OPN under Basic256Sha256: certificate, thumbprint, then what
        // only the channel's keys open.
        Escritor e;
        e.u32(5);
        e.texto("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
        e.bytes(Bytes(120, 0x30));
        e.bytes(Bytes(20, 0xAB));
        // 256 bytes is the size of one RSA-2048 block. These simply count from 0 to 255 and are no
        // real ciphertext, so only the clear header before them has meaning.
        for (int i = 0; i < 256; ++i)
            e.u8(uint8_t(i));
        r.push_back(envolver("OPN", e.dados()));
    }
    {
        // GetEndpoints: None with anonymous, and Basic256Sha256/SignAndEncrypt
        // with a user name whose password the token policy protects.
        Escritor e;
        cabecalhoResposta(e, ObterEndpointsResposta);
        e.i32(2);
        endpoint(e, "urn:sim:asuan", {}, Bytes(64, 0x40), 1,
                 "http://opcfoundation.org/UA/SecurityPolicy#None", {{"anonymous", 0, ""}}, 0);
        // The user name token names Aes128_Sha256_RsaOaep while the endpoint uses Basic256Sha256:
        // the token's own policy governs the password, not the channel's.
        endpoint(e, "urn:sim:asuan", {}, Bytes(64, 0x41), 3,
                 "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
                 {{"anonymous", 0, ""},
                  {"username_basic256", 1,
                   "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep"}},
                 10);
        r.push_back(chunkMsg(e.dados()));
    }
    return r;
}

} // namespace korva::test
