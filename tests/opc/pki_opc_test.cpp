// The station's PKI folder and the password file, on real files: the
// station's certificate made once and kept, the server certificates the
// station accepts or refuses (and what it leaves for the operator), and the
// password files it reads or refuses.
#include "certificados_teste.h"
#include "identidade.h"
#include "pki.h"
#include "transporte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korva::opc;
using korva::test::criarCertificadoTeste;
using std::chrono::hours;

namespace {

Bytes bytes(const QByteArray& b) {
    return Bytes(b.begin(), b.end());
}

mode_t modo(const QString& arquivo) {
    struct stat st {};
    ::stat(QFile::encodeName(arquivo).constData(), &st);
    return st.st_mode & 07777;
}

// The motive of the refusal `f` throws, or 0 when it accepts.
template <typename F> int motivo(F&& f) {
    try {
        f();
        return 0;
    } catch (const ErroOpc& e) {
        EXPECT_EQ(e.codigo, OPC_ERRO_SEGURANCA);
        return e.motivo;
    }
}

TEST(PkiEstacao, TheStationCertificateIsMadeOnceWithItsUriAndAPrivateKeyOnlyItsOwnerReads) {
    QTemporaryDir pasta;
    const QString raiz = pasta.filePath(QStringLiteral("pki"));
    const auto id = Pki(raiz.toStdString()).propria();
    const QString cert = raiz + QStringLiteral("/own/certs/korva_producao.der");
    const QString chave = raiz + QStringLiteral("/own/private/korva_producao.pem");
    ASSERT_TRUE(QFile::exists(cert));
    EXPECT_EQ(modo(chave), 0600u);
    EXPECT_EQ(modo(raiz + QStringLiteral("/own/private")), 0700u);
    EXPECT_EQ(id->certificado.bitsChave, 2048u);
    EXPECT_TRUE(id->certificado.rsa);
    EXPECT_EQ(id->uri, uriAplicacao(nomeMaquina()));
    ASSERT_EQ(id->certificado.uris.size(), 1u);
    EXPECT_EQ(id->certificado.uris[0], id->uri);
    // Self-signed: it trusts itself, and it is valid from now on.
    std::string porque;
    EXPECT_TRUE(cripto::assinadoPorConfiavel(id->certificado, {id->certificado}, &porque)) << porque;
    const auto agora = std::chrono::system_clock::now();
    EXPECT_LT(id->certificado.inicio, agora);
    EXPECT_GT(id->certificado.fim, agora + hours(24 * 365 * 5));

    // Another process (the same folder, nothing cached) finds the same pair.
    QFile f(cert);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    const std::string copia = pasta.filePath(QStringLiteral("copia")).toStdString();
    QDir().mkpath(QString::fromStdString(copia));
    ASSERT_EQ(std::system(("cp -a " + raiz.toStdString() + "/. " + copia).c_str()), 0);
    const auto deNovo = Pki(copia).propria();
    EXPECT_EQ(deNovo->certificado.der, Bytes(antes.begin(), antes.end()));
}

TEST(PkiEstacao, AKeyFileOthersMayReadIsRefusedAndNamed) {
    QTemporaryDir pasta;
    const std::string raiz = pasta.filePath(QStringLiteral("pki")).toStdString();
    Pki(raiz).propria();
    const std::string chave = raiz + "/own/private/korva_producao.pem";
    ::chmod(chave.c_str(), 0644);
    const std::string outra = pasta.filePath(QStringLiteral("outra")).toStdString();
    ASSERT_EQ(std::system(("cp -a " + raiz + " " + outra).c_str()), 0);
    try {
        Pki(outra).propria();
        FAIL() << "a key readable by others was used";
    } catch (const ErroOpc& e) {
        EXPECT_EQ(e.motivo, OPC_MOTIVO_PKI);
        EXPECT_NE(e.detalhe.find("chmod 600 " + outra + "/own/private/korva_producao.pem"),
                  std::string::npos)
            << e.detalhe;
    }
}

// Server certificates against a trust list: each refusal with its motive,
// and an untrusted one copied to rejected/certs for the operator to move.
TEST(PkiServidor, CertificatesAreAcceptedOnlyWhenTrustedValidAndOfTheServer) {
    QTemporaryDir pasta;
    const QString certs = pasta.filePath(QStringLiteral("certs"));
    const QString uri = QStringLiteral("urn:controlador:linha4");
    const auto valido = criarCertificadoTeste(certs, QStringLiteral("valido"), uri, hours(-1), hours(24));
    const auto vencido =
        criarCertificadoTeste(certs, QStringLiteral("vencido"), uri, hours(-48), hours(-24));
    const auto futuro = criarCertificadoTeste(certs, QStringLiteral("futuro"), uri, hours(24), hours(48));
    const auto fraco =
        criarCertificadoTeste(certs, QStringLiteral("fraco"), uri, hours(-1), hours(24), 1024);
    const QString raiz = pasta.filePath(QStringLiteral("pki"));
    korva::test::confiar(raiz, {valido.certificado, vencido.certificado, futuro.certificado,
                                fraco.certificado});
    const Pki pki(raiz.toStdString());
    const Politica& p = *politicaPorNome("Basic256Sha256");
    const std::string u = uri.toStdString();

    const struct {
        const char* caso;
        QByteArray der;
        std::string uriServidor;
        int esperado;
    } casos[] = {
        {"trusted and valid", valido.der, u, 0},
        {"expired", vencido.der, u, OPC_MOTIVO_CERTIFICADO_VENCIDO},
        {"not yet valid", futuro.der, u, OPC_MOTIVO_CERTIFICADO_AINDA_NAO_VALIDO},
        {"of another application", valido.der, "urn:outro", OPC_MOTIVO_CERTIFICADO_URI},
        {"1024-bit key", fraco.der, u, OPC_MOTIVO_CERTIFICADO_INVALIDO},
        {"not a certificate", QByteArray("lixo"), u, OPC_MOTIVO_CERTIFICADO_INVALIDO},
    };
    for (const auto& c : casos)
        EXPECT_EQ(motivo([&] { pki.verificarServidor(bytes(c.der), c.uriServidor, p); }), c.esperado)
            << c.caso;
    // Refused for any reason but trust: nothing goes to rejected/.
    EXPECT_FALSE(QDir(raiz + QStringLiteral("/rejected/certs")).exists() &&
                 !QDir(raiz + QStringLiteral("/rejected/certs")).isEmpty());

    const auto estranho =
        criarCertificadoTeste(certs, QStringLiteral("Ctrl/../x y"), uri, hours(-1), hours(24));
    std::string rejeitado;
    try {
        pki.verificarServidor(bytes(estranho.der), u, p);
        FAIL() << "an untrusted certificate was accepted";
    } catch (const ErroOpc& e) {
        EXPECT_EQ(e.motivo, OPC_MOTIVO_CERTIFICADO_NAO_CONFIAVEL);
        rejeitado = e.detalhe;
    }
    // Its name comes from the peer: kept inside rejected/certs, no path parts.
    const QString arquivo = QString::fromStdString(rejeitado);
    EXPECT_TRUE(arquivo.startsWith(raiz + QStringLiteral("/rejected/certs/Ctrl_.._x_y_"))) << rejeitado;
    ASSERT_TRUE(QFile::exists(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), estranho.der);
    // The operator moves it into the trust list: the next check accepts it.
    ASSERT_TRUE(QFile::rename(arquivo, raiz + QStringLiteral("/trusted/certs/aceito.der")));
    EXPECT_EQ(motivo([&] { pki.verificarServidor(bytes(estranho.der), u, p); }), 0);
}

// A CA in the trust list vouches for the certificates it issued.
TEST(PkiServidor, ACertificateIssuedByATrustedIssuerIsAccepted) {
    QTemporaryDir pasta;
    const std::string raiz = pasta.filePath(QStringLiteral("pki")).toStdString();
    const std::string cmd =
        "cd " + pasta.path().toStdString() +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj /CN=CA -addext basicConstraints=critical,CA:TRUE 2>/dev/null"
        " && openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj /CN=srv "
        "2>/dev/null"
        " && printf 'subjectAltName=URI:urn:srv\\n' > ext"
        " && openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 "
        "-extfile ext -outform DER -out srv.der 2>/dev/null"
        " && mkdir -p " + raiz + "/trusted/certs && cp ca.pem " + raiz + "/trusted/certs/";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    QFile f(pasta.filePath(QStringLiteral("srv.der")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Bytes der = bytes(f.readAll());
    EXPECT_EQ(motivo([&] {
                  Pki(raiz).verificarServidor(der, "urn:srv", *politicaPorNome("Basic256Sha256"));
              }),
              0);
}

// The password file: only its owner may read it, and it holds one line.
TEST(ArquivoSenha, OnlyAFileItsOwnerAloneReadsGivesThePassword) {
    QTemporaryDir pasta;
    const struct {
        const char* caso;
        QByteArray conteudo;
        mode_t modo;
        const char* senha; // nullptr: refused
    } casos[] = {
        {"0600, one line", "segredo-1\n", 0600, "segredo-1"},
        {"0400, CRLF", "segredo 2\r\n", 0400, "segredo 2"},
        {"0600, no end of line", "s3", 0600, "s3"},
        {"0600, first line only", "linha1\nlinha2\n", 0600, "linha1"},
        {"0640: the group reads it", "segredo\n", 0640, nullptr},
        {"0604: anyone reads it", "segredo\n", 0604, nullptr},
        {"0600, empty", "", 0600, nullptr},
        {"0600, empty first line", "\nsegredo\n", 0600, nullptr},
    };
    int i = 0;
    for (const auto& c : casos) {
        const QString arquivo = pasta.filePath(QStringLiteral("senha%1").arg(i++));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.conteudo);
        f.close();
        ::chmod(QFile::encodeName(arquivo).constData(), c.modo);
        try {
            const std::string s = lerSenha(arquivo.toStdString());
            EXPECT_TRUE(c.senha) << c.caso << ": accepted";
            if (c.senha) {
                EXPECT_EQ(s, c.senha) << c.caso;
            }
        } catch (const ErroOpc& e) {
            EXPECT_FALSE(c.senha) << c.caso << ": " << e.what();
            EXPECT_EQ(e.motivo, OPC_MOTIVO_SENHA);
            // The refusal names the file, never what it holds.
            EXPECT_NE(e.detalhe.find(arquivo.toStdString()), std::string::npos) << e.detalhe;
            EXPECT_EQ(e.detalhe.find("segredo"), std::string::npos) << e.detalhe;
        }
    }
    EXPECT_THROW(lerSenha(pasta.filePath(QStringLiteral("nenhum")).toStdString()), ErroOpc);
    EXPECT_THROW(lerSenha(pasta.path().toStdString()), ErroOpc);
    // A pipe in its place is refused at once; nobody writing to it holds up the login.
    const std::string fila = pasta.filePath(QStringLiteral("fila")).toStdString();
    ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
    EXPECT_THROW(lerSenha(fila), ErroOpc);
}

} // namespace
