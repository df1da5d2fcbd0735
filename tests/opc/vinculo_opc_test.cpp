// The module's side of the OPC library: loading it, the tag binding of a
// reading thread and the read side of the Asuan handshake, against the Asuan
// controller simulator.
#include "module/module_settings.h"
#include "reading/mensagens_erro.h"
#include "reading/opc_biblioteca.h"
#include "reading/opc_leitura_asuan.h"
#include "reading/opc_vinculo.h"
#include "sim_asuan.h"
#include "support/arquivo_privado.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using korva::test::SimAsuan;

namespace {

const QString kBiblioteca = QStringLiteral(KORVA_OPC_LIBRARY);

// The real library's entry points behind counters: what the module called.
struct Chamadas {
    // Every wrapped call counts here; reads and waits are counted a second time in their own
    // fields. The numbers are never reset, so a test takes a value beforehand and compares the
    // difference.
    std::atomic<int> total{0};
    std::atomic<int> leituras{0};
    std::atomic<int> esperas{0};
    // The name as the module handed it over, after any cutting. It is a plain string, unlike the
    // counters, so look at it only when no call is running.
    std::string ultimoItem;
};
Chamadas g_chamadas;
// Global because the wrappers are lambdas converted to plain function pointers, which can capture
// nothing. contadora() has to set it before a wrapper is called.
const BibliotecaOpc* g_real = nullptr;

// Returns a table with the same signatures as the real one, each entry counting and then
// forwarding its arguments and result unchanged. Entries not assigned here, such as
// SetOPCTextOption and GetOPCLastError, keep the struct's defaults, so a test that needs them uses
// the real table.
BibliotecaOpc contadora() {
    g_real = &carregarBibliotecaOpc(kBiblioteca);
    BibliotecaOpc b;
    b.ConnectOPC = [](const char* m, const char* s, int32_t f) {
        ++g_chamadas.total;
        return g_real->ConnectOPC(m, s, f);
    };
    b.AddOPCGroup = [](int32_t c, const char* n, int32_t* t, float* d) {
        ++g_chamadas.total;
        return g_real->AddOPCGroup(c, n, t, d);
    };
    b.NumberOfOPCItems = [](int32_t c) {
        ++g_chamadas.total;
        return g_real->NumberOfOPCItems(c);
    };
    b.GetOPCItemName = [](int32_t c, int32_t i, char* n, int32_t t) {
        ++g_chamadas.total;
        return g_real->GetOPCItemName(c, i, n, t);
    };
    b.AddOPCItem = [](int32_t c, int32_t g, const char* n) {
        ++g_chamadas.total;
        // Stored before forwarding, so the name is known even when the library refuses the item.
        g_chamadas.ultimoItem = n;
        return g_real->AddOPCItem(c, g, n);
    };
    b.ReadOPCItem = [](int32_t c, int32_t g, int32_t i, OpcVariant* v, OpcFileTime* t,
                       int32_t* q) {
        ++g_chamadas.total;
        ++g_chamadas.leituras;
        return g_real->ReadOPCItem(c, g, i, v, t, q);
    };
    b.ConvertFileTimeToVBDate = [](const OpcFileTime* t, OpcDate* d) {
        ++g_chamadas.total;
        return g_real->ConvertFileTimeToVBDate(t, d);
    };
    b.WriteOPCItem = [](int32_t c, int32_t g, int32_t i, const OpcVariant* v, int32_t a) {
        ++g_chamadas.total;
        return g_real->WriteOPCItem(c, g, i, v, a);
    };
    b.DisconnectOPC = [](int32_t c) {
        ++g_chamadas.total;
        return g_real->DisconnectOPC(c);
    };
    b.RemoveOPCItem = [](int32_t c, int32_t g, int32_t i) {
        ++g_chamadas.total;
        return g_real->RemoveOPCItem(c, g, i);
    };
    b.RemoveOPCGroup = [](int32_t c, int32_t g) {
        ++g_chamadas.total;
        return g_real->RemoveOPCGroup(c, g);
    };
    b.WatchOPCItem = [](int32_t c, int32_t g, int32_t i) {
        ++g_chamadas.total;
        return g_real->WatchOPCItem(c, g, i);
    };
    b.WaitOPCItemChange = [](int32_t c, int32_t g, int32_t i, int32_t l, OpcVariant* v) {
        ++g_chamadas.total;
        // Lets a test prove that the module never used the library's wait, which the total alone
        // could not tell.
        ++g_chamadas.esperas;
        return g_real->WaitOPCItemChange(c, g, i, l, v);
    };
    return b;
}

// Gives the text of the loading error, or an empty string when the library loads. Exceptions of
// another type pass through and fail the test.
QString mensagemDeCarga(const QString& arquivo) {
    try {
        carregarBibliotecaOpc(arquivo);
    } catch (const ECargaBibliotecaOpc& e) {
        return e.message();
    }
    return QString();
}

// Tells two failures apart: a file that is not found gives the module's fixed sentence with the
// path, while a file that exists but cannot be loaded gives another message that still names it.
TEST(BibliotecaOpc, MissingFileBadFileAndTheRealLibrary) {
    EXPECT_EQ(mensagemDeCarga(QStringLiteral("/nao/existe/libkorva_opc.so")),
              QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica "
                             "\"/nao/existe/libkorva_opc.so\"!"));
    // With no setting the library is looked for beside the executable.
    EXPECT_EQ(mensagemDeCarga(QString()),
              QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica "
                             "\"libkorva_opc.so\"!"));
    QTemporaryDir pasta;
    QFile falsa(pasta.filePath(QStringLiteral("libfalsa.so")));
    ASSERT_TRUE(falsa.open(QIODevice::WriteOnly));
    falsa.write("not a shared object");
    // Closing writes the buffered text out, so the loader meets a file with content that is not a
    // library.
    falsa.close();
    const QString erro = mensagemDeCarga(falsa.fileName());
    EXPECT_TRUE(erro.contains(QStringLiteral("libfalsa.so"))) << erro.toStdString();
    EXPECT_FALSE(erro.startsWith(QStringLiteral("Ocorreu"))) << erro.toStdString();

    const BibliotecaOpc& b = carregarBibliotecaOpc(kBiblioteca);
    // The casts bring pointers of different function types into one list. It names the same
    // entries that contadora() forwards to, and a null one there would crash at its first call.
    for (const void* p : {(const void*)b.ConnectOPC, (const void*)b.AddOPCGroup,
                          (const void*)b.NumberOfOPCItems, (const void*)b.GetOPCItemName,
                          (const void*)b.AddOPCItem, (const void*)b.ReadOPCItem,
                          (const void*)b.ConvertFileTimeToVBDate, (const void*)b.WriteOPCItem,
                          (const void*)b.DisconnectOPC, (const void*)b.RemoveOPCItem,
                          (const void*)b.RemoveOPCGroup, (const void*)b.WatchOPCItem,
                          (const void*)b.WaitOPCItemChange})
        EXPECT_NE(p, nullptr);
    // The same address on the second load means that references and pointers to the table, such as
    // g_real, stay good between loads.
    EXPECT_EQ(&carregarBibliotecaOpc(kBiblioteca), &b); // loaded once, kept
}

// One simulator and one counting table serve all tests of the suite, because starting the
// simulator is slow. What a test does to the signals and the box stays for the next one, so a test
// puts them back or starts a simulator of its own.
class VinculoOpcTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The 150 extra variables push the server's list past the module's limit of one hundred
        // names; "123" is the content of the box that the handshake test reads.
        s_sim = new SimAsuan({"--extra-vars", "150", "--box", "123"});
        s_biblioteca = new BibliotecaOpc(contadora());
    }
    static void TearDownTestSuite() {
        delete s_sim;
        delete s_biblioteca;
    }
    void SetUp() override { ASSERT_FALSE(s_sim->url().isEmpty()); }

    static SimAsuan* s_sim;
    static BibliotecaOpc* s_biblioteca;
};
SimAsuan* VinculoOpcTeste::s_sim = nullptr;
BibliotecaOpc* VinculoOpcTeste::s_biblioteca = nullptr;

// For a supplier other than Asuan, an empty name included, connecting and adding items report
// success and a read gives no value. The unchanged total shows that none of this reached the
// library.
TEST_F(VinculoOpcTeste, OtherSuppliersNeverCallTheLibrary) {
    for (const char* esteira : {"Aplipack", "Torfresma", ""}) {
        const int antes = g_chamadas.total;
        VinculoOpc v(QString::fromLatin1(esteira), s_biblioteca);
        EXPECT_TRUE(v.conectar(s_sim->url()));
        EXPECT_TRUE(v.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador));
        v.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("1"));
        EXPECT_FALSE(v.lerItem(VinculoOpc::kTipoIdentificador));
        v.desconectar();
        EXPECT_EQ(g_chamadas.total, antes) << esteira;
    }
}

// DSR, DTR and the 32 data items take the positions 0 to 33 and the extra variables follow from
// 34, so the last name kept, at 99, is number 99 - 34 = 65.
TEST_F(VinculoOpcTeste, ConnectListsAtMostOneHundredNamesAndCutsLongNames) {
    VinculoOpc v(QStringLiteral("Asuan"), s_biblioteca);
    ASSERT_TRUE(v.conectar(s_sim->url()));
    EXPECT_GT(v.myconnectionhandle(), 0);
    const QStringList nomes = v.myitemlist();
    ASSERT_EQ(nomes.size(), 100);
    EXPECT_EQ(nomes[0], QStringLiteral("Linha4/DSR"));
    EXPECT_EQ(nomes[33], QStringLiteral("Linha4/Data[31]"));
    EXPECT_EQ(nomes[99], QStringLiteral("Extras/Var065"));

    // The name has 7 + 150 = 157 characters, of which the library gets the first 100: the prefix
    // and 93 times 'D'. No such item exists, so adding it fails, and the recorded name shows where
    // it was cut.
    const QString longo = QStringLiteral("Linha4/") + QString(150, QLatin1Char('D'));
    EXPECT_FALSE(v.adicionarItem(longo, 0));
    EXPECT_EQ(g_chamadas.ultimoItem, longo.left(100).toStdString());
    v.desconectar();
    EXPECT_EQ(v.myconnectionhandle(), -1);
}

// Port 1 of the local machine is expected to have no listener, so the connection is refused at
// once. Adding and reading afterwards must fail as well, without a connection handle to work on.
TEST_F(VinculoOpcTeste, UnreachableServerLeavesTheHandleAtMinusOne) {
    VinculoOpc v(QStringLiteral("Asuan"), s_biblioteca);
    EXPECT_FALSE(v.conectar(QStringLiteral("opc.tcp://127.0.0.1:1")));
    EXPECT_EQ(v.myconnectionhandle(), -1);
    EXPECT_FALSE(v.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador));
    EXPECT_FALSE(v.lerItem(VinculoOpc::kTipoIdentificador));
}

// A library without the wait (an older one), or the subscription turned
// off: DTR is read at its pace, the library's wait never called.
TEST_F(VinculoOpcTeste, WithoutTheLibrarysWaitDtrIsReadAtItsPace) {
    // A copy, so that clearing the two entries leaves the suite's shared table whole. It is
    // declared before the binding that points to it and so outlives it.
    BibliotecaOpc antiga = *s_biblioteca;
    antiga.WatchOPCItem = nullptr;
    antiga.WaitOPCItemChange = nullptr;
    VinculoOpc semEspera(QStringLiteral("Asuan"), &antiga);
    VinculoOpc desligada(QStringLiteral("Asuan"), s_biblioteca);
    // Set before connecting. This binding has the complete table, so the setting alone must keep
    // it from subscribing.
    desligada.definirAssinatura(false);
    for (VinculoOpc* v : {&semEspera, &desligada}) {
        ASSERT_TRUE(v->conectar(s_sim->url()));
        ASSERT_TRUE(v->adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador));
        EXPECT_FALSE(v->assinaturaDisponivel());
        const int leituras = g_chamadas.leituras;
        const int esperas = g_chamadas.esperas;
        // The stop condition turns true at the third read, which also ends the wait while DTR
        // stays "0". An empty result means that it ended without an error.
        const QString erro = aguardarDtrAsuan(
            *v, [](const QString&) {}, [&] { return g_chamadas.leituras >= leituras + 3; }, 5);
        EXPECT_TRUE(erro.isEmpty());
        // Exactly three, not at least three: once the stop condition holds, no further read is
        // made.
        EXPECT_EQ(g_chamadas.leituras, leituras + 3);
        EXPECT_EQ(g_chamadas.esperas, esperas);
        v->desconectar();
    }
}

// Follows one box through the whole handshake on a single binding: idle, offered, read, offered
// again unchanged, released and disconnected. The steps build on each other, as each one needs the
// signals as the one before left them.
TEST_F(VinculoOpcTeste, ABoxThroughTheHandshakeThenTheSameDataAgainGivesNothing) {
    VinculoOpc v(QStringLiteral("Asuan"), s_biblioteca);
    ASSERT_TRUE(v.conectar(s_sim->url()));
    ASSERT_TRUE(v.adicionarItem(QStringLiteral("Linha4/DSR"), VinculoOpc::kTipoEscrita));
    ASSERT_TRUE(v.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador));
    for (int i = 0; i <= 31; ++i)
        ASSERT_TRUE(v.adicionarItem(QStringLiteral("Linha4/Data[%1]").arg(i), i));
    // DSR, DTR and the 32 data items: 2 + 32 = 34.
    EXPECT_EQ(v.mynumselecteditems(), 34);
    QStringList log;
    const auto monitor = [&](const QString& l) { log << l; };

    // DTR "0": nothing read but DTR, and the wait ends on the stop request.
    const int antes = g_chamadas.leituras;
    // The stop request comes true with the first read of DTR, so a "0" leads to one read, no data
    // and no error.
    const LeituraAsuan nada =
        lerCaixaAsuan(v, QString(), monitor, [&] { return g_chamadas.leituras > antes; }, 50);
    EXPECT_TRUE(nada.padrao.isEmpty());
    EXPECT_TRUE(nada.erro.isEmpty());
    EXPECT_EQ(g_chamadas.leituras, antes + 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Valor DTR = 0")));

    v.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("1"));
    // The simulator's own line tells that the box is on offer. Reading before it could find DTR
    // still "0".
    ASSERT_FALSE(s_sim->esperarLinha(QStringLiteral("box 1 offered")).isEmpty());
    // This stop condition never holds, so only the box, or an error, can end the call.
    const LeituraAsuan caixa = lerCaixaAsuan(v, QString(), monitor, [] { return false; }, 50);
    // The first three items hold the codes 49, 50 and 51, which become "123"; the other 29 add
    // nothing. The 49 is what the log shows for item 0.
    EXPECT_EQ(caixa.padrao, QStringLiteral("123"));
    EXPECT_TRUE(caixa.erro.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("\"GetValue myitemdata0\" : valor retornado 49")));
    EXPECT_TRUE(log.contains(QStringLiteral("String Lida Atual = 123")));

    // The controller left the same 32 items: the same box is not read twice.
    const LeituraAsuan repetida =
        lerCaixaAsuan(v, caixa.padrao, monitor, [] { return false; }, 50);
    // The pattern of the last box went in as the second argument. Equal data give an empty pattern
    // without an error, and the call returns although nobody asked it to stop.
    EXPECT_TRUE(repetida.padrao.isEmpty());
    EXPECT_TRUE(repetida.erro.isEmpty());

    // DSR is lowered first and DTR after it, and the simulator then reports the box as taken. The
    // read that follows confirms that DTR really is "0" on the server.
    v.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("0"));
    v.escreverItem(VinculoOpc::kTipoIdentificador, QStringLiteral("0"));
    EXPECT_FALSE(s_sim->esperarLinha(QStringLiteral("box 1 taken")).isEmpty());
    EXPECT_EQ(v.lerItem(VinculoOpc::kTipoIdentificador), QStringLiteral("0"));

    // Disconnecting drops the bound items along with the handle, so a later connection has to add
    // them again.
    v.desconectar();
    EXPECT_EQ(v.mynumselecteditems(), 0);
    EXPECT_EQ(v.myconnectionhandle(), -1);
    // After the release reads fail as the identifier's error.
    EXPECT_EQ(lerCaixaAsuan(v, QString(), monitor, [] { return false; }, 50).erro,
              MensagensErro::ERROR_9996);
}

// A report of DTR "1" still there after the module took the box (DTR was
// read "1" at once, before its report was taken): read again before it
// counts, it never brings the box back.
TEST_F(VinculoOpcTeste, AStaleReportOfOneIsReadAgainAndDoesNotEndTheWait) {
    // A simulator of its own starts with both signals at "0" and its box untouched, whatever the
    // shared one has been through.
    SimAsuan sim({"--box", "9"});
    ASSERT_FALSE(sim.url().isEmpty());
    VinculoOpc v(QStringLiteral("Asuan"), s_biblioteca);
    ASSERT_TRUE(v.conectar(sim.url()));
    ASSERT_TRUE(v.adicionarItem(QStringLiteral("Linha4/DSR"), VinculoOpc::kTipoEscrita));
    ASSERT_TRUE(v.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador));
    // The rest works on reports of changes, so without the subscription the test would prove
    // nothing.
    ASSERT_TRUE(v.assinaturaDisponivel());
    QString valor;
    // Takes reports in waits of 50 ms until one carries the expected value, for up to 15 s.
    // Reports with another value are used up on the way, so call it only for an item whose earlier
    // reports are no longer needed.
    const auto relato = [&](int tipo, const QString& esperado) {
        return korva::test::esperarAte(
            [&] {
                return v.aguardarMudanca(tipo, 50, &valor) == VinculoOpc::Espera::Mudou &&
                       valor == esperado;
            },
            15000);
    };
    // Both watched, their first reports (the current values) taken.
    ASSERT_TRUE(relato(VinculoOpc::kTipoEscrita, QStringLiteral("0")));
    // With the initial "0" out of the way, the next report of DTR is the "1" that this test leaves
    // untaken.
    ASSERT_TRUE(relato(VinculoOpc::kTipoIdentificador, QStringLiteral("0")));
    // Ready: the controller offers the box; DTR is read "1" at once.
    v.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("1"));
    // Reads the value directly and not through aguardarMudanca(), so the report of this "1" stays
    // waiting.
    ASSERT_TRUE(korva::test::esperarAte(
        [&] { return v.lerItem(VinculoOpc::kTipoIdentificador) == QStringLiteral("1"); }, 15000));
    // The box taken over: DSR's report "0" comes after DTR's "1", which is
    // then there and not taken.
    v.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("0"));
    // This report is also the proof of order: once it is here, the earlier one of DTR has arrived
    // too.
    ASSERT_TRUE(relato(VinculoOpc::kTipoEscrita, QStringLiteral("0")));
    // From here on the server holds "0" while the waiting report still says "1", the contradiction
    // that the wait has to settle by reading.
    v.escreverItem(VinculoOpc::kTipoIdentificador, QStringLiteral("0"));

    QStringList log;
    const int antes = g_chamadas.leituras;
    QElapsedTimer tempo;
    tempo.start();
    // Ends at the second read. The limit of 20 s makes a wait that never reads again fail on the
    // count below where it would otherwise hang.
    const QString erro = aguardarDtrAsuan(
        v, [&](const QString& l) { log << l; },
        [&] { return g_chamadas.leituras >= antes + 2 || tempo.elapsed() > 20000; }, 50);
    EXPECT_TRUE(erro.isEmpty());
    // The first read and the one of the stale report, both "0".
    EXPECT_EQ(g_chamadas.leituras, antes + 2);
    // Two reads with the same value give a single line, and the "1" of the stale report is never
    // logged as a value of DTR.
    EXPECT_EQ(log, QStringList{QStringLiteral("Valor DTR = 0")});
    v.desconectar();
}

// A secured line as the settings give it: what the operator reads when the
// controller's certificate is not trusted yet, the password is wrong or a
// setting is off, and the line bound once the certificate is trusted.
TEST(VinculoOpcSeguro, TheSettingsSecureTheLineAndRefusalsSayWhatToFix) {
    QTemporaryDir pasta;
    // Everything goes into the temporary folder, settings and keys included, so it disappears with
    // the test.
    const auto escrever = [&](const QString& nome, const QByteArray& conteudo) {
        return korva::test::arquivoPrivado(pasta.filePath(nome), conteudo);
    };
    // The users file pairs a name with its password, while the two files after it hold a password
    // alone: the right one and a wrong one.
    escrever(QStringLiteral("usuarios"), "operador:certa\n");
    escrever(QStringLiteral("senha"), "certa\n");
    escrever(QStringLiteral("errada"), "errada\n");
    SimAsuan sim({"--policies", "Aes128_Sha256_RsaOaep", "--modes", "SignAndEncrypt",
                  "--users-file", pasta.filePath(QStringLiteral("usuarios")), "--cert-dir",
                  pasta.filePath(QStringLiteral("sim"))});
    ASSERT_FALSE(sim.url().isEmpty());
    // Rewrites the whole settings file, points the environment variable to it and reloads the
    // shared settings, so nothing of the previous case remains. Call it before connecting. The
    // text begins inside the section [opc] but may open another one, as the first case of the
    // table does with [estado].
    const auto configurar = [&](const QByteArray& opc) {
        escrever(QStringLiteral("korva.ini"), "[opc]\n" + opc);
        qputenv("KORVA_SETTINGS", pasta.filePath(QStringLiteral("korva.ini")).toLocal8Bit());
        korva::ModuleSettings::instance().reload();
    };
    // The PKI folder and the password file relative to the settings file.
    const QByteArray seguro = "politica_seguranca=Aes128_Sha256_RsaOaep\npki=pki\n"
                              "usuario=operador\n";
    // The real table and not the counting one, which does not forward the entries for text options
    // and the last error.
    const BibliotecaOpc& real = carregarBibliotecaOpc(kBiblioteca);
    const QString pki = pasta.filePath(QStringLiteral("pki"));

    configurar(seguro + "arquivo_senha=senha\n");
    VinculoOpc v(QStringLiteral("Asuan"), &real);
    // The first contact always fails here, as the PKI folder is new and trusts nobody. The refused
    // certificate is left in rejected/certs, where the operator finds it.
    EXPECT_FALSE(v.conectar(sim.url()));
    const QStringList rejeitados =
        QDir(pki + QStringLiteral("/rejected/certs")).entryList(QDir::Files);
    // Exactly one file, because its name is used below for the move and for the expected messages.
    ASSERT_EQ(rejeitados.size(), 1);
    const QString rejeitado = pki + QStringLiteral("/rejected/certs/") + rejeitados[0];
    EXPECT_EQ(v.motivoFalha(),
              QStringLiteral("certificado do servidor OPC não confiável, copiado para %1; se é o "
                             "do controlador da linha, mova-o para %2/trusted/certs/")
                  .arg(rejeitado, pki));

    // The operator trusts it: the line binds and reads.
    ASSERT_TRUE(QFile::rename(rejeitado, pki + QStringLiteral("/trusted/certs/") + rejeitados[0]));
    // The same binding is used again: a refused connection leaves it able to try once more.
    ASSERT_TRUE(v.conectar(sim.url())) << v.motivoFalha().toStdString();
    ASSERT_TRUE(v.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador));
    EXPECT_EQ(v.lerItem(VinculoOpc::kTipoIdentificador), QStringLiteral("0"));
    v.desconectar();

    // Without opc/pki the folder is the station's state folder's pki/.
    const QString estado = pasta.filePath(QStringLiteral("estado"));
    // A second PKI folder that knows nothing of the certificate trusted above, so it is refused
    // again. The copy gets the same file name there, which is why rejeitados[0] serves in both
    // messages.
    const QString pkiEstado = estado + QStringLiteral("/pki");
    // Each entry pairs the settings with the full text shown to the operator. Some mistakes lie in
    // the settings themselves: an unknown policy, a policy that does not go with the mode, a user
    // without a password file. Others need the server's answer, such as the list of what it offers
    // or the code of the refused login.
    const struct {
        QByteArray opc;
        QString texto;
    } casos[] = {
        {"politica_seguranca=Aes128_Sha256_RsaOaep\n[estado]\npasta=" + estado.toUtf8() + "\n",
         QStringLiteral("certificado do servidor OPC não confiável, copiado para %1; se é o "
                        "do controlador da linha, mova-o para %2/trusted/certs/")
             .arg(pkiEstado + QStringLiteral("/rejected/certs/") + rejeitados[0], pkiEstado)},
        {seguro + "arquivo_senha=errada\n",
         QStringLiteral("login recusado pelo servidor OPC: BadUserAccessDenied (0x801F0000)")},
        {"politica_seguranca=Basic256Sha256\nmodo_seguranca=Sign\npki=pki\n",
         QStringLiteral("o servidor OPC não oferece a segurança configurada Basic256Sha256/Sign "
                        "(oferece: Aes128_Sha256_RsaOaep/SignAndEncrypt)")},
        {"politica_seguranca=Basic128Rsa15\n",
         QStringLiteral("valor inválido na configuração opc/politica_seguranca: \"Basic128Rsa15\"")},
        {"politica_seguranca=Basic256Sha256\nmodo_seguranca=None\n",
         QStringLiteral("a política de segurança Basic256Sha256 não combina com o modo None "
                        "(opc/politica_seguranca, opc/modo_seguranca)")},
        {seguro, QStringLiteral("o usuário OPC operador não tem arquivo de senha (opc/arquivo_senha)")},
    };
    for (const auto& c : casos) {
        configurar(c.opc);
        // A new binding for each case, so a reason left from an earlier failure cannot pass for
        // this one.
        VinculoOpc w(QStringLiteral("Asuan"), &real);
        EXPECT_FALSE(w.conectar(sim.url())) << c.opc.toStdString();
        EXPECT_EQ(w.motivoFalha(), c.texto) << c.opc.toStdString();
        EXPECT_EQ(w.myconnectionhandle(), -1);
    }
    // A library that speaks no security is not asked to connect a secured line.
    BibliotecaOpc antiga = real;
    antiga.SetOPCTextOption = nullptr;
    antiga.GetOPCLastError = nullptr;
    // The very settings that connected above, so the refusal can only come from the two missing
    // entries.
    configurar(seguro + "arquivo_senha=senha\n");
    VinculoOpc w(QStringLiteral("Asuan"), &antiga);
    EXPECT_FALSE(w.conectar(sim.url()));
    EXPECT_TRUE(w.motivoFalha().startsWith(QStringLiteral("a biblioteca OPC não oferece segurança")));

    // The settings and the library's options outlive this test, so both are put back. Reloading
    // after the variable is removed drops the temporary file from the settings, and the calls
    // below reset what the connections had set in the library, which stays loaded.
    configurar("");
    qunsetenv("KORVA_SETTINGS");
    korva::ModuleSettings::instance().reload();
    ASSERT_EQ(real.SetOPCTextOption("security_policy", "None"), OPC_OK);
    ASSERT_EQ(real.SetOPCTextOption("security_mode", "None"), OPC_OK);
    ASSERT_EQ(real.SetOPCTextOption("user", ""), OPC_OK);
}

} // namespace
