// The box cycle under the faults a plant sees: refusals, printers that fail
// or jam, an open operator message, "Parar" in the middle of a label, the
// console closed during a box, a box that cannot be numbered, a record that
// cannot be completed, a start that fails and a lost database session. After
// each fault every box sent is accounted for exactly once: its record, log
// row and label, or its error row; a Torfresma controller gets one reply per
// box (two only for a recorded box whose label failed).
#include "labels/impressora_rede.h"
#include "console/controlador_fixture.h"
#include "console/figuras_linha.h"
#include "reading/mensagens_erro.h"
#include "support/cluster_proprio.h"
#include "support/fifo_dispositivo.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <libpq-fe.h>
#include <memory>

namespace {

const QString kOk = QStringLiteral("200: Transação OK");
const QString kProduto = QStringLiteral("000001003");

} // namespace

class FalhasCicloTest : public ControladorTest {
protected:
    void SetUp() override {
        qputenv("KORVA_CONFIRMACAO_PESAGEM_MS", "0");
        ConsoleTest::SetUp();
        porta = portaLivre();
        exec("update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
             " where id_linha_producao = 3");
        usarImpressora(impressora->endereco());
    }
    void TearDown() override {
        controlador.reset();
        ConsoleTest::TearDown();
        usarImpressora(impressora->endereco());
        impressora->mudarModo(QStringLiteral("store"));
        korva::labels::definirTempoLimiteImpressoraRede(0);
        qunsetenv("KORVA_CONFIRMACAO_PESAGEM_MS");
    }

    static void usarImpressora(const QString& endereco) {
        exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" + endereco.toStdString() + "'");
    }

    // A new console started on the Torfresma line, its controller connected.
    void iniciar() {
        reabrirConsole();
        selecionarLinha(3);
        console->btnInicio->click();
        ASSERT_TRUE(console->processoAtivo());
        thread = vThreadLeitura;
        ASSERT_NE(thread, nullptr);
        conectarControlador();
    }
    void conectarControlador() {
        controlador = std::make_unique<QTcpSocket>();
        controlador->connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(aguardar([&] { return controlador->state() == QAbstractSocket::ConnectedState; }, 5000));
        QObject::connect(controlador.get(), &QTcpSocket::readyRead,
                         [this] { respostas += QString::fromLatin1(controlador->readAll()); });
    }
    void enviar(const QString& caixa) {
        controlador->write(caixa.toLatin1());
        controlador->flush();
    }
    // The replies that came after `antes` characters, split where each starts.
    QStringList respostasDesde(qsizetype antes) const {
        QStringList r;
        const QString t = respostas.mid(antes);
        static const QRegularExpression inicio(QStringLiteral("(?=(200|400): )"));
        for (const QString& p : t.split(inicio, Qt::SkipEmptyParts))
            r << p;
        return r;
    }
    // Sends a box and returns its replies once `n` came (and a moment for
    // one more that must not come).
    QStringList respostasDe(const QString& caixa, int n) {
        const qsizetype antes = respostas.size();
        enviar(caixa);
        aguardar([&] { return respostasDesde(antes).size() >= n; }, 30000);
        aguardar([] { return false; }, 100);
        return respostasDesde(antes);
    }

    bool threadTerminou(int ms = 10000) {
        const QPointer<TThreadLeitura> t(thread);
        return aguardar([&] { return !t || t->isFinished(); }, ms);
    }
    bool etiquetaEmAndamento() {
        return monitorContem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"), 30000);
    }

    static std::string registros(qlonglong pre) {
        return scalar("select count(*) from korva_pcp.lote_entrada le join korva_pcp.producao_automatica pa"
                      " on pa.id_lote_entrada = le.id_lote_entrada where pa.id_pre_etiqueta = " +
                      std::to_string(pre) + " and pa.mensagem_erro = 'Gerado Lote Entrada'");
    }
    static std::string linhasComErro(qlonglong pre, const QString& erro) {
        return contar("id_pre_etiqueta = " + std::to_string(pre) + " and mensagem_erro = " + aspas(erro));
    }
    static QString caixa(qlonglong pre, const QString& pecas = QStringLiteral("05"),
                         const QString& peso = QStringLiteral("21350g")) {
        return padrao(kProduto, pre, pecas, peso);
    }

    quint16 porta = 0;
    TThreadLeitura* thread = nullptr;
    std::unique_ptr<QTcpSocket> controlador;
    QString respostas;
};

// A box refused before its record gets exactly one reply, the error; nothing
// of a record is written for it.
TEST_F(FalhasCicloTest, RecusaAntesDoRegistroTemUmaUnicaResposta) {
    iniciar();
    struct Caso {
        const char* nome;
        std::string ajuste; // applied before the box
        std::string desfaz; // after it
        QString pecas;
        QString peso;
        QString erro;
    };
    const std::string item = "update korva_pcp.item_tabela_pcp set ";
    const std::string produto = "update korva_ven.produto set ";
    const Caso casos[] = {
        {"peso acima", "", "", QStringLiteral("05"), QStringLiteral("90000g"), MensagensErro::ERROR_0009},
        {"peso abaixo", "", "", QStringLiteral("05"), QStringLiteral("2000g"), MensagensErro::ERROR_0008},
        {"peças abaixo", item + "qtd_minima_pecas = 3", item + "qtd_minima_pecas = 0", QStringLiteral("02"),
         QStringLiteral("21350g"), MensagensErro::ERROR_0011},
        {"peças acima", item + "qtd_maxima_pecas = 50", item + "qtd_maxima_pecas = 99", QStringLiteral("60"),
         QStringLiteral("21350g"), MensagensErro::ERROR_0012},
        {"peso padrão fora do limite",
         produto + "permite_peso_padrao = 1, tipo_peso_padrao = 'V', variacao_peso_padrao_minimo = 0.5, "
                   "variacao_peso_padrao_maximo = 0.5 where sequencial_produto = 3",
         produto + "permite_peso_padrao = 0 where sequencial_produto = 3", QStringLiteral("05"),
         QStringLiteral("30000g"), MensagensErro::ERROR_0015},
    };
    int n = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.ajuste.empty())
            exec(c.ajuste + (c.ajuste.find(" where ") == std::string::npos ? " where sequencial_produto = 3" : ""));
        const qlonglong pre = preEtiqueta(3, ++n);
        const QStringList r = respostasDe(caixa(pre, c.pecas, c.peso), 1);
        EXPECT_EQ(r, QStringList{QStringLiteral("400: ") + c.erro});
        EXPECT_EQ(linhasComErro(pre, c.erro), "1");
        EXPECT_EQ(registros(pre), "0");
        if (!c.desfaz.empty())
            exec(c.desfaz + (c.desfaz.find(" where ") == std::string::npos ? " where sequencial_produto = 3" : ""));
    }
    // The line goes on: the next box is recorded and answered once.
    const qlonglong aceita = preEtiqueta(3, ++n);
    EXPECT_EQ(respostasDe(caixa(aceita), 1), QStringList{kOk});
    EXPECT_EQ(registros(aceita), "1");
}

// A printer that refuses the job or cannot be reached: the box keeps its
// record and is refused with one reply, "400" with ERROR_9992, as its error
// row says; never a "200" first.
TEST_F(FalhasCicloTest, EtiquetaQueFalhaMantemORegistroERecusaACaixa) {
    korva::test::SimuladorImpressora recusa(QStringLiteral("refuse"));
    const QString inalcancavel = QStringLiteral("tcp://127.0.0.1:%1").arg(portaLivre());
    int n = 60;
    for (const QString& endereco : {recusa.endereco(), inalcancavel}) {
        SCOPED_TRACE(endereco.toStdString());
        usarImpressora(endereco);
        iniciar();
        const qlonglong pre = preEtiqueta(3, ++n);
        const QStringList r = respostasDe(caixa(pre), 1);
        EXPECT_EQ(r, (QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_9992}));
        EXPECT_EQ(registros(pre), "1");
        // Its ERROR_9992 rows name the record that was kept.
        EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(pre) + " and mensagem_erro = " +
                         aspas(MensagensErro::ERROR_9992) + " and id_lote_entrada is not null"),
                  "2");
        EXPECT_TRUE(console->processoAtivo());
        console->btnInicio->click();
        ASSERT_TRUE(threadTerminou());
    }
}

// A printer that cannot print (each fault its status reports), never
// finishes the label or never answers its status: no label leaves it, the
// operator reads the cause in the message window, and the box keeps its
// record and is accounted for as ERROR_9992 (its error label fails the same
// way). The line goes on once the printer is ready again.
TEST_F(FalhasCicloTest, ImpressoraQueNaoPodeImprimirNaoRecebeEtiquetaEOOperadorSabeACausa) {
    korva::labels::definirTempoLimiteImpressoraRede(1000);
    const std::pair<const char*, const char*> casos[] = {
        {"paper-out", ": sem papel."},
        {"ribbon-out", ": sem fita (ribbon)."},
        {"head-open", ": cabeça de impressão aberta."},
        {"pause", ": em pausa."},
        {"buffer-full", ": memória de recepção cheia."},
        {"over-temperature", ": cabeça de impressão superaquecida."},
        {"unfinished", " recebeu a etiqueta mas não concluiu a impressão."},
        {"mute", " não respondeu à consulta de estado."},
    };
    iniciar();
    int n = 20; // pre-labels 21..29: this test's own
    for (const auto& [modo, causa] : casos) {
        SCOPED_TRACE(modo);
        ASSERT_TRUE(impressora->mudarModo(QLatin1String(modo)));
        const qsizetype trabalhos = impressora->trabalhos().size();
        const qsizetype janelas = operador->janelas.size();
        const qlonglong pre = preEtiqueta(3, ++n);
        const QStringList r = respostasDe(caixa(pre), 1);
        EXPECT_EQ(r, (QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_9992}));
        EXPECT_EQ(registros(pre), "1");
        EXPECT_EQ(linhasComErro(pre, MensagensErro::ERROR_9992), "2");
        bool contado = false;
        for (qsizetype i = janelas; i < operador->janelas.size(); ++i) {
            const auto& j = operador->janelas[i];
            EXPECT_TRUE(j.texto.contains(QString::fromUtf8(causa))) << j.texto.toStdString();
            contado = contado || j.texto.contains(impressora->endereco());
        }
        EXPECT_TRUE(contado) << "no message named the printer";
        if (QLatin1String(modo) == QLatin1String("unfinished"))
            // It took the labels in (and keeps them): nothing else reached it.
            EXPECT_GT(impressora->aguardarTrabalhos(int(trabalhos) + 1).size(), trabalhos);
        else
            EXPECT_EQ(impressora->trabalhos().size(), trabalhos);
    }
    ASSERT_TRUE(impressora->mudarModo(QStringLiteral("store")));
    const qlonglong aceita = preEtiqueta(3, ++n);
    EXPECT_EQ(respostasDe(caixa(aceita), 1), QStringList{kOk});
    EXPECT_EQ(registros(aceita), "1");
}

// The label thread failing inside a layout's own statement: the same as a
// failed print, never a success and never the end of the line.
TEST_F(FalhasCicloTest, ExcecaoNaConsultaDoLayout) {
    exec("create table korva_ven.layout_sql_copia as select id_layout_exp, sql from korva_ven.layout_exp");
    exec("update korva_ven.layout_exp set sql = 'select 1 / 0 as x' where novo_layout = 1"
         " and id_layout_exp <> coalesce((select id_layout_pre_etq_erro from korva_pcp.linha_producao"
         " where id_linha_producao = 3), -1)");
    iniciar();
    const qlonglong pre = preEtiqueta(3, 65);
    const QStringList r = respostasDe(caixa(pre), 1);
    exec("update korva_ven.layout_exp l set sql = c.sql from korva_ven.layout_sql_copia c"
         " where c.id_layout_exp = l.id_layout_exp; drop table korva_ven.layout_sql_copia");
    EXPECT_EQ(r, (QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_9992}));
    EXPECT_EQ(registros(pre), "1");
    EXPECT_TRUE(console->processoAtivo());
}

// "Parar" while the thread waits for a jammed printer: the thread ends (the
// label is abandoned and accounted for as ERROR_9992), "Iniciar" comes back
// only once it has ended, and no second thread can start beside it.
TEST_F(FalhasCicloTest, PararDuranteAEtiquetaDeUmaImpressoraTravada) {
    korva::test::SimuladorImpressora travada(QStringLiteral("stall"));
    // The printer write alone would hold the label for ten minutes.
    korva::labels::definirTempoLimiteImpressoraRede(600000);
    usarImpressora(travada.endereco());
    iniciar();
    const qlonglong pre = preEtiqueta(3, 71);
    const qsizetype antes = respostas.size();
    enviar(caixa(pre));
    ASSERT_TRUE(etiquetaEmAndamento()) << monitor().toStdString();

    console->btnInicio->click();
    EXPECT_FALSE(console->processoAtivo());
    EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_FALSE(console->pnInicio->isEnabled()) << "Iniciar offered while the old thread still runs";
    console->btnInicio->click(); // ignored: the old thread is still ending
    EXPECT_EQ(console->findChildren<TThreadLeitura*>().size(), 1);
    EXPECT_FALSE(console->processoAtivo());

    ASSERT_TRUE(threadTerminou()) << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] { return console->pnInicio->isEnabled(); }));
    EXPECT_EQ(registros(pre), "1");
    EXPECT_EQ(linhasComErro(pre, MensagensErro::ERROR_9992), "2");
    // The abandoned label never passed the box on as good.
    EXPECT_FALSE(respostasDesde(antes).contains(kOk)) << respostasDesde(antes).join('|').toStdString();
}

// An operator message of the label run left open: "Parar" still stops. The
// operator presses it while the message is up (its window runs the event
// loop then), and the thread must end before anybody closes the message.
TEST_F(FalhasCicloTest, PararComAMensagemDoOperadorAberta) {
    korva::test::SimuladorImpressora recusa(QStringLiteral("refuse"));
    usarImpressora(recusa.endereco());
    iniciar();
    const QPointer<TThreadLeitura> t(thread);
    bool parou = false;
    bool terminouComAMensagemAberta = false;
    operador->manterAberta = [&] {
        if (!parou) {
            parou = true;
            console->btnInicio->click();
        }
        if (!t || t->isFinished())
            terminouComAMensagemAberta = true;
        return !terminouComAMensagemAberta;
    };
    const qlonglong pre = preEtiqueta(3, 72);
    const qsizetype antes = respostas.size();
    enviar(caixa(pre));
    ASSERT_TRUE(threadTerminou(90000)) << monitor().toStdString();
    EXPECT_TRUE(parou);
    EXPECT_TRUE(terminouComAMensagemAberta);
    EXPECT_FALSE(console->processoAtivo());
    EXPECT_EQ(registros(pre), "1");
    EXPECT_TRUE(aguardar([&] { return linhasComErro(pre, MensagensErro::ERROR_9992) == "2"; }));
    EXPECT_FALSE(respostasDesde(antes).contains(kOk)) << respostasDesde(antes).join('|').toStdString();
}

// Closing the console while a box waits for its label ends the thread and
// frees the window (it would otherwise wait for the printer).
TEST_F(FalhasCicloTest, FecharOConsoleDuranteACaixa) {
    korva::test::SimuladorImpressora travada(QStringLiteral("stall"));
    korva::labels::definirTempoLimiteImpressoraRede(600000);
    usarImpressora(travada.endereco());
    iniciar();
    const qlonglong pre = preEtiqueta(3, 73);
    enviar(caixa(pre));
    ASSERT_TRUE(etiquetaEmAndamento()) << monitor().toStdString();
    const QPointer<TThreadLeitura> t(thread);
    delete console;
    console = nullptr;
    EXPECT_TRUE(!t || t->isFinished());
    EXPECT_EQ(vThreadLeitura, nullptr);
    EXPECT_EQ(registros(pre), "1");
    EXPECT_TRUE(aguardar([&] { return linhasComErro(pre, MensagensErro::ERROR_9992) == "2"; }));
}

// A box whose number cannot be generated is refused (one reply), is not
// recorded nor labelled, and the line goes on.
TEST_F(FalhasCicloTest, CaixaSemNumeroERecusada) {
    iniciar();
    exec("alter sequence korva_pcp.sq_numero_caixa rename to sq_numero_caixa_fora");
    const qlonglong pre = preEtiqueta(3, 81);
    const int trabalhos = int(impressora->trabalhos().size());
    const QStringList r = respostasDe(caixa(pre), 1);
    exec("alter sequence korva_pcp.sq_numero_caixa_fora rename to sq_numero_caixa");
    EXPECT_EQ(r, QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_9999_NUMERO_CAIXA});
    EXPECT_EQ(registros(pre), "0");
    EXPECT_EQ(scalar("select count(*) from korva_pcp.lote_entrada le join korva_pcp.pre_etiqueta pe"
                     " on pe.id_pre_etiqueta = " + std::to_string(pre) +
                     " where le.numero_caixa is null or le.numero_caixa = ''"),
              "0");
    EXPECT_TRUE(console->processoAtivo());

    const qlonglong seguinte = preEtiqueta(3, 82);
    EXPECT_EQ(respostasDe(caixa(seguinte), 1), QStringList{kOk});
    EXPECT_EQ(registros(seguinte), "1");
    // Error label of the refused box and the label of the next one; nothing
    // for a box without a number.
    EXPECT_EQ(int(impressora->aguardarTrabalhos(trabalhos + 2).size()), trabalhos + 2);
}

// The box's record, the item's completion and its log row commit together:
// a failure in between leaves no record behind, so the same box is recorded
// once when it comes again (not twice, and not refused as already used).
TEST_F(FalhasCicloTest, RegistroDaCaixaETudoOuNada) {
    exec("create or replace function korva_pcp.t_falha_log() returns trigger language plpgsql as $$"
         " begin if new.mensagem_erro = 'Gerado Lote Entrada' then raise exception 'falha no log'; end if;"
         " return new; end $$");
    exec("create trigger t_falha_log before insert on korva_pcp.producao_automatica"
         " for each row execute function korva_pcp.t_falha_log()");
    iniciar();
    const qlonglong pre = preEtiqueta(3, 91);
    enviar(caixa(pre));
    ASSERT_TRUE(threadTerminou(30000)) << monitor().toStdString();
    exec("drop trigger t_falha_log on korva_pcp.producao_automatica");
    EXPECT_EQ(scalar("select count(*) from korva_pcp.lote_entrada le join korva_pcp.producao_automatica pa"
                     " on pa.id_lote_entrada = le.id_lote_entrada where pa.id_pre_etiqueta = " +
                     std::to_string(pre)),
              "0");
    // The exception row accounts for the box and names no record.
    EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(pre) + " and id_lote_entrada is null"), "1");
    EXPECT_TRUE(aguardar([&] { return !console->processoAtivo() && console->pnInicio->isEnabled(); }));

    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo());
    thread = vThreadLeitura;
    conectarControlador();
    // Weighed again (the controller never repeats a text it already sent).
    EXPECT_EQ(respostasDe(caixa(pre, QStringLiteral("05"), QStringLiteral("21360g")), 1), QStringList{kOk})
        << monitor().toStdString();
    EXPECT_EQ(registros(pre), "1");
    EXPECT_EQ(scalar("select count(*) from korva_pcp.lote_entrada where id_lote_entrada in (select id_lote_entrada"
                     " from korva_pcp.producao_automatica where id_pre_etiqueta = " + std::to_string(pre) + ")"),
              "1");
}

// A start that fails after the thread was made leaves the console stopped,
// saying so, with the thread's devices released (the controller's port can
// be taken again) and no thread running.
TEST_F(FalhasCicloTest, InicioQueFalhaDeixaOConsoleParado) {
    QStringList erros;
    korva::setExceptionHandler([&](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    exec("alter table korva.config_korva rename column utiliza_rendimento to utiliza_rendimento_fora");
    reabrirConsole();
    selecionarLinha(3);
    console->btnInicio->click();
    exec("alter table korva.config_korva rename column utiliza_rendimento_fora to utiliza_rendimento");
    korva::setExceptionHandler([](QObject*, const std::exception& e) {
        ADD_FAILURE() << "exceção num tratador da janela: " << e.what();
    });
    EXPECT_EQ(erros.size(), 1);
    EXPECT_FALSE(console->processoAtivo());
    EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_EQ(console->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(vThreadLeitura, nullptr);
    for (const TThreadLeitura* t : console->findChildren<TThreadLeitura*>())
        EXPECT_FALSE(t->isRunning());
    EXPECT_TRUE(aguardar([&] {
        QTcpServer s;
        return s.listen(QHostAddress::LocalHost, porta);
    }));
    // And it starts for real once the cause is gone.
    console->btnInicio->click();
    EXPECT_TRUE(console->processoAtivo());
}

// The database session ended while the line waits (a server restart): the
// next box runs on a new session. A box that arrives while the server
// refuses sessions is refused at once, "400: ERROR_9991...", its row kept in
// the station's journal; the line waits for the server by itself and, once
// it answers, the row is in the log once and the box sent again is recorded,
// nobody pressing "Iniciar".
TEST_F(FalhasCicloTest, SessaoDoBancoPerdidaESubstituida) {
    iniciar();
    const std::string banco = scalar("select current_database()");
    // Statements from another database, since this one may refuse sessions.
    const auto noServidor = [](const std::string& sql) {
        PGconn* c = PQconnectdb((qgetenv("KORVA_TEST_PG").toStdString() + " dbname=postgres").c_str());
        PGresult* r = PQexec(c, sql.c_str());
        const std::string valor = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        PQfinish(c);
        return valor;
    };
    // Ends every session of the test database and waits until they are gone
    // (as after a server restart, before the next box comes).
    const auto derrubarSessoes = [&] {
        noServidor("select pg_terminate_backend(pid) from pg_stat_activity where datname = '" + banco + "'");
        return aguardar([&] {
            return noServidor("select count(*) from pg_stat_activity where datname = '" + banco + "'") == "0";
        });
    };
    ASSERT_TRUE(aguardar([&] { return console->edtprogresso->text().startsWith(QStringLiteral("ERP Disponível")); }));
    ASSERT_TRUE(derrubarSessoes());
    const qlonglong pre = preEtiqueta(3, 93);
    EXPECT_EQ(respostasDe(caixa(pre), 1), QStringList{kOk}) << monitor().toStdString();
    EXPECT_EQ(registros(pre), "1");

    // Now the server refuses new sessions when the box comes.
    noServidor("alter database " + banco + " allow_connections false");
    ASSERT_TRUE(derrubarSessoes());
    const qlonglong durante = preEtiqueta(3, 94);
    EXPECT_EQ(respostasDe(caixa(durante), 1), QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_9991})
        << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text().startsWith(QStringLiteral("Aguardando o banco de dados..."));
    })) << console->edtprogresso->text().toStdString();
    EXPECT_TRUE(console->processoAtivo());
    noServidor("alter database " + banco + " allow_connections true");
    EXPECT_TRUE(aguardar([&] { return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); },
                         30000))
        << console->edtprogresso->text().toStdString() << monitor().toStdString();
    EXPECT_EQ(linhasComErro(durante, MensagensErro::ERROR_9991), "1");
    EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(durante)), "1");
    EXPECT_EQ(registros(durante), "0");
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(thread, vThreadLeitura);

    EXPECT_EQ(respostasDe(caixa(durante, QStringLiteral("05"), QStringLiteral("21360g")), 1), QStringList{kOk});
    EXPECT_EQ(registros(durante), "1");
}

// The controller drops its connection and comes back on a new one: the next
// box is answered there.
TEST_F(FalhasCicloTest, ControladorReconecta) {
    iniciar();
    const qlonglong antes = preEtiqueta(3, 95);
    EXPECT_EQ(respostasDe(caixa(antes), 1), QStringList{kOk});
    controlador->abort();
    conectarControlador();
    const qlonglong depois = preEtiqueta(3, 96);
    EXPECT_EQ(respostasDe(caixa(depois), 1), QStringList{kOk});
    EXPECT_EQ(registros(depois), "1");
    EXPECT_TRUE(console->processoAtivo());
}

// A label printer on a device port (a FIFO standing in for a USB printer)
// that stops taking data: each box's label fails within the printer time
// limit with a message that says so, the label lock does not hold the next
// box, and once the printer takes data again the next box is labelled
// without anyone pressing "Iniciar". The labels of the refused boxes never
// come out late.
TEST_F(FalhasCicloTest, ImpressoraDeDispositivoTravadaNaoSeguraAsCaixasSeguintes) {
    QTemporaryDir pasta;
    korva::test::FifoDispositivo lp0(pasta.filePath(QStringLiteral("lp0")));
    lp0.abrirLeitura();
    korva::labels::definirTempoLimiteImpressoraRede(1500);
    usarImpressora(lp0.caminho());
    iniciar();
    const qlonglong antes = preEtiqueta(3, 74);
    const qlonglong travadas[] = {preEtiqueta(3, 75), preEtiqueta(3, 76)};
    const qlonglong depois = preEtiqueta(3, 77);
    const auto numeroCaixa = [](qlonglong pre) {
        return scalar("select coalesce(max(le.numero_caixa), '-') from korva_pcp.lote_entrada le join "
                      "korva_pcp.producao_automatica pa on pa.id_lote_entrada = le.id_lote_entrada "
                      "where pa.id_pre_etiqueta = " + std::to_string(pre));
    };

    EXPECT_EQ(respostasDe(caixa(antes), 1), QStringList{kOk});
    const QByteArray primeira = lp0.drenar();
    EXPECT_TRUE(primeira.contains(QByteArray::fromStdString(numeroCaixa(antes))))
        << primeira.toStdString();

    // The printer stops taking data: its buffer is full.
    lp0.encher();
    const QString mensagem =
        QStringLiteral("Etiqueta não impressa! A impressora %1 não recebeu a etiqueta em 2 s. "
                       "Verifique se está ligada, conectada e com papel.")
            .arg(lp0.caminho());
    for (const qlonglong pre : travadas) {
        const QStringList r = respostasDe(caixa(pre), 1);
        ASSERT_EQ(r.size(), 1) << pre;
        EXPECT_TRUE(r[0].startsWith(QStringLiteral("400: ") + MensagensErro::ERROR_9992)) << r[0].toStdString();
        EXPECT_EQ(registros(pre), "1");
    }
    bool avisado = false;
    for (const auto& j : operador->janelas)
        avisado = avisado || j.texto == mensagem;
    EXPECT_TRUE(avisado) << (operador->janelas.isEmpty() ? std::string("no message")
                                                         : operador->janelas.last().texto.toStdString());

    // It prints again: what was waiting comes out, and no label of the boxes
    // refused meanwhile.
    const QByteArray esperando = lp0.drenar();
    for (const qlonglong pre : travadas)
        EXPECT_FALSE(esperando.contains(QByteArray::fromStdString(numeroCaixa(pre)))) << pre;
    EXPECT_EQ(respostasDe(caixa(depois), 1), QStringList{kOk});
    const QByteArray ultima = lp0.drenar();
    EXPECT_TRUE(ultima.contains(QByteArray::fromStdString(numeroCaixa(depois)))) << ultima.toStdString();
    for (const qlonglong pre : travadas)
        EXPECT_FALSE(ultima.contains(QByteArray::fromStdString(numeroCaixa(pre)))) << pre;
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(vThreadLeitura, thread);
}

// A box the line diverted because its label failed (its record stays, its
// label never printed) and that comes back on the line.
class CaixaDesviadaTest : public FalhasCicloTest {
protected:
    static FigurasLinha figuras() {
        return FigurasLinha::ler(QDate::fromString(QString::fromStdString(scalar("select current_date")),
                                                   Qt::ISODate),
                                 3);
    }
    static std::string registroDa(qlonglong pre, const std::string& coluna) {
        return scalar("select le." + coluna + " from korva_pcp.lote_entrada le join korva_pcp.producao_automatica pa"
                      " on pa.id_lote_entrada = le.id_lote_entrada where pa.id_pre_etiqueta = " +
                      std::to_string(pre) + " and pa.mensagem_erro = 'Gerado Lote Entrada'");
    }
    // The labels the printer received whose barcode reads `numeroCaixa`.
    static QList<QByteArray> etiquetasDa(const QString& numeroCaixa) {
        QList<QByteArray> l;
        for (const korva::test::EtiquetaEsperada& e : korva::test::etiquetasDosTrabalhos(impressora->trabalhos()))
            if (e.esperado == numeroCaixa)
                l << e.zpl;
        return l;
    }
    // Records every write to the box's record, order items, pre-labels and
    // export lots from now on.
    static void registrarEscritas() {
        exec("create table if not exists public.teste_escritas (n bigserial primary key, escrita text);"
             "truncate public.teste_escritas;"
             "create or replace function public.teste_registrar_escrita() returns trigger"
             " language plpgsql as $$ begin"
             "  insert into public.teste_escritas (escrita) values (tg_table_name || ' ' || lower(tg_op));"
             "  return null; end $$;");
        for (const char* t : {"korva_pcp.lote_entrada", "korva_pcp.item_tabela_pcp", "korva_pcp.pre_etiqueta",
                              "korva_pcp.lote_separacao"})
            exec(std::string("create or replace trigger teste_escrita after insert or update or delete on ") + t +
                 " for each row execute function public.teste_registrar_escrita()");
    }
    static std::string escritas() {
        const std::string e = scalar("select string_agg(escrita, ',' order by n) from public.teste_escritas");
        for (const char* t : {"korva_pcp.lote_entrada", "korva_pcp.item_tabela_pcp", "korva_pcp.pre_etiqueta",
                              "korva_pcp.lote_separacao"})
            exec(std::string("drop trigger if exists teste_escrita on ") + t);
        return e;
    }
    const QString kReimpressa = QStringLiteral("Etiqueta Reimpressa");
};

// The printer failed one box's label (it refused the connection; it took the
// label in and never finished it; it ran out of paper); the box is diverted
// and counted apart. Back on the line once the printer is fixed, weighed
// again or as the very next text the controller repeats, it gets the label of
// its record (nothing else of the box is written again), a reprint row and
// "200"; it counts as accepted. Sent once more, it is used.
TEST_F(CaixaDesviadaTest, EtiquetaQueFalhouSaiQuandoACaixaVolta) {
    struct Caso {
        const char* nome;
        const char* modo; // of the suite's printer for the first label; "" another printer that refuses
        bool mesmoTexto;  // sent again as it was, not weighed again
        int etiquetas;    // labels of the box the printer holds at the end
    };
    const Caso casos[] = {{"recusa, consertada com a linha parada", "", false, 1},
                          {"não concluiu, consertada com a linha andando", "unfinished", false, 2},
                          {"sem papel, o mesmo texto de novo", "paper-out", true, 1}};
    // A printer that never finishes is given up after a second.
    korva::labels::definirTempoLimiteImpressoraRede(1000);
    int n = 30;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<korva::test::SimuladorImpressora> recusa;
        if (*c.modo) {
            iniciar();
            ASSERT_TRUE(impressora->mudarModo(QLatin1String(c.modo)));
        } else {
            recusa = std::make_unique<korva::test::SimuladorImpressora>(QStringLiteral("refuse"));
            usarImpressora(recusa->endereco());
            iniciar();
        }
        const FigurasLinha antes = figuras();
        const qlonglong pre = preEtiqueta(3, ++n);
        EXPECT_EQ(respostasDe(caixa(pre), 1), (QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_9992}));
        ASSERT_EQ(registros(pre), "1");
        const QString numeroCaixa = QString::fromStdString(registroDa(pre, "numero_caixa"));
        const std::string peso = registroDa(pre, "peso");
        EXPECT_EQ(figuras().aceitas, antes.aceitas);
        EXPECT_EQ(figuras().semEtiqueta, antes.semEtiqueta + 1);

        // The printer fixed.
        if (*c.modo) {
            ASSERT_TRUE(impressora->mudarModo(QStringLiteral("store")));
        } else {
            console->btnInicio->click();
            ASSERT_TRUE(threadTerminou());
            usarImpressora(impressora->endereco());
            iniciar();
        }
        const QList<QByteArray> primeiras = etiquetasDa(numeroCaixa);
        registrarEscritas();
        const QString deNovo = c.mesmoTexto ? caixa(pre) : caixa(pre, QStringLiteral("06"), QStringLiteral("21900g"));
        EXPECT_EQ(respostasDe(deNovo, 1), QStringList{kOk}) << monitor().toStdString();
        EXPECT_EQ(escritas(), "lote_entrada update");
        EXPECT_EQ(registros(pre), "1");
        EXPECT_EQ(registroDa(pre, "peso"), peso);
        EXPECT_EQ(registroDa(pre, "etiqueta_impressa"), "1");
        EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(pre) + " and mensagem_erro = " + aspas(kReimpressa) +
                         " and string_plc = " + aspas(deNovo) + " and id_lote_entrada is not null"),
                  "1");
        EXPECT_TRUE(aguardar([&] { return etiquetasDa(numeroCaixa).size() >= c.etiquetas; }));
        const QList<QByteArray> etiquetas = etiquetasDa(numeroCaixa);
        ASSERT_EQ(etiquetas.size(), c.etiquetas);
        // The label a printer took in the first time is the one printed now.
        if (!primeiras.isEmpty()) {
            EXPECT_EQ(etiquetas.back(), primeiras.front());
        }
        EXPECT_EQ(figuras().aceitas, antes.aceitas + 1);
        EXPECT_EQ(figuras().semEtiqueta, antes.semEtiqueta);

        EXPECT_EQ(respostasDe(caixa(pre, QStringLiteral("06"), QStringLiteral("21950g")), 1),
                  QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_0005});
        EXPECT_EQ(etiquetasDa(numeroCaixa).size(), c.etiquetas);
        console->btnInicio->click();
        ASSERT_TRUE(threadTerminou());
    }
}

// A box whose label printed is used: sent again it is refused, and nothing
// more is printed for it.
TEST_F(CaixaDesviadaTest, CaixaComEtiquetaImpressaContinuaUtilizada) {
    iniciar();
    const qlonglong pre = preEtiqueta(3, 41);
    EXPECT_EQ(respostasDe(caixa(pre), 1), QStringList{kOk});
    const QString numeroCaixa = QString::fromStdString(registroDa(pre, "numero_caixa"));
    EXPECT_TRUE(aguardar([&] { return etiquetasDa(numeroCaixa).size() == 1; }));
    EXPECT_EQ(registroDa(pre, "etiqueta_impressa"), "1");
    EXPECT_EQ(respostasDe(caixa(pre, QStringLiteral("05"), QStringLiteral("21360g")), 1),
              QStringList{QStringLiteral("400: ") + MensagensErro::ERROR_0005});
    EXPECT_EQ(etiquetasDa(numeroCaixa).size(), 1);
    EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(pre) + " and mensagem_erro = " + aspas(kReimpressa)), "0");
}

// "Parar" while the printer is jammed abandons the box's label; once the
// printer works and the line runs again, the box sent again is labelled.
TEST_F(CaixaDesviadaTest, PararAbandonaAEtiquetaEACaixaDeNovoELabelada) {
    korva::test::SimuladorImpressora travada(QStringLiteral("stall"));
    korva::labels::definirTempoLimiteImpressoraRede(600000);
    usarImpressora(travada.endereco());
    iniciar();
    const qlonglong pre = preEtiqueta(3, 42);
    enviar(caixa(pre));
    ASSERT_TRUE(etiquetaEmAndamento()) << monitor().toStdString();
    console->btnInicio->click();
    ASSERT_TRUE(threadTerminou()) << monitor().toStdString();
    ASSERT_EQ(registros(pre), "1");
    EXPECT_EQ(registroDa(pre, "etiqueta_impressa"), "0");
    const QString numeroCaixa = QString::fromStdString(registroDa(pre, "numero_caixa"));

    usarImpressora(impressora->endereco());
    iniciar();
    EXPECT_EQ(respostasDe(caixa(pre, QStringLiteral("05"), QStringLiteral("21400g")), 1), QStringList{kOk})
        << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] { return etiquetasDa(numeroCaixa).size() == 1; }));
    EXPECT_EQ(registros(pre), "1");
    EXPECT_EQ(registroDa(pre, "etiqueta_impressa"), "1");
    EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(pre) + " and mensagem_erro = " + aspas(kReimpressa)), "1");
}

// The same console on a cluster of the suite's own, which the test stops.
class FalhasCicloServidorTest : public FalhasCicloTest {
protected:
    static void SetUpTestSuite() {
        cluster = std::make_unique<korva::test::ClusterProprio>();
        cluster->criarComDemo("korva");
        // The box in flight is held by a prepared transaction's lock.
        cluster->exec("postgres", "ALTER SYSTEM SET max_prepared_transactions = 4");
        cluster->parar();
        cluster->iniciar();
        prepararSuite(std::make_unique<korva::test::TestDatabase>("korva", cluster->servidor()));
    }
    static void TearDownTestSuite() {
        cluster->iniciar();
        ConsoleTest::TearDownTestSuite();
        cluster.reset();
    }
    static inline std::unique_ptr<korva::test::ClusterProprio> cluster;
};

// The server stopped for 3 s while a box is in flight: the box is refused
// at once ("400: ERROR_9991..."), so is a box sent meanwhile, the status says
// the line waits for the database; once the server is back the line waits
// for boxes by itself, both rows are in the log once, and both boxes sent
// again as they were are recorded. Nobody presses "Iniciar".
TEST_F(FalhasCicloServidorTest, ServidorParado3sComUmaCaixaEmVoo) {
    iniciar();
    const QString semBanco = QStringLiteral("400: ") + MensagensErro::ERROR_9991;
    const qlonglong antes = preEtiqueta(3, 1);
    EXPECT_EQ(respostasDe(caixa(antes), 1), QStringList{kOk});

    // Its record waits for a lock that outlives the server's sessions.
    exec("BEGIN; LOCK TABLE korva_pcp.lote_entrada IN EXCLUSIVE MODE; PREPARE TRANSACTION 'trava_console'");
    const qlonglong emVoo = preEtiqueta(3, 2);
    const qsizetype inicio = respostas.size();
    enviar(caixa(emVoo));
    ASSERT_TRUE(aguardar([&] {
        return scalar("select count(*) from pg_stat_activity where datname = current_database()"
                      " and wait_event_type = 'Lock'") != "0";
    }, 30000)) << monitor().toStdString();
    cluster->parar();
    QDeadlineTimer fora(3000);
    EXPECT_TRUE(aguardar([&] { return respostasDesde(inicio).size() >= 1; }, 30000));
    EXPECT_EQ(respostasDesde(inicio), QStringList{semBanco}) << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text().startsWith(QStringLiteral("Aguardando o banco de dados..."));
    })) << console->edtprogresso->text().toStdString();
    const qlonglong durante = preEtiqueta(3, 3);
    EXPECT_EQ(respostasDe(caixa(durante), 1), QStringList{semBanco});
    EXPECT_EQ(console->edtprogresso->text(),
              QStringLiteral("Aguardando o banco de dados... 2 registro(s) no diário local"));
    aguardar([] { return false; }, int(std::max<qint64>(0, fora.remainingTime())));
    cluster->iniciar();
    exec("ROLLBACK PREPARED 'trava_console'");

    EXPECT_TRUE(aguardar([&] { return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); },
                         30000))
        << console->edtprogresso->text().toStdString() << monitor().toStdString();
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(thread, vThreadLeitura);
    EXPECT_TRUE(console->property("estadoBanco").toString().startsWith(QStringLiteral("restabelecido hora=")))
        << console->property("estadoBanco").toString().toStdString();
    EXPECT_TRUE(monitor().contains(QStringLiteral("Banco de dados de volta"))) << monitor().toStdString();
    for (const qlonglong pre : {emVoo, durante}) {
        EXPECT_EQ(linhasComErro(pre, MensagensErro::ERROR_9991), "1") << pre;
        EXPECT_EQ(contar("id_pre_etiqueta = " + std::to_string(pre)), "1") << pre;
        EXPECT_EQ(registros(pre), "0") << pre;
    }
    // Sent again as they were (the last one repeats the line's last text):
    // nothing of them was kept, each is a new box.
    for (const qlonglong pre : {durante, emVoo}) {
        EXPECT_EQ(respostasDe(caixa(pre), 1), QStringList{kOk}) << pre;
        EXPECT_EQ(registros(pre), "1") << pre;
    }
}

// A failure that ends the run (a product code with letters) while the server
// is away, with "Reiniciar Processo Automaticamente" checked: the failure's
// row is kept in the journal, the restart waits for the server instead of
// leaving the line stopped, and once the server answers the line runs again
// by itself and the row is in the log once.
TEST_F(FalhasCicloServidorTest, ReinicioAutomaticoEsperaOBanco) {
    reabrirConsole();
    selecionarLinha(3);
    console->cbReiniciaThread->setChecked(true);
    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo());
    thread = vThreadLeitura;
    conectarControlador();
    const qlonglong antes = preEtiqueta(3, 11);
    EXPECT_EQ(respostasDe(caixa(antes), 1), QStringList{kOk});

    cluster->parar();
    const QString falha = QStringLiteral("ABCDEFGHI%1R1X05%21350g").arg(preEtiqueta(3, 12), 10, 10, QLatin1Char('0'));
    enviar(falha);
    ASSERT_TRUE(threadTerminou(30000)) << monitor().toStdString();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("Aguardando o banco de dados para iniciar a linha...");
    })) << console->edtprogresso->text().toStdString();
    cluster->iniciar();

    ASSERT_TRUE(aguardar([&] { return console->processoAtivo() && vThreadLeitura != nullptr; }, 30000))
        << console->edtprogresso->text().toStdString() << monitor().toStdString();
    thread = vThreadLeitura;
    conectarControlador();
    // The failure's row (the text it failed on, nothing decoded yet).
    const std::string linhaFalha = "string_plc = " + aspas(falha);
    EXPECT_TRUE(aguardar([&] { return contar(linhaFalha) == "1"; }, 30000)) << monitor().toStdString();
    const qlonglong depois = preEtiqueta(3, 13);
    EXPECT_EQ(respostasDe(caixa(depois), 1), QStringList{kOk});
    EXPECT_EQ(registros(depois), "1");
    EXPECT_EQ(contar(linhaFalha), "1");
}

// "Parar" while a recorded box's label is printing (the printer has the label
// and is still printing it): the label is let out within the normal label
// time and the box is accounted for as labelled, not ERROR_9992; the stop
// still ends the thread.
TEST_F(FalhasCicloTest, PararDeixaAEtiquetaDaCaixaGravadaTerminar) {
    korva::test::SimuladorImpressora lenta(QStringLiteral("unfinished"));
    usarImpressora(lenta.endereco());
    iniciar();
    const QPointer<TThreadLeitura> t(thread);
    const qlonglong pre = preEtiqueta(3, 78);
    enviar(caixa(pre));
    // The label run is on its way to a printer that does not finish it.
    ASSERT_TRUE(monitorContem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"), 60000))
        << monitor().toStdString();
    console->btnInicio->click();
    EXPECT_FALSE(console->processoAtivo());
    // A moment later (well within the label's time, longer than a stop takes
    // to be seen) it finishes the label.
    aguardar([] { return false; }, 300);
    ASSERT_TRUE(lenta.mudarModo(QStringLiteral("store")));
    ASSERT_TRUE(aguardar([&] { return !t || t->isFinished(); })) << monitor().toStdString();
    EXPECT_EQ(registros(pre), "1");
    EXPECT_EQ(linhasComErro(pre, MensagensErro::ERROR_9992), "0") << monitor().toStdString();
}
