/*
 * Keeps the station's own identity and decides whether a server's certificate is accepted, both
 * from files under one folder. propria() serves one cached identity per folder; on a miss it reads
 * the key and certificate, making the pair first if neither exists, and checks them against each
 * other. verificarServidor() bypasses that cache and looks at the trust folder as it is at the
 * moment of the call. Refusals leave as ErroOpc with a motive, and files are written through
 * gravar() so that they appear whole.
 */
#include "pki.h"

#include "transporte.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::opc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNomeProprio = "korva_producao";
constexpr int kBitsProprios = 2048;
constexpr auto kValidadePropria = std::chrono::hours(24 * 3650); // ten years
constexpr std::uintmax_t kCertificadoMaximo = 64 * 1024;

// Guards g_proprias, and is held while an identity is loaded or generated, so threads asking at
// the same time wait for one result instead of each making a key.
std::mutex g_mutex;
std::map<std::string, std::shared_ptr<const IdentidadePropria>> g_proprias;

[[noreturn]] void falhaPki(const std::string& texto) {
    throw ErroOpc::recusa(OPC_MOTIVO_PKI, texto, texto);
}

std::string hex(const Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::uint8_t x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

// Gives an empty string when the size cannot be read or exceeds the limit; the size is checked
// first so that an oversized file is not loaded into memory.
std::string lerArquivo(const fs::path& p, std::uintmax_t maximo) {
    std::error_code ec;
    const std::uintmax_t n = fs::file_size(p, ec);
    if (ec || n > maximo)
        return std::string();
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void criarPasta(const fs::path& p, fs::perms modo) {
    std::error_code ec;
    // create_directories is true only when it made the folder, so the mode is applied to a new
    // folder and one set up by the operator keeps its own. Parents made on the way do not get
    // `modo`.
    if (fs::create_directories(p, ec))
        fs::permissions(p, modo, ec);
    if (!fs::is_directory(p))
        falhaPki("cannot create the folder " + p.string() + ": " + ec.message());
}

// Writes `dados` to `destino` through a new file of mode `modo` renamed over
// it, so a reader never sees half a file and the mode holds from the start.
void gravar(const fs::path& destino, std::string_view dados, mode_t modo) {
    const std::string temp = destino.string() + ".novo";
    ::unlink(temp.c_str());
    // O_EXCL refuses an existing name, which is why a leftover temporary file is unlinked first.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
    if (fd < 0)
        falhaPki("cannot write " + temp + ": " + std::strerror(errno));
    // The umask may have removed bits from the mode given to open: with umask 077, 0644 would
    // arrive as 0600. fchmod sets the exact mode.
    bool ok = ::fchmod(fd, modo) == 0;
    // write may take only part of the data, so the loop goes on from what was done; an interrupted
    // call is repeated, and a result of zero counts as a failure.
    for (std::size_t feito = 0; ok && feito < dados.size();) {
        const ssize_t n = ::write(fd, dados.data() + feito, dados.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        feito += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file. close runs even after an earlier failure, so the descriptor is not
    // leaked.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), destino.c_str()) != 0) {
        // The error text is taken before unlink, which may change errno.
        const std::string erro = std::strerror(errno);
        ::unlink(temp.c_str());
        falhaPki("cannot write " + destino.string() + ": " + erro);
    }
}

// An exclusive lock on the folder while the identity is read or made: two
// lines of one station starting together make one certificate.
class TravaPasta {
public:
    explicit TravaPasta(const fs::path& arquivo) {
        m_fd = ::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    // Closing the descriptor releases the lock, and so does the end of the process, so a crash
    // leaves no stale lock. The lock file itself stays in place.
    ~TravaPasta() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TravaPasta(const TravaPasta&) = delete;
    TravaPasta& operator=(const TravaPasta&) = delete;

private:
    int m_fd = -1;
};

std::shared_ptr<const IdentidadePropria> carregarOuCriar(const fs::path& raiz) {
    criarPasta(raiz / "own" / "certs", fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    criarPasta(raiz / "own" / "private", fs::perms::owner_all);
    // The folders are made before this because the lock file lives in own, and the lock is taken
    // before looking for the files so that a second process finds the pair the first one made.
    const TravaPasta trava(raiz / "own" / ".lock");
    const fs::path cert = raiz / "own" / "certs" / (std::string(kNomeProprio) + ".der");
    const fs::path chave = raiz / "own" / "private" / (std::string(kNomeProprio) + ".pem");

    // A pair is made only when both files are missing. If just one is there, the checks below fail
    // instead, so an existing key is never overwritten and a certificate already trusted on
    // servers is not silently replaced.
    if (!fs::exists(cert) && !fs::exists(chave)) {
        const std::string host = nomeMaquina();
        const cripto::Chave nova = cripto::Chave::gerarRsa(kBitsProprios);
        const auto agora = std::chrono::system_clock::now();
        // A day back: a server whose clock is a little behind accepts it at once.
        const Bytes der = cripto::criarCertificado(
            nova, "Korva Produção Automática@" + host, uriAplicacao(host), host,
            agora - std::chrono::hours(24), agora + kValidadePropria);
        std::string pem = nova.pemPrivada();
        // The key goes first and with mode 0600 from its creation; its text in memory is wiped
        // right after.
        gravar(chave, pem, 0600);
        cripto::apagar(pem);
        gravar(cert, std::string_view(reinterpret_cast<const char*>(der.data()), der.size()), 0644);
    }

    struct stat st {};
    if (::stat(chave.c_str(), &st) != 0)
        falhaPki("the station's private key " + chave.string() + " is missing (" +
                 std::strerror(errno) + "): remove " + cert.string() + " to have both made anew");
    // Any permission for group or others is refused: 0640 & 077 gives 040 and fails, while 0600
    // and 0400 give 0 and pass.
    if ((st.st_mode & 077) != 0) {
        char modo[8];
        std::snprintf(modo, sizeof modo, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        falhaPki("the station's private key " + chave.string() + " may be read by others (mode " +
                 modo + "): chmod 600 " + chave.string());
    }
    if (st.st_uid != ::geteuid())
        falhaPki("the station's private key " + chave.string() +
                 " belongs to another user: it must be the service user's");
    std::string pem = lerArquivo(chave, kCertificadoMaximo);
    auto id = std::make_shared<IdentidadePropria>();
    try {
        id->chave = std::make_shared<cripto::Chave>(cripto::Chave::dePem(pem));
    } catch (const cripto::ErroCripto& e) {
        // falhaPki throws, so the key text is wiped here as well as on the normal path below.
        cripto::apagar(pem);
        falhaPki("the station's private key " + chave.string() + " is unreadable: " + e.what());
    }
    cripto::apagar(pem);
    const std::string derTexto = lerArquivo(cert, kCertificadoMaximo);
    std::optional<cripto::Certificado> c = cripto::Certificado::ler(
        cripto::Dados(reinterpret_cast<const std::uint8_t*>(derTexto.data()), derTexto.size()));
    if (!c)
        falhaPki("the station's certificate " + cert.string() + " is missing or unreadable");
    if (c->uris.empty())
        falhaPki("the station's certificate " + cert.string() + " names no application URI");
    // Comparing the public halves catches a certificate and key taken from two different pairs,
    // with which the station's signatures could not be verified by a server.
    if (!c->chave || !cripto::iguais(c->chave->publicaDer(), id->chave->publicaDer()))
        falhaPki("the station's certificate " + cert.string() + " is not of the key " +
                 chave.string());
    if (c->fim < std::chrono::system_clock::now())
        falhaPki("the station's certificate " + cert.string() + " expired on " +
                 cripto::textoHorario(c->fim) + ": remove it and " + chave.string() +
                 " to have both made anew, and trust the new one on the server");
    // The URI comes from the certificate, not from the current host name, so renaming the machine
    // does not make the two disagree. It is copied before the certificate is moved.
    id->uri = c->uris.front();
    id->certificado = std::move(*c);
    return id;
}

// The certificates of trusted/certs (files it cannot read are passed over).
std::vector<cripto::Certificado> confiaveis(const fs::path& pasta) {
    std::vector<cripto::Certificado> r;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list. The folder is read on every call, so a
    // certificate moved into it counts from the next check without a restart.
    for (const fs::directory_entry& e : fs::directory_iterator(pasta, ec)) {
        if (!e.is_regular_file(ec))
            continue;
        const std::string b = lerArquivo(e.path(), kCertificadoMaximo);
        if (auto c = cripto::Certificado::ler(
                cripto::Dados(reinterpret_cast<const std::uint8_t*>(b.data()), b.size())))
            r.push_back(std::move(*c));
    }
    return r;
}

// A file name from the certificate's common name: letters, digits, '.', '_'
// and '-' only (the name comes from the peer).
std::string nomeArquivo(const cripto::Certificado& c) {
    std::string n;
    for (char ch : c.nomeComum) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
        n += ok ? ch : '_';
        if (n.size() >= 64)
            break;
    }
    while (!n.empty() && n.front() == '.')
        n.erase(n.begin());
    return (n.empty() ? std::string("servidor") : n) + "_" + hex(c.impressao) + ".der";
}

} // namespace

std::string nomeMaquina() {
    // The buffer is zeroed and its last byte is kept from gethostname, so a cut name is still
    // terminated. Other characters are dropped, not replaced: "linha_4" gives "linha4".
    char b[256] = {};
    ::gethostname(b, sizeof b - 1);
    std::string n;
    for (const char* p = b; *p; ++p) {
        const char ch = *p;
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
        if (ok)
            n += ch;
    }
    return n.empty() ? std::string("localhost") : n;
}

std::string uriAplicacao(const std::string& host) {
    return "urn:" + host + ":korva:producao-automatica";
}

std::string Pki::arquivoProprio() const {
    return (fs::path(m_pasta) / "own" / "certs" / (std::string(kNomeProprio) + ".der")).string();
}

std::shared_ptr<const IdentidadePropria> Pki::propria() const {
    if (m_pasta.empty())
        falhaPki("no PKI folder set for a secured connection");
    const std::lock_guard<std::mutex> trava(g_mutex);
    // A failed load throws and leaves the entry null, so the next call tries again. A loaded
    // identity stays for the life of the process, even if its files change.
    auto& id = g_proprias[m_pasta];
    if (!id) {
        try {
            id = carregarOuCriar(fs::path(m_pasta));
        } catch (const cripto::ErroCripto& e) {
            falhaPki(std::string("the station's certificate cannot be made: ") + e.what());
        } catch (const fs::filesystem_error& e) {
            falhaPki(e.what());
        }
    }
    return id;
}

// Trust is tested last, so only a certificate that passed every other check is copied to the
// rejected folder for the operator to consider.
cripto::Certificado Pki::verificarServidor(const Bytes& der, const std::string& uriServidor,
                                           const Politica& politica) const {
    std::optional<cripto::Certificado> c = cripto::Certificado::ler(der);
    if (!c)
        throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_INVALIDO, "unreadable",
                              "server certificate unreadable");
    if (!c->rsa || c->bitsChave < politica.bitsMinimos || c->bitsChave > politica.bitsMaximos) {
        const std::string d = "RSA key of " + std::to_string(c->bitsChave) + " bits, the policy " +
                              politica.nome + " needs " + std::to_string(politica.bitsMinimos) +
                              " to " + std::to_string(politica.bitsMaximos);
        throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_INVALIDO, d, "server certificate: " + d);
    }
    const auto agora = std::chrono::system_clock::now();
    if (agora < c->inicio)
        throw ErroOpc::recusa(
            OPC_MOTIVO_CERTIFICADO_AINDA_NAO_VALIDO, cripto::textoHorario(c->inicio),
            "server certificate not valid before " + cripto::textoHorario(c->inicio));
    if (agora > c->fim)
        throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_VENCIDO, cripto::textoHorario(c->fim),
                              "server certificate expired on " + cripto::textoHorario(c->fim));
    bool uri = false;
    std::string uris;
    // One exact match is enough; the loop still collects all the URIs because the refusal names
    // them.
    for (const std::string& u : c->uris) {
        uri = uri || u == uriServidor;
        uris += (uris.empty() ? "" : ", ") + u;
    }
    if (!uri) {
        const std::string d = (uris.empty() ? std::string("no URI") : uris) + " / " + uriServidor;
        throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_URI, d,
                              "server certificate names " + d.substr(0, d.find(" / ")) +
                                  ", the server is " + uriServidor);
    }
    const fs::path raiz(m_pasta);
    criarPasta(raiz / "trusted" / "certs",
               fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    std::string motivo;
    if (cripto::assinadoPorConfiavel(*c, confiaveis(raiz / "trusted" / "certs"), &motivo))
        return std::move(*c);
    criarPasta(raiz / "rejected" / "certs",
               fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const fs::path rejeitado = raiz / "rejected" / "certs" / nomeArquivo(*c);
    // An existing copy is left alone, so repeated attempts against the same server do not write
    // the file again.
    if (!fs::exists(rejeitado))
        gravar(rejeitado,
               std::string_view(reinterpret_cast<const char*>(c->der.data()), c->der.size()), 0644);
    throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_NAO_CONFIAVEL, rejeitado.string(),
                          "server certificate not trusted (" + motivo + "), copied to " +
                              rejeitado.string());
}

} // namespace korva::opc
