// An Asuan line end to end: the Asuan controller simulator (a node-opcua
// server of its own process) plays boxes through the DSR/DTR handshake to the
// real console and reading thread, the demo plant's database and the printer
// simulator; construction failures, stops and a controller restart.
#include "devices/avisos.h"
#include "labels/gera_etiqueta_testeira.h"
#include "console/controlador_fixture.h"
#include "reading/mensagens_erro.h"
#include "sim_asuan.h"
#include "support/arquivo_privado.h"
#include "support/verificacao_etiqueta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using korva::test::SimAsuan;

class AsuanTest : public ControladorTest {
protected:
    static void SetUpTestSuite() {
        ControladorTest::SetUpTestSuite();
        usarBiblioteca(QStringLiteral(KORVA_OPC_LIBRARY));
    }
    // The OPC library the reading thread loads (the tests run away from the
    // host's folder) and more [opc] settings.
    static void usarBiblioteca(const QString& arquivo, const QByteArray& maisOpc = {}) {
        QFile f(pasta->filePath(QStringLiteral("korva.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[automacao]\nendereco_escuta=127.0.0.1\n[opc]\nbiblioteca=" + arquivo.toUtf8() +
                "\n" + maisOpc);
        f.close();
        korva::ModuleSettings::instance().reload();
    }

    void SetUp() override {
        // The demo station's OPC items and an empty log for line 4 (the suite shares its database).
        exec("update korva_pcp.parametro_balanca set estacao = 'ESTACAO01', plc_tag_identificador = "
             "'Linha4/DTR', plc_tag_read_item1 = 'Linha4/Data', plc_tag_write_item1 = 'Linha4/DSR' "
             "where id_parametro_balanca = 1");
        exec("delete from korva_pcp.producao_automatica where id_linha_producao = 4");
        ConsoleTest::SetUp();
        korva::devices::definirTratadorAvisos(
            [this](const korva::devices::Aviso& a) { avisos << a.texto; });
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        korva::devices::definirTratadorAvisos([](const korva::devices::Aviso&) {});
        usarBiblioteca(QStringLiteral(KORVA_OPC_LIBRARY));
    }

    // The station's OPC server is `url`; starts line 4 on a fresh console.
    void iniciarLinha(const QString& url) {
        exec("update korva_pcp.parametro_balanca set plc_tag_server = " + aspas(url) +
             " where id_parametro_balanca = 1");
        reabrirConsole();
        statusVistos.clear();
        QObject::connect(console->edtprogresso, &QLineEdit::textChanged, console,
                         [this](const QString& t) { statusVistos << t; });
        selecionarLinha(4);
        console->btnInicio->click();
        thread = vThreadLeitura;
    }
    QString caixa(int n, const QString& pecas) const {
        return padrao(QStringLiteral("000001004"), preEtiqueta(4, n), pecas, QStringLiteral("12345g"));
    }
    // The handshake as the controller saw it: its writes of DSR and DTR and
    // the boxes it offered and saw taken, in order.
    static QStringList handshake(SimAsuan& sim) {
        QStringList l;
        for (const QString& linha : sim.processo().linhas()) {
            if (linha.startsWith(QLatin1String("write D")))
                l << linha.trimmed();
            else if (linha.startsWith(QLatin1String("box ")))
                l << linha.section(QLatin1Char(' '), 0, 2).remove(QLatin1Char(':'));
        }
        return l;
    }
    bool threadTerminou(int ms = 30000) {
        const QPointer<TThreadLeitura> t(thread);
        return aguardar([&] { return !t || t->isFinished(); }, ms);
    }
    bool parado(int ms = 30000) {
        return aguardar([&] { return !console->processoAtivo() && vThreadLeitura == nullptr; }, ms);
    }
    static std::string linhasDaLinha4(const std::string& filtro) {
        return contar("id_linha_producao = 4 and " + filtro);
    }

    // Rows and labels of the controller's link failures (ERROR_9995..9997).
    static std::string linhasDeEnlace() {
        return linhasDaLinha4("mensagem_erro in (" + aspas(MensagensErro::ERROR_9995) + ", " +
                              aspas(MensagensErro::ERROR_9996) + ", " +
                              aspas(MensagensErro::ERROR_9997) + ")");
    }
    static int etiquetasDeEnlace() {
        int n = 0;
        for (const QByteArray& t : impressora->trabalhos())
            if (t.contains("ERROR_9995") || t.contains("ERROR_9996") || t.contains("ERROR_9997"))
                ++n;
        return n;
    }
    std::string gravada(const QString& padrao) const {
        return contar("string_plc = " + aspas(padrao) +
                      " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null");
    }

    // Two boxes (pre-labels n and n + 1) through a controller whose server
    // fails as `falha` says after the first one; both must be recorded.
    std::unique_ptr<SimAsuan> duasCaixasComFalha(int n, const QStringList& falha) {
        const QStringList caixas = {caixa(n, QStringLiteral("03")), caixa(n + 1, QStringLiteral("04"))};
        auto sim = std::make_unique<SimAsuan>(
            QStringList{QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--box"),
                        caixas[0], QStringLiteral("--box"), caixas[1]} +
            falha);
        EXPECT_FALSE(sim->url().isEmpty());
        iniciarLinha(sim->url());
        EXPECT_NE(thread, nullptr);
        for (const QString& p : caixas)
            EXPECT_TRUE(aguardar([&] { return gravada(p) == "1"; }, 90000))
                << p.toStdString() << monitor().toStdString();
        return sim;
    }

    TThreadLeitura* thread = nullptr;
    QStringList avisos;
    QStringList statusVistos;
};

TEST_F(AsuanTest, CaixasDoControladorGravadasRecusadasEHandshake) {
    const QString aceita = caixa(1, QStringLiteral("05"));
    const QString semPecas = caixa(2, QStringLiteral("00"));
    const QString segunda = caixa(3, QStringLiteral("02"));
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--box"), aceita,
                  QStringLiteral("--box"), semPecas, QStringLiteral("--box"), segunda});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_TRUE(console->processoAtivo());
    ASSERT_NE(thread, nullptr);
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("done"), 120000).isEmpty())
        << sim.processo().linhas().join(QLatin1Char('\n')).toStdString() << monitor().toStdString();

    // Each box's outcome is in the log before the module tells the controller
    // it is ready for the next one (DSR = 1): after the last box's, it is there.
    ASSERT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("write DSR=1")) >= 4; }, 30000))
        << monitor().toStdString();
    EXPECT_EQ(contar("string_plc = " + aspas(aceita) +
                     " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null"),
              "1");
    EXPECT_EQ(contar("string_plc = " + aspas(segunda) +
                     " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null"),
              "1");
    EXPECT_EQ(scalar("select le.quantidade from korva_pcp.producao_automatica pa"
                     "  join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
                     " where pa.string_plc = " + aspas(aceita)),
              "5");
    // Pieces "00" from an Asuan controller: refused with its error row.
    EXPECT_EQ(contar("string_plc = " + aspas(semPecas) +
                     " and mensagem_erro = " + aspas(MensagensErro::ERROR_0010) +
                     " and id_lote_entrada is null"),
              "1");
    // The accepted box's label reached the printer.
    const std::string numero = scalar("select le.numero_caixa from korva_pcp.producao_automatica pa"
                                      "  join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
                                      " where pa.string_plc = " + aspas(aceita));
    ASSERT_FALSE(numero.empty());
    QByteArray etiqueta;
    EXPECT_TRUE(aguardar([&] {
        for (const QByteArray& t : impressora->trabalhos())
            if (t.contains(QByteArray::fromStdString(numero)))
                etiqueta = t;
        return !etiqueta.isEmpty();
    }, 30000)) << monitor().toStdString();
    // Drawn and read back: its barcode is the box number.
    EXPECT_EQ(korva::test::verificarEtiqueta(etiqueta, QString::fromStdString(numero)), "");

    // "Parar" writes DSR = 0 and ends the thread.
    ASSERT_TRUE(aguardar([&] { return handshake(sim).size() >= 16; }));
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    EXPECT_TRUE(parado());
    ASSERT_TRUE(aguardar([&] { return handshake(sim).size() >= 17; }));

    // Ready (DSR 1), the box offered (DTR 1), taken over (DSR 0, DTR 0),
    // recorded or refused, ready again; "0" on the stop.
    QStringList esperado;
    for (int n = 1; n <= 3; ++n)
        esperado << QStringLiteral("write DSR=1") << QStringLiteral("box %1 offered").arg(n)
                 << QStringLiteral("write DSR=0") << QStringLiteral("write DTR=0")
                 << QStringLiteral("box %1 taken").arg(n);
    esperado << QStringLiteral("write DSR=1") << QStringLiteral("write DSR=0");
    EXPECT_EQ(handshake(sim), esperado) << monitor().toStdString();
    EXPECT_TRUE(monitor().contains(QStringLiteral("DSR: Linha4/DSR = 1"))) << monitor().toStdString();
    // A stop is no controller failure: no error row for it.
    EXPECT_EQ(linhasDaLinha4("mensagem_erro like 'ERROR_99%'"), "0");
    // DTR came through the subscription: its own session beside the items'.
    EXPECT_GE(sim.contar(QStringLiteral("session created")), 2);
}

// With the subscription turned off the line reads DTR at its pace: the same
// box, the same handshake, one session only.
TEST_F(AsuanTest, CaixaComDtrLidoACompasso) {
    usarBiblioteca(QStringLiteral(KORVA_OPC_LIBRARY), "assinatura_dtr=false\n");
    const QString aceita = caixa(4, QStringLiteral("03"));
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--box"), aceita});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("done"), 120000).isEmpty()) << monitor().toStdString();
    ASSERT_TRUE(aguardar([&] { return handshake(sim).size() >= 6; }));
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    EXPECT_TRUE(parado());
    EXPECT_EQ(contar("string_plc = " + aspas(aceita) +
                     " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null"),
              "1");
    EXPECT_EQ(handshake(sim).mid(0, 6),
              (QStringList{QStringLiteral("write DSR=1"), QStringLiteral("box 1 offered"),
                           QStringLiteral("write DSR=0"), QStringLiteral("write DTR=0"),
                           QStringLiteral("box 1 taken"), QStringLiteral("write DSR=1")}))
        << monitor().toStdString();
    EXPECT_EQ(sim.contar(QStringLiteral("session created")), 1);
}

TEST_F(AsuanTest, PararDuranteEsperaPeloControlador) {
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4")});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    // The module is ready and reading DTR, which never comes.
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("write DSR=1"), 30000).isEmpty());
    ASSERT_TRUE(monitorContem(QStringLiteral("Valor DTR = 0"), 30000));
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    EXPECT_TRUE(parado());
    EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_FALSE(sim.esperarLinha(QStringLiteral("write DSR=0"), 10000).isEmpty());
    EXPECT_EQ(linhasDaLinha4("mensagem_erro like 'ERROR_%'"), "0");
    // The items and the session are gone from the server's side too: a new
    // start connects again and is ready again.
    const int prontos = sim.contar(QStringLiteral("write DSR=1"));
    console->btnInicio->click();
    thread = vThreadLeitura;
    EXPECT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("write DSR=1")) > prontos; }, 30000));
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
}

// The stop releases the items before it ends the thread; on a busy station
// the two can be a second apart. Meanwhile the cycle has nothing to read and
// must sleep, not spin (a spin filled the monitor's 5,000 lines in a second
// and took a core), and the end of the thread still ends it at once.
TEST_F(AsuanTest, ItensLiberadosPelaParadaNaoGiramOCiclo) {
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4")});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(monitorContem(QStringLiteral("Valor DTR = 0"), 30000));
    const auto ciclos = [&] { return thread->ciclosIniciados(); };
    const quint64 antes = ciclos();
    thread->DesconectarThread();
    aguardar([] { return false; }, 1500);
    EXPECT_LE(ciclos(), antes + 2);
    EXPECT_FALSE(thread->isFinished());
    thread->pedirTermino();
    EXPECT_TRUE(threadTerminou(5000));
    console->btnInicio->click();
    EXPECT_TRUE(parado());
}

TEST_F(AsuanTest, FalhaAoVincularOControladorGravaOErroENaoTravaOConsole) {
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4")});
    ASSERT_FALSE(sim.url().isEmpty());
    // Configurations that can never work (a server that is only away is
    // waited for: ServidorForaDoArNoInicioEAguardado).
    struct Caso {
        const char* nome;
        QString servidor;
        std::string ajuste; // SQL run before the start
        QString biblioteca; // empty: the real one
        QString erro;
    };
    const Caso casos[] = {
        // The library's own failure, not the tag names.
        {"biblioteca ausente", sim.url(), "", QStringLiteral("/nao/existe/libkorva_opc.so"),
         MensagensErro::erro9994Biblioteca(QStringLiteral(
             "Ocorreu uma falha na carga da biblioteca dinâmica \"/nao/existe/libkorva_opc.so\"!"))},
        {"estação sem parâmetros", sim.url(),
         "update korva_pcp.parametro_balanca set estacao = 'OUTRA' where id_parametro_balanca = 1",
         QString(), MensagensErro::ERROR_9994},
        {"identificador inexistente", sim.url(),
         "update korva_pcp.parametro_balanca set plc_tag_identificador = 'Linha4/Nada' "
         "where id_parametro_balanca = 1",
         QString(),
         MensagensErro::ERROR_9996},
        {"dados inexistentes", sim.url(),
         "update korva_pcp.parametro_balanca set plc_tag_read_item1 = 'Linha4/Nada' "
         "where id_parametro_balanca = 1",
         QString(),
         MensagensErro::ERROR_9993},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        conferirEtiquetasNovas(); // before the previous case's rows go
        exec("delete from korva_pcp.producao_automatica where id_linha_producao = 4");
        exec("update korva_pcp.parametro_balanca set estacao = 'ESTACAO01', plc_tag_identificador = "
             "'Linha4/DTR', plc_tag_read_item1 = 'Linha4/Data', plc_tag_server = " +
             aspas(c.servidor) + " where id_parametro_balanca = 1");
        if (!c.ajuste.empty())
            exec(c.ajuste);
        usarBiblioteca(c.biblioteca.isEmpty() ? QStringLiteral(KORVA_OPC_LIBRARY) : c.biblioteca);
        avisos.clear();
        reabrirConsole();
        selecionarLinha(4);
        console->btnInicio->click();
        thread = vThreadLeitura;
        // The thread is started, ends at once and the console is stopped.
        EXPECT_TRUE(threadTerminou());
        EXPECT_TRUE(parado());
        EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Parado"));
        EXPECT_EQ(console->btnInicio->text(), QStringLiteral("Iniciar"));
        EXPECT_TRUE(console->fechamentoPermitido());
        // One row with the reason, filed under the line.
        EXPECT_EQ(linhasDaLinha4("true"), "1");
        EXPECT_EQ(linhasDaLinha4("mensagem_erro = " + aspas(c.erro)), "1");
        EXPECT_EQ(avisos, QStringList{});
        EXPECT_TRUE(monitor().contains(c.erro)) << monitor().toStdString();
    }
    // Nothing was ever offered the module's "ready".
    EXPECT_EQ(sim.contar(QStringLiteral("write DSR")), 0);
}

// A secured line: the controller offers Basic256Sha256 in SignAndEncrypt
// only and a user login; the station's settings name the policy, its PKI
// folder (trusting the controller) and the user with its password file.
class AsuanSeguroTest : public AsuanTest {
protected:
    void SetUp() override {
        AsuanTest::SetUp();
        usuarios = arquivo(QStringLiteral("usuarios"), "operador:" + kSenha + "\n");
        senha = arquivo(QStringLiteral("senha"), kSenha + "\n");
        pki = pasta.filePath(QStringLiteral("pki"));
        usarBiblioteca(QStringLiteral(KORVA_OPC_LIBRARY),
                       "politica_seguranca=Basic256Sha256\nmodo_seguranca=SignAndEncrypt\npki=" +
                           pki.toUtf8() + "\nusuario=operador\narquivo_senha=" + senha.toUtf8() +
                           "\n");
    }
    QStringList opcoesSim() const {
        return {QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--policies"),
                QStringLiteral("Basic256Sha256"), QStringLiteral("--modes"),
                QStringLiteral("SignAndEncrypt"), QStringLiteral("--users-file"), usuarios,
                QStringLiteral("--no-anonymous"), QStringLiteral("--cert-dir"),
                pasta.filePath(QStringLiteral("sim"))};
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo) {
        return korva::test::arquivoPrivado(pasta.filePath(nome), conteudo);
    }
    void confiarNoSimulador() {
        const QString destino = pki + QStringLiteral("/trusted/certs");
        QDir().mkpath(destino);
        ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("sim/own/certs/asuan_sim.pem")),
                                destino + QStringLiteral("/asuan.pem")));
    }
    // Nothing of the module holds the password: the session table, the monitor.
    void senhaEmLugarNenhum() {
        EXPECT_EQ(scalar("select count(*) from korva.sessao_korva_session where c_value || name like " +
                         aspas(QStringLiteral("%") + QString::fromUtf8(kSenha) + QStringLiteral("%"))),
                  "0");
        EXPECT_FALSE(monitor().contains(QString::fromUtf8(kSenha)));
    }

    inline static const QByteArray kSenha = "senha-da-linha-4";
    QTemporaryDir pasta;
    QString usuarios, senha, pki;
};

TEST_F(AsuanSeguroTest, CaixaGravadaNumaLinhaCifradaComUsuario) {
    const QString aceita = caixa(21, QStringLiteral("04"));
    SimAsuan sim(opcoesSim() << QStringLiteral("--box") << aceita);
    ASSERT_FALSE(sim.url().isEmpty());
    confiarNoSimulador();
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("done"), 120000).isEmpty())
        << sim.processo().linhas().join(QLatin1Char('\n')).toStdString() << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] {
        return contar("string_plc = " + aspas(aceita) +
                      " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null") ==
               "1";
    }, 30000)) << monitor().toStdString();
    const std::string numero = scalar("select le.numero_caixa from korva_pcp.producao_automatica pa"
                                      "  join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
                                      " where pa.string_plc = " + aspas(aceita));
    EXPECT_TRUE(aguardar([&] {
        for (const QByteArray& t : impressora->trabalhos())
            if (!numero.empty() && t.contains(QByteArray::fromStdString(numero)))
                return true;
        return false;
    }, 30000)) << monitor().toStdString();
    ASSERT_TRUE(aguardar([&] { return handshake(sim).size() >= 6; }));
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    EXPECT_TRUE(parado());
    // The items' session and the subscription's, both secured and logged in.
    EXPECT_EQ(sim.contar(QStringLiteral("channel secured policy=Basic256Sha256 mode=SignAndEncrypt")),
              2);
    EXPECT_EQ(sim.contar(QStringLiteral("login user=operador accepted")), 2);
    EXPECT_EQ(linhasDaLinha4("mensagem_erro like 'ERROR_99%'"), "0");
    senhaEmLugarNenhum();
}

// The controller's certificate not trusted yet: the run ends at its start
// with a row and a warning that name the copy in rejected/ and where to move
// it; once moved, "Iniciar" runs the line.
TEST_F(AsuanSeguroTest, CertificadoDoControladorNaoConfiavelDizOQueMover) {
    SimAsuan sim(opcoesSim());
    ASSERT_FALSE(sim.url().isEmpty());
    avisos.clear();
    iniciarLinha(sim.url());
    EXPECT_TRUE(threadTerminou());
    EXPECT_TRUE(parado());
    const QStringList rejeitados =
        QDir(pki + QStringLiteral("/rejected/certs")).entryList(QDir::Files);
    ASSERT_EQ(rejeitados.size(), 1);
    const QString rejeitado = pki + QStringLiteral("/rejected/certs/") + rejeitados[0];
    const QString erro = MensagensErro::ERROR_9995 +
                         QStringLiteral(": certificado do servidor OPC não confiável, copiado "
                                        "para %1; se é o do controlador da linha, mova-o para "
                                        "%2/trusted/certs/")
                             .arg(rejeitado, pki);
    EXPECT_EQ(linhasDaLinha4("true"), "1");
    EXPECT_EQ(linhasDaLinha4("mensagem_erro = " + aspas(erro)), "1");
    EXPECT_EQ(avisos, QStringList{erro});
    EXPECT_EQ(sim.contar(QStringLiteral("login user")), 0);

    QDir().mkpath(pki + QStringLiteral("/trusted/certs"));
    ASSERT_TRUE(QFile::rename(rejeitado, pki + QStringLiteral("/trusted/certs/") + rejeitados[0]));
    console->btnInicio->click();
    thread = vThreadLeitura;
    EXPECT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("write DSR=1")) >= 1; }, 30000))
        << monitor().toStdString();
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    senhaEmLugarNenhum();
}

TEST_F(AsuanTest, ControladorReiniciadoNoMeioDaCorrida) {
    const QString primeira = caixa(11, QStringLiteral("03"));
    const QString segunda = caixa(12, QStringLiteral("04"));
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--box"), primeira,
                  QStringLiteral("--box"), segunda, QStringLiteral("--restart-after"),
                  QStringLiteral("1"), QStringLiteral("--restart-pause"), QStringLiteral("1500")});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("done"), 120000).isEmpty())
        << sim.processo().linhas().join(QLatin1Char('\n')).toStdString() << monitor().toStdString();
    EXPECT_GE(sim.contar(QStringLiteral("restarting")), 1);
    // The last box is taken over (DTR = 0) before it is recorded.
    for (const QString& p : {primeira, segunda})
        EXPECT_TRUE(aguardar([&] {
            return contar("string_plc = " + aspas(p) +
                          " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null") ==
                   "1";
        }, 30000))
            << p.toStdString() << monitor().toStdString();
    // The line kept running through the outage.
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(vThreadLeitura, thread);
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
}

TEST_F(AsuanTest, ControladorMortoDuranteAEsperaEAParada) {
    auto sim = std::make_unique<SimAsuan>(QStringList{QStringLiteral("--line"), QStringLiteral("4")});
    ASSERT_FALSE(sim->url().isEmpty());
    iniciarLinha(sim->url());
    ASSERT_NE(thread, nullptr);
    ASSERT_FALSE(sim->esperarLinha(QStringLiteral("write DSR=1"), 30000).isEmpty());
    sim->matar();
    // The reads fail: each failure is an error row of its own, the line goes on.
    EXPECT_TRUE(aguardar([&] {
        return linhasDaLinha4("mensagem_erro = " + aspas(MensagensErro::ERROR_9996)) != "0";
    }, 30000)) << monitor().toStdString();
    EXPECT_TRUE(console->processoAtivo());
    // "Parar" with the controller gone still ends the run.
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    EXPECT_TRUE(parado());
}

TEST_F(AsuanTest, ReinicioPeloTemporizadorEsperaOFimDaThreadAnterior) {
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4")});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(console->TimerThread->isActive());
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("write DSR=1"), 30000).isEmpty());
    // The 25-minute restart, brought forward.
    const QPointer<TThreadLeitura> anterior(thread);
    // Once only: the restart starts the timer again at its interval, and on a
    // busy machine a second 2 s could pass before the test looks.
    QMetaObject::Connection umaVez;
    umaVez = QObject::connect(console->TimerThread, &QTimer::timeout, console, [&] {
        console->TimerThread->setInterval(1500000);
        QObject::disconnect(umaVez);
    });
    console->TimerThread->start(2000);
    bool anteriorTerminou = false;
    ASSERT_TRUE(aguardar([&] {
        if (vThreadLeitura == nullptr || vThreadLeitura == anterior.data())
            return false;
        anteriorTerminou = !anterior || anterior->isFinished();
        return true;
    }, 60000));
    thread = vThreadLeitura;
    EXPECT_TRUE(anteriorTerminou);
    EXPECT_TRUE(console->processoAtivo());
    // The old thread's items went with it; the new one connected and is ready.
    ASSERT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("write DSR=1")) >= 2; }, 30000));
    // Each thread's connection: the items' session and the subscription's
    // (made on the first wait for DTR, after the ready signal).
    EXPECT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("session created")) >= 4; }, 30000));
    EXPECT_EQ(sim.contar(QStringLiteral("session created")), 4);
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    ASSERT_TRUE(aguardar([&] { return handshake(sim).size() >= 4; }));
    EXPECT_EQ(handshake(sim), (QStringList{QStringLiteral("write DSR=1"), QStringLiteral("write DSR=0"),
                                           QStringLiteral("write DSR=1"), QStringLiteral("write DSR=0")}));
}

// The OPC server not there when the line starts: the line starts anyway, with
// one warning and one ERROR_9995 row, says it waits for the server, and takes
// the controller's boxes once the server is up, without anyone pressing
// "Iniciar".
TEST_F(AsuanTest, ServidorForaDoArNoInicioEAguardado) {
    const int porta = portaLivre();
    const QString url = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(porta);
    iniciarLinha(url);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(console->processoAtivo());
    const QString espera = QStringLiteral("Servidor OPC indisponível (%1) - aguardando...").arg(url);
    EXPECT_TRUE(aguardar([&] { return console->edtprogresso->text() == espera; }, 30000))
        << console->edtprogresso->text().toStdString();
    EXPECT_TRUE(aguardar([&] { return linhasDeEnlace() == "1"; }, 30000));
    EXPECT_EQ(linhasDaLinha4("mensagem_erro = " + aspas(MensagensErro::ERROR_9995)), "1");
    EXPECT_EQ(avisos, QStringList{MensagensErro::ERROR_9995});

    const QString primeira = caixa(21, QStringLiteral("03"));
    const QString segunda = caixa(22, QStringLiteral("04"));
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--port"),
                  QString::number(porta), QStringLiteral("--box"), primeira, QStringLiteral("--box"),
                  segunda});
    ASSERT_EQ(sim.url(), url);
    for (const QString& p : {primeira, segunda})
        EXPECT_TRUE(aguardar([&] { return gravada(p) == "1"; }, 60000)) << p.toStdString() << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando Retorno...");
    })) << console->edtprogresso->text().toStdString();
    // The wait was told once: one row, one warning, no error label.
    EXPECT_EQ(linhasDeEnlace(), "1");
    EXPECT_EQ(avisos.size(), 1);
    EXPECT_EQ(etiquetasDeEnlace(), 0);
    EXPECT_EQ(vThreadLeitura, thread);
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
}

// The controller's OPC server restarts between two boxes: the outage is one
// row (the link, not a box: no error label), the status says the link is
// down until it is back, the box offered after the restart is recorded
// without "Iniciar", and nothing more is written once the line is idle again.
TEST_F(AsuanTest, ServidorReiniciadoEhUmaLinhaSoESemEtiqueta) {
    const auto simulador = duasCaixasComFalha(23, {QStringLiteral("--restart-after"), QStringLiteral("1"),
                                           QStringLiteral("--restart-pause"), QStringLiteral("3000")});
    SimAsuan& sim = *simulador;
    // The simulator's own lines come through a pipe: they may still be on
    // their way when the database already holds the box.
    EXPECT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("restarting")) >= 1; }));
    const QString espera =
        QStringLiteral("Servidor OPC indisponível (%1) - aguardando...").arg(sim.url());
    EXPECT_TRUE(statusVistos.contains(espera)) << statusVistos.join('|').toStdString();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando Retorno...");
    })) << console->edtprogresso->text().toStdString();
    // Idle after the outage: a few seconds more write nothing.
    aguardar([] { return false; }, 4000);
    EXPECT_EQ(linhasDeEnlace(), "1") << monitor().toStdString();
    EXPECT_EQ(linhasDaLinha4("true"), "3");
    EXPECT_EQ(etiquetasDeEnlace(), 0);
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(vThreadLeitura, thread);
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
}

// The server stops answering for longer than a request may take (it is alive,
// it holds the sessions): the module gives the connection up and opens new
// ones, and each session it replaces is closed on the server instead of being
// left there until it times out. Every box is recorded once.
TEST_F(AsuanTest, SessaoSubstituidaEhFechadaNoServidor) {
    const auto simulador = duasCaixasComFalha(25, {QStringLiteral("--stall-after"), QStringLiteral("1"),
                                           QStringLiteral("--stall-ms"), QStringLiteral("8000")});
    SimAsuan& sim = *simulador;
    EXPECT_TRUE(aguardar([&] { return sim.contar(QStringLiteral("answering again")) >= 1; }));
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
    // Each session the module opened was closed by it.
    EXPECT_TRUE(aguardar([&] {
        return sim.contar(QStringLiteral("session closed CloseSession")) ==
               sim.contar(QStringLiteral("session created"));
    }, 30000)) << sim.processo().linhas().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim.contar(QStringLiteral("session closed Timeout")), 0);
    EXPECT_GE(sim.contar(QStringLiteral("session created")), 3);
    EXPECT_LE(std::stoi(linhasDeEnlace()), 1);
}

// The scheduled restart fires while a box is being labelled (its printer
// has the label and is still printing it): the box is finished first
// (recorded, labelled, the controller told it may offer the next), then the
// thread ends and a new one takes the next box. No box is left without its
// label.
TEST_F(AsuanTest, ReinicioProgramadoEsperaACaixaEmAndamento) {
    korva::test::SimuladorImpressora lenta(QStringLiteral("unfinished"));
    exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" + lenta.endereco().toStdString() + "'");
    struct DevolveImpressora {
        ~DevolveImpressora() {
            exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
                 impressora->endereco().toStdString() + "'");
        }
    } devolve;
    const QString primeira = caixa(27, QStringLiteral("03"));
    const QString segunda = caixa(28, QStringLiteral("04"));
    SimAsuan sim({QStringLiteral("--line"), QStringLiteral("4"), QStringLiteral("--box"), primeira,
                  QStringLiteral("--box"), segunda});
    ASSERT_FALSE(sim.url().isEmpty());
    iniciarLinha(sim.url());
    ASSERT_NE(thread, nullptr);
    const QPointer<TThreadLeitura> anterior(thread);
    // The first box's label run is on its way to a printer that does not finish it.
    ASSERT_TRUE(monitorContem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"), 60000))
        << monitor().toStdString();
    // The 25-minute restart, brought forward to now, once.
    QMetaObject::Connection umaVez;
    umaVez = QObject::connect(console->TimerThread, &QTimer::timeout, console, [&] {
        console->TimerThread->setInterval(1500000);
        QObject::disconnect(umaVez);
    });
    console->TimerThread->start(0);
    ASSERT_TRUE(aguardar([&] { return !console->TimerThread->isActive() ||
                                      console->TimerThread->interval() == 1500000; }));
    // A moment later (longer than a stop takes to be seen) the printer
    // finishes the label.
    aguardar([] { return false; }, 300);
    ASSERT_TRUE(lenta.mudarModo(QStringLiteral("store")));
    EXPECT_TRUE(aguardar([&] { return vThreadLeitura && vThreadLeitura != anterior.data(); }, 60000));
    thread = vThreadLeitura;
    for (const QString& p : {primeira, segunda})
        EXPECT_TRUE(aguardar([&] { return gravada(p) == "1"; }, 60000)) << p.toStdString() << monitor().toStdString();
    EXPECT_EQ(linhasDaLinha4("mensagem_erro like 'ERROR_99%'"), "0") << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] { return lenta.trabalhos().size() >= 2; }, 30000));
    EXPECT_TRUE(console->processoAtivo());
    console->btnInicio->click();
    EXPECT_TRUE(threadTerminou());
}
