/*
 * Builds what a client presents when it activates a session: a signature over the server's
 * certificate and nonce, and a user identity token. The server's list of token policies decides
 * the policy id and how the password is protected. Whether the server offers the login and how the
 * password would travel are checked before the password file is opened. Working copies of the
 * password are overwritten once they have been passed on.
 */
#include "identidade.h"

#include "transporte.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::opc {

namespace {

constexpr std::size_t kSenhaMaxima = 4096;

[[noreturn]] void falhaSenha(const std::string& texto) {
    throw ErroOpc::recusa(OPC_MOTIVO_SENHA, texto, texto);
}

// The first match in the server's order wins. The pointer goes into `tokens`, so it lasts only as
// long as that list.
const PoliticaToken* acharToken(const std::vector<PoliticaToken>& tokens, std::uint32_t tipo) {
    for (const PoliticaToken& t : tokens)
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

} // namespace

std::string lerSenha(const std::string& arquivo) {
    if (arquivo.empty())
        falhaSenha("no password file set for the user");
    // Not held up by a pipe or a device in its place: those are refused below.
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        falhaSenha("the password file " + arquivo + " cannot be read: " + std::strerror(errno));
    struct stat st {};
    std::string erro;
    // fstat looks at the open descriptor, so the checks and the reading below concern the same
    // file even if the path is replaced meanwhile. A failed check only fills `erro`, and one place
    // closes the descriptor before the throw.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        erro = "the password file " + arquivo + " is not a file";
    else if (st.st_uid != ::geteuid())
        erro = "the password file " + arquivo +
               " belongs to another user: it must be the service user's";
    else if ((st.st_mode & 077) != 0) {
        // One group or other bit is enough to get here: 0640 & 077 is 040, while 0600 gives 0 and
        // passes.
        char modo[8];
        std::snprintf(modo, sizeof modo, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        erro = "the password file " + arquivo + " may be read by others (mode " + modo +
               "): chmod 600 " + arquivo;
    } else if (st.st_size > static_cast<off_t>(kSenhaMaxima))
        erro = "the password file " + arquivo + " is too long for a password";
    if (!erro.empty()) {
        ::close(fd);
        falhaSenha(erro);
    }
    // Given its full size at once, so it does not reallocate and leave a copy of the password in
    // freed memory. When all 4096 bytes are filled, read is asked for 0 bytes, returns 0 and ends
    // the loop.
    std::string texto(kSenhaMaxima, '\0');
    std::size_t lidos = 0;
    for (;;) {
        const ssize_t n = ::read(fd, texto.data() + lidos, texto.size() - lidos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lidos += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The password ends at the first CR or LF: abc, CR, LF, xyz gives abc. Spaces are kept.
    std::size_t fim = 0;
    while (fim < lidos && texto[fim] != '\n' && texto[fim] != '\r')
        ++fim;
    std::string senha(texto.data(), fim);
    // Wiped before the check below can throw. The returned copy is the caller's to wipe.
    cripto::apagar(texto);
    if (senha.empty())
        falhaSenha("the password file " + arquivo + " holds no password");
    return senha;
}

DadosAssinatura assinaturaCliente(const SegurancaCanal& s, const Bytes& certificadoServidor,
                                  const Bytes& nonceServidor) {
    if (!s.protegido())
        return {};
    // The server verifies over its certificate followed by its nonce, so this order is fixed.
    Bytes dados = certificadoServidor;
    dados.insert(dados.end(), nonceServidor.begin(), nonceServidor.end());
    return DadosAssinatura{kAlgoritmoAssinaturaRsaSha256, s.propria()->chave->assinar(dados)};
}

TokenIdentidade tokenIdentidade(const std::vector<PoliticaToken>& tokens,
                                const std::string& usuario, const std::string& arquivoSenha,
                                const Politica& politicaEndpoint, ModoSeguranca modoCanal,
                                const cripto::Certificado* certificadoServidor,
                                const Bytes& nonceServidor) {
    TokenIdentidade t;
    if (usuario.empty()) {
        const PoliticaToken* p = acharToken(tokens, 0);
        // A server that lists no policies at all still takes node-opcua's default.
        t.politica = p ? p->id : tokens.empty() ? std::string("anonymous") : std::string();
        // Only an empty list gets the default name; a list without an anonymous entry is a
        // refusal.
        if (!p && !tokens.empty())
            throw ErroOpc::recusa(OPC_MOTIVO_LOGIN_NAO_OFERECIDO, "anonymous",
                                  "the server's endpoint offers no anonymous login");
        return t;
    }
    const PoliticaToken* p = acharToken(tokens, 1);
    if (!p)
        throw ErroOpc::recusa(OPC_MOTIVO_LOGIN_NAO_OFERECIDO, "user",
                              "the server's endpoint offers no user name login");
    t.politica = p->id;
    t.usuario = usuario;
    // A token policy without a URI of its own takes the endpoint's security policy.
    const Politica* protecao =
        p->politicaUri.empty() ? &politicaEndpoint : politicaPorUri(p->politicaUri);
    if (!protecao)
        throw ErroOpc::recusa(OPC_MOTIVO_SENHA_DESPROTEGIDA, p->politicaUri,
                              "the server protects passwords with " + p->politicaUri +
                                  ", a policy this library does not speak");
    if (protecao->nenhuma()) {
        // The password as it is: only where the channel encrypts it.
        if (modoCanal != ModoSeguranca::AssinarCifrar)
            throw ErroOpc::recusa(OPC_MOTIVO_SENHA_DESPROTEGIDA, "",
                                  "the server would take the password in the clear on a channel "
                                  "that does not encrypt: use mode SignAndEncrypt");
        std::string senha = lerSenha(arquivoSenha);
        t.senha.assign(senha.begin(), senha.end());
        cripto::apagar(senha);
        return t;
    }
    if (!certificadoServidor || !certificadoServidor->chave)
        throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_INVALIDO, "no server certificate",
                              "the server gave no certificate to encrypt the password with");
    // uint32 length, the password, the server's nonce; then RSA-OAEP.
    std::string senha = lerSenha(arquivoSenha);
    Escritor e;
    // The length counts the password and the nonce but not itself: 8 bytes of password and a
    // 32-byte nonce give 40, in a plain text of 44 bytes.
    e.u32(static_cast<std::uint32_t>(senha.size() + nonceServidor.size()));
    e.bruto(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(senha.data()),
                                          senha.size()));
    e.bruto(nonceServidor);
    cripto::apagar(senha);
    t.senha = certificadoServidor->chave->cifrarOaep(e.dados());
    // The writer's buffer still holds the password in the clear, so it is wiped as soon as the
    // encrypted form exists.
    cripto::apagar(e.dados());
    t.algoritmo = kAlgoritmoCifraRsaOaep;
    return t;
}

} // namespace korva::opc
