// Secured channels of the OPC client library against the Asuan controller
// simulator (node-opcua, its own process) offering every policy and mode,
// its own certificate and a user list: each policy and mode binds and
// reads the line's items, tokens are renewed under encryption, long messages
// go in chunks, and what must be refused is: an untrusted or expired server
// certificate, a server without the endpoint asked for, a wrong password, a
// message changed on the way.
#include "certificados_teste.h"
#include "cliente_opc.h"
#include "retransmissor.h"
#include "sim_asuan.h"
#include "suite_sim_asuan.h"
#include "support/arquivo_privado.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using korva::test::ConexaoTeste;
using korva::test::esperarAte;
using korva::test::Retransmissor;
using korva::test::SimAsuan;

namespace {

constexpr const char* kUsuario = "operador";
constexpr const char* kSenha = "segredo-da-linha-4";

QTemporaryDir& pastaSuite() {
    static QTemporaryDir p;
    return p;
}

QString arquivo(const QTemporaryDir& pasta, const QString& nome, const QByteArray& conteudo,
                QFile::Permissions permissoes = QFile::ReadOwner | QFile::WriteOwner) {
    return korva::test::arquivoPrivado(pasta.filePath(nome), conteudo, permissoes);
}

// Every policy in every mode, the user list, one variable per data type and
// channels of 3 s, so every connection here renews its token.
struct OpcoesSeguranca {
    static QStringList lista() {
        const QString usuarios = arquivo(pastaSuite(), QStringLiteral("usuarios"),
                                         QByteArray(kUsuario) + ":" + kSenha + "\n");
        return {"--policies",   "None,Basic256Sha256,Aes128_Sha256_RsaOaep",
                "--modes",      "None,Sign,SignAndEncrypt",
                "--users-file", usuarios,
                "--cert-dir",   pastaSuite().filePath(QStringLiteral("sim")),
                "--type-nodes", "--long-text",
                "20000",        "--token-lifetime",
                "3000"};
    }
    static constexpr int kVidaCanalMs = 3000;
};

class SegurancaOpc : public korva::test::SuiteSimAsuan<OpcoesSeguranca> {
protected:
    void SetUp() override {
        SuiteSimAsuan::SetUp();
        pki = pasta.filePath(QStringLiteral("pki"));
        korva::test::confiar(pki, {korva::test::certificadoDoSimulador(
                                      pastaSuite().filePath(QStringLiteral("sim")))});
        senha = arquivo(pasta, QStringLiteral("senha"), QByteArray(kSenha) + "\n");
    }
    void TearDown() override {
        configurar("None", "None", "");
        SetOPCOption("chunk_bytes", 65535);
    }
    void configurar(const char* politica, const char* modo, const char* usuario,
                    const QString& arquivoSenha = QString()) {
        ASSERT_EQ(SetOPCTextOption("security_policy", politica), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("security_mode", modo), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("pki_dir", pki.toUtf8().constData()), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("user", usuario), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("password_file",
                                   (arquivoSenha.isEmpty() ? senha : arquivoSenha).toUtf8().constData()),
                  OPC_OK);
    }
    // Waits until the simulator printed `n` lines starting with `inicio`.
    static bool linhas(const QString& inicio, int n) {
        return esperarAte([&] { return sim().contar(inicio) >= n; }, 15000);
    }
    // Writes `texto` to Tipos/String on a channel without security and waits
    // for the simulator to print it: the lines between two marks are what a
    // test did in between.
    void marcar(const QString& texto) {
        ASSERT_EQ(SetOPCTextOption("security_policy", "None"), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("security_mode", "None"), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("user", ""), OPC_OK);
        {
            ConexaoTeste c(sim().urlLatin1());
            ASSERT_EQ(c.escrever(c.item("Tipos/String"), texto.toUtf8().constData()), OPC_OK);
        }
        ASSERT_TRUE(linhas(QStringLiteral("write Tipos.String=") + texto, 1));
    }
    static int32_t motivo(std::string* detalhe = nullptr) {
        int32_t m = -1;
        char d[1024] = {};
        GetOPCLastError(&m, d, sizeof d);
        if (detalhe)
            *detalhe = d;
        return m;
    }

    QTemporaryDir pasta;
    QString pki;
    QString senha;
};

struct Seguranca {
    const char* politica;
    const char* modo;
};

class CadaPoliticaEModo : public SegurancaOpc, public ::testing::WithParamInterface<Seguranca> {};

// The line's items on a channel of each policy and mode, the user logged in
// with a password the policy protects.
TEST_P(CadaPoliticaEModo, BindsTheLineItemsReadsDtrAndTheDataAndWritesDsr) {
    const Seguranca s = GetParam();
    configurar(s.politica, s.modo, kUsuario);
    const QString canal =
        QStringLiteral("channel secured policy=%1 mode=%2").arg(s.politica, s.modo);
    const int canais = sim().contar(canal);
    const int logins = sim().contar(QStringLiteral("login user=operador accepted"));
    const int escritas = sim().contar(QStringLiteral("write DSR=0"));
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0) << motivo();
    const int32_t dsr = c.item("Linha4/DSR");
    const int32_t dtr = c.item("Linha4/DTR");
    ASSERT_GT(dsr, 0);
    ASSERT_GT(dtr, 0);
    std::vector<int32_t> dados;
    for (int i = 0; i < 32; ++i) {
        dados.push_back(c.item(("Linha4/Data[" + std::to_string(i) + "]").c_str()));
        ASSERT_GT(dados.back(), 0) << i;
    }
    int32_t r = -1;
    EXPECT_EQ(c.ler(dtr, &r), "0");
    EXPECT_EQ(r, OPC_OK);
    for (int32_t d : dados) {
        c.ler(d, &r);
        EXPECT_EQ(r, OPC_OK);
    }
    ASSERT_EQ(c.escrever(dsr, "1"), OPC_OK);
    ASSERT_EQ(c.escrever(dsr, "0"), OPC_OK);
    EXPECT_TRUE(linhas(QStringLiteral("write DSR=0"), escritas + 1));
    EXPECT_TRUE(linhas(canal, canais + 1)) << canal.toStdString();
    EXPECT_TRUE(linhas(QStringLiteral("login user=operador accepted"), logins + 1));
}

INSTANTIATE_TEST_SUITE_P(Politicas, CadaPoliticaEModo,
                         ::testing::Values(Seguranca{"Basic256Sha256", "Sign"},
                                           Seguranca{"Basic256Sha256", "SignAndEncrypt"},
                                           Seguranca{"Aes128_Sha256_RsaOaep", "Sign"},
                                           Seguranca{"Aes128_Sha256_RsaOaep", "SignAndEncrypt"},
                                           Seguranca{"None", "None"}),
                         [](const auto& i) {
                             return std::string(i.param.politica) + "_" + i.param.modo;
                         });

// Reads over four channel lifetimes, and DTR's reports through the
// subscription (a secured channel of its own): the tokens move on, no
// channel or session is opened anew, no call fails.
TEST_F(SegurancaOpc, RenewsTheTokenUnderEncryptionWithoutANewChannel) {
    configurar("Aes128_Sha256_RsaOaep", "SignAndEncrypt", "");
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0) << motivo();
    const int32_t dtr = c.item("Linha4/DTR");
    const int32_t marca = c.item("Tipos/String");
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, dtr), OPC_OK);
    ASSERT_EQ(c.escrever(marca, "renovacao-inicio"), OPC_OK);
    QElapsedTimer tempo;
    tempo.start();
    int falhas = 0, relatos = 0;
    esperarAte(
        [&] {
            int32_t r = 0;
            c.ler(dtr, &r);
            falhas += r != OPC_OK;
            OpcVariant v{};
            const int32_t w = WaitOPCItemChange(c.handle, c.grupo, dtr, 20, &v);
            relatos += w == OPC_MUDOU;
            falhas += w != OPC_MUDOU && w != OPC_SEM_MUDANCA;
            return tempo.elapsed() > 4 * OpcoesSeguranca::kVidaCanalMs;
        },
        60000);
    EXPECT_EQ(falhas, 0);
    EXPECT_GE(relatos, 1); // the first report is DTR's value
    ASSERT_EQ(c.escrever(marca, "renovacao-fim"), OPC_OK);
    ASSERT_TRUE(linhas(QStringLiteral("write Tipos.String=renovacao-fim"), 1));
    int renovacoes = 0;
    for (const QString& l : sim().linhasEntre("write Tipos.String=renovacao-inicio",
                                              "write Tipos.String=renovacao-fim")) {
        EXPECT_FALSE(l.startsWith("channel") || l.startsWith("session")) << l.toStdString();
        renovacoes += l.startsWith("token renewed");
    }
    // Both channels (reads and subscription) renew three times or more.
    EXPECT_GE(renovacoes, 6);
}

// With chunks of 8 KB, a 20,000-character value comes back in several signed
// and encrypted chunks.
TEST_F(SegurancaOpc, ALongValueComesInSeveralSecuredChunks) {
    configurar("Basic256Sha256", "SignAndEncrypt", "");
    ASSERT_EQ(SetOPCOption("chunk_bytes", 8192), OPC_OK);
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0) << motivo();
    const int32_t longo = c.item("Tipos/Longo");
    ASSERT_GT(longo, 0);
    int32_t r = -1;
    const std::string v = c.ler(longo, &r);
    EXPECT_EQ(r, OPC_OK);
    // OpcVariant holds its first 255 characters.
    ASSERT_EQ(v.size(), 255u);
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i], char('0' + i % 10)) << i;
}

TEST_F(SegurancaOpc, AnUntrustedServerIsRefusedUntilItsCertificateIsMovedToTrusted) {
    QDir(pki + QStringLiteral("/trusted/certs")).removeRecursively();
    marcar(QStringLiteral("nao-confiavel-inicio"));
    configurar("Basic256Sha256", "SignAndEncrypt", kUsuario);
    EXPECT_EQ(ConnectOPC("", sim().urlLatin1().constData(), -1), -1);
    std::string rejeitado;
    EXPECT_EQ(motivo(&rejeitado), OPC_MOTIVO_CERTIFICADO_NAO_CONFIAVEL);
    const QString arquivoRejeitado = QString::fromStdString(rejeitado);
    EXPECT_TRUE(arquivoRejeitado.startsWith(pki + QStringLiteral("/rejected/certs/"))) << rejeitado;
    ASSERT_TRUE(QFile::exists(arquivoRejeitado));
    // Nothing but the endpoint list was asked of a server the station does
    // not trust: no secured channel, no login.
    marcar(QStringLiteral("nao-confiavel-fim"));
    for (const QString& l : sim().linhasEntre("write Tipos.String=nao-confiavel-inicio",
                                              "write Tipos.String=nao-confiavel-fim"))
        EXPECT_TRUE(l.startsWith(QLatin1String("channel opened")) ||
                    l == QLatin1String("channel secured policy=None mode=None") ||
                    l.startsWith(QLatin1String("channel closed")) ||
                    l.startsWith(QLatin1String("session created")) ||
                    l.startsWith(QLatin1String("session closed")))
            << l.toStdString();

    QDir().mkpath(pki + QStringLiteral("/trusted/certs"));
    ASSERT_TRUE(QFile::rename(arquivoRejeitado, pki + QStringLiteral("/trusted/certs/asuan.der")));
    configurar("Basic256Sha256", "SignAndEncrypt", kUsuario);
    ConexaoTeste c(sim().urlLatin1());
    EXPECT_GT(c.handle, 0) << motivo();
    EXPECT_EQ(motivo(), OPC_MOTIVO_NENHUM);
}

TEST_F(SegurancaOpc, AWrongPasswordIsRefusedWithTheServersReasonAndAnOpenFileIsNeverSent) {
    const QString errada = arquivo(pasta, QStringLiteral("errada"), "outra-senha\n");
    configurar("Basic256Sha256", "SignAndEncrypt", kUsuario, errada);
    EXPECT_EQ(ConnectOPC("", sim().urlLatin1().constData(), -1), -1);
    std::string detalhe;
    EXPECT_EQ(motivo(&detalhe), OPC_MOTIVO_LOGIN_RECUSADO);
    EXPECT_NE(detalhe.find("BadUserAccessDenied"), std::string::npos) << detalhe;
    EXPECT_TRUE(linhas(QStringLiteral("login user=operador refused"), 1));

    // A password file others may read is not used at all.
    const QString aberta = arquivo(pasta, QStringLiteral("aberta"), QByteArray(kSenha) + "\n",
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    configurar("Basic256Sha256", "SignAndEncrypt", kUsuario, aberta);
    const int logins = sim().contar(QStringLiteral("login user=operador"));
    const int canais = sim().contar(QStringLiteral("channel closed"));
    EXPECT_EQ(ConnectOPC("", sim().urlLatin1().constData(), -1), -1);
    EXPECT_EQ(motivo(&detalhe), OPC_MOTIVO_SENHA);
    EXPECT_NE(detalhe.find("chmod 600"), std::string::npos) << detalhe;
    // Its channels ended, and no login came.
    EXPECT_TRUE(linhas(QStringLiteral("channel closed"), canais + 2));
    EXPECT_EQ(sim().contar(QStringLiteral("login user=operador")), logins);
}

// A byte changed on the way in a message of the server: the call that
// received it fails instead of taking its value, the channel is closed, and
// the next call opens a new one. Signed only, the byte is DTR's value (a Read
// answer ends with the value, its source timestamp, an empty diagnostics
// list and the signature): it would read 256. Encrypted, it is a byte of the
// block before the signature.
TEST_F(SegurancaOpc, AChangedMessageClosesTheChannelAndTheNextCallReconnects) {
    const struct {
        const char* modo;
        std::size_t doFim;
    } casos[] = {{"Sign", 45}, {"SignAndEncrypt", 40}};
    for (const auto& [modo, doFim] : casos) {
        configurar("Basic256Sha256", modo, "");
        Retransmissor relay(uint16_t(sim().porta()));
        ConexaoTeste c(relay.url());
        ASSERT_GT(c.handle, 0) << modo << " " << motivo();
        const int32_t dtr = c.item("Linha4/DTR");
        int32_t r = -1;
        ASSERT_EQ(c.ler(dtr, &r), "0");
        const int conexoes = relay.conexoes();
        relay.adulterarProxima(doFim);
        c.ler(dtr, &r);
        EXPECT_EQ(relay.adulteradas(), 1) << modo;
        EXPECT_EQ(r, OPC_ERRO_PROTOCOLO) << modo;
        EXPECT_EQ(c.ler(dtr, &r), "0") << modo;
        EXPECT_EQ(r, OPC_OK) << modo;
        // Discovery and the new secured channel.
        EXPECT_EQ(relay.conexoes(), conexoes + 2) << modo;
    }
}

// A server whose certificate expired, offering Basic256Sha256/Sign only.
TEST(SegurancaOpcServidor, AnExpiredCertificateAndAMissingEndpointAreRefused) {
    QTemporaryDir pasta;
    const auto vencido = korva::test::criarCertificadoTeste(
        pasta.filePath(QStringLiteral("certs")), QStringLiteral("vencido"),
        QStringLiteral("urn:asuan:vencido"), std::chrono::hours(-48), std::chrono::hours(-24));
    SimAsuan sim({"--policies", "Basic256Sha256", "--modes", "Sign", "--certificate",
                  vencido.certificado, "--private-key", vencido.chave, "--application-uri",
                  "urn:asuan:vencido", "--cert-dir", pasta.filePath(QStringLiteral("sim"))});
    ASSERT_FALSE(sim.url().isEmpty());
    const QString pki = pasta.filePath(QStringLiteral("pki"));
    korva::test::confiar(pki, {vencido.certificado});
    ASSERT_EQ(SetOPCTextOption("pki_dir", pki.toUtf8().constData()), OPC_OK);
    const struct {
        const char* politica;
        const char* modo;
        int32_t motivo;
        const char* detalhe;
    } casos[] = {
        {"Basic256Sha256", "Sign", OPC_MOTIVO_CERTIFICADO_VENCIDO, " UTC"},
        {"Aes128_Sha256_RsaOaep", "SignAndEncrypt", OPC_MOTIVO_SEM_ENDPOINT,
         "Aes128_Sha256_RsaOaep/SignAndEncrypt | Basic256Sha256/Sign"},
        {"Basic256Sha256", "SignAndEncrypt", OPC_MOTIVO_SEM_ENDPOINT, "| Basic256Sha256/Sign"},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(SetOPCTextOption("security_policy", c.politica), OPC_OK);
        ASSERT_EQ(SetOPCTextOption("security_mode", c.modo), OPC_OK);
        EXPECT_EQ(ConnectOPC("", sim.urlLatin1().constData(), -1), -1);
        int32_t m = 0;
        char d[1024] = {};
        GetOPCLastError(&m, d, sizeof d);
        EXPECT_EQ(m, c.motivo) << c.politica << "/" << c.modo;
        EXPECT_NE(std::string(d).find(c.detalhe), std::string::npos) << d;
    }
    EXPECT_EQ(sim.contar(QStringLiteral("channel secured policy=Basic256Sha256")), 0);
    ASSERT_EQ(SetOPCTextOption("security_policy", "None"), OPC_OK);
    ASSERT_EQ(SetOPCTextOption("security_mode", "None"), OPC_OK);
}

// A controller with a 4096-bit key: what the station encrypts for it goes in
// RSA blocks of 470 bytes (the password too), its signatures have 512.
TEST(SegurancaOpcServidor, AControllerWithA4096BitKeyIsReachedAndLoggedInto) {
    QTemporaryDir pasta;
    const auto grande = korva::test::criarCertificadoTeste(
        pasta.filePath(QStringLiteral("certs")), QStringLiteral("grande"),
        QStringLiteral("urn:asuan:grande"), std::chrono::hours(-1), std::chrono::hours(24), 4096);
    const QString usuarios =
        arquivo(pasta, QStringLiteral("usuarios"), QByteArray(kUsuario) + ":" + kSenha + "\n");
    const QString senha = arquivo(pasta, QStringLiteral("senha"), QByteArray(kSenha) + "\n");
    SimAsuan sim({"--policies", "Basic256Sha256", "--modes", "SignAndEncrypt", "--certificate",
                  grande.certificado, "--private-key", grande.chave, "--application-uri",
                  "urn:asuan:grande", "--users-file", usuarios, "--no-anonymous", "--cert-dir",
                  pasta.filePath(QStringLiteral("sim"))});
    ASSERT_FALSE(sim.url().isEmpty());
    const QString pki = pasta.filePath(QStringLiteral("pki"));
    korva::test::confiar(pki, {grande.certificado});
    for (const auto& [opcao, valor] :
         {std::pair<const char*, QString>{"pki_dir", pki}, {"security_policy", "Basic256Sha256"},
          {"security_mode", "SignAndEncrypt"}, {"user", kUsuario}, {"password_file", senha}})
        ASSERT_EQ(SetOPCTextOption(opcao, valor.toUtf8().constData()), OPC_OK);
    {
        ConexaoTeste c(sim.urlLatin1());
        ASSERT_GT(c.handle, 0);
        int32_t r = -1;
        EXPECT_EQ(c.ler(c.item("Linha4/DTR"), &r), "0");
        EXPECT_EQ(r, OPC_OK);
    }
    EXPECT_TRUE(esperarAte(
        [&] { return sim.contar(QStringLiteral("login user=operador accepted")) == 1; }, 15000));
    for (const auto& [opcao, valor] : {std::pair<const char*, const char*>{"security_policy", "None"},
                                       {"security_mode", "None"},
                                       {"user", ""}})
        ASSERT_EQ(SetOPCTextOption(opcao, valor), OPC_OK);
}

// A controller that trusts only the client certificates it was given: the
// refusal names the station's certificate file to trust there.
TEST(SegurancaOpcServidor, AControllerThatRefusesTheStationNamesTheFileToTrust) {
    QTemporaryDir pasta;
    const QString pastaSim = pasta.filePath(QStringLiteral("sim"));
    SimAsuan sim({"--policies", "Basic256Sha256", "--modes", "SignAndEncrypt", "--strict-clients",
                  "--cert-dir", pastaSim});
    ASSERT_FALSE(sim.url().isEmpty());
    const QString pki = pasta.filePath(QStringLiteral("pki"));
    korva::test::confiar(pki, {korva::test::certificadoDoSimulador(pastaSim)});
    ASSERT_EQ(SetOPCTextOption("pki_dir", pki.toUtf8().constData()), OPC_OK);
    ASSERT_EQ(SetOPCTextOption("security_policy", "Basic256Sha256"), OPC_OK);
    ASSERT_EQ(SetOPCTextOption("security_mode", "SignAndEncrypt"), OPC_OK);
    EXPECT_EQ(ConnectOPC("", sim.urlLatin1().constData(), -1), -1);
    int32_t m = 0;
    char d[1024] = {};
    GetOPCLastError(&m, d, sizeof d);
    EXPECT_EQ(m, OPC_MOTIVO_CERTIFICADO_PROPRIO_RECUSADO);
    const QString proprio = pki + QStringLiteral("/own/certs/korva_producao.der");
    EXPECT_EQ(QString::fromUtf8(d), proprio);
    EXPECT_TRUE(QFile::exists(proprio));
    ASSERT_EQ(SetOPCTextOption("security_policy", "None"), OPC_OK);
    ASSERT_EQ(SetOPCTextOption("security_mode", "None"), OPC_OK);
}

TEST(SegurancaOpcOpcoes, SecuritySettingsOutsideTheirValuesAreRefused) {
    EXPECT_EQ(SetOPCTextOption("security_policy", "Basic128Rsa15"), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCTextOption("security_mode", "Encrypt"), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCTextOption("nothing", "x"), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCTextOption("user", nullptr), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCOption("chunk_bytes", 100), OPC_ERRO_ARGUMENTO);
    // A policy without a mode is a setting to fix, not a connection to try.
    ASSERT_EQ(SetOPCTextOption("security_policy", "Basic256Sha256"), OPC_OK);
    EXPECT_EQ(ConnectOPC("", "opc.tcp://127.0.0.1:1", -1), -1);
    int32_t m = 0;
    char d[256] = {};
    GetOPCLastError(&m, d, sizeof d);
    EXPECT_NE(std::string(d).find("does not go with mode None"), std::string::npos) << d;
    ASSERT_EQ(SetOPCTextOption("security_policy", "None"), OPC_OK);
}

} // namespace
