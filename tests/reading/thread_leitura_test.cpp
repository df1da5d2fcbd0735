// The reading thread on its own: a Torfresma line run by a console without a
// window (ConsoleLeituraFalsa), on a copy of the demo plant, with a controller
// peer of plain Qt sockets and the printer simulator as the station's printer.
#include "ambiente_linha.h"
#include "console_leitura_falsa.h"
#include "db/db.h"
#include "devices/avisos.h"
#include "operador_mensagens.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"
#include "simulador_impressora.h"
#include "support/test_database.h"
#include "support/verificacao_etiqueta.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kLinhaTorfresma = 3;
const QString kProduto = QStringLiteral("000001003");

} // namespace

class ThreadLeituraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl");
        dataBase().open(QString::fromStdString(db->connInfo()));
        // The Torfresma server listens on loopback only in tests.
        pasta = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(korva::test::escutarSoNoLoopback(*pasta));
        // A station without scales warns; this line needs none.
        korva::devices::definirTratadorAvisos([](const korva::devices::Aviso&) {});
        dia = std::stoll(db->scalar("select current_date - date '2020-01-01'"));
        impressora = std::make_unique<korva::test::SimuladorImpressora>();
        // Log rows numbered as in a plant that has run a while: an error
        // label's barcode is its row's id, and the barcode reader the label
        // check uses does not read a one-character Code 128.
        db->exec("select setval('korva_pcp.sq_producao_automatica', 100000)");
        db->exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
                 impressora->endereco().toStdString() + "'");
    }
    static void TearDownTestSuite() {
        korva::devices::definirTratadorAvisos(nullptr);
        dataBase().close();
        db.reset();
        pasta.reset();
        impressora.reset();
    }

    void SetUp() override {
        // Closes a label run's operator message (a failed print) with Ok.
        operador = std::make_unique<korva::test::OperadorMensagens>();
        porta = korva::test::portaLivre();
        db->exec(
            "update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
            " where id_linha_producao = " + std::to_string(kLinhaTorfresma));
        console =
            std::make_unique<ConsoleLeituraFalsa>(kLinhaTorfresma, QStringLiteral("ESTACAO01"));
        // As the console starts it.
        thread = std::make_unique<TThreadLeitura>(*console);
        ZeraVariaveisThread(*thread);
        thread->definirUtilizaRendimento(QVariant(0));
        thread->definirIdioma(0);
        thread->start();
        controlador.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(
            aguardar([&] { return controlador.state() == QAbstractSocket::ConnectedState; }));
        QObject::connect(&controlador, &QTcpSocket::readyRead,
                         [this] { respostas += controlador.readAll(); });
    }
    void TearDown() override {
        controlador.abort();
        if (thread) {
            thread->pedirTermino();
            if (!terminou()) {
                // Destroying a running thread would take the suite down.
                ADD_FAILURE() << "a thread não terminou";
                (void)thread.release();
            }
        }
        thread.reset();
        console.reset();
        operador.reset();
    }

    static bool aguardar(const std::function<bool()>& condicao, int ms = 10000) {
        return korva::test::aguardarComEventos(condicao, ms);
    }
    bool terminou(int ms = 10000) {
        return aguardar([&] { return thread->isFinished(); }, ms);
    }

    // The monitor lines that start with `inicio`, without it.
    QStringList linhas(const QString& inicio) const {
        QStringList l;
        for (const QString& linha : console->monitor())
            if (linha.startsWith(inicio))
                l << linha.mid(inicio.size());
        return l;
    }
    qsizetype ciclos() const { return linhas(QStringLiteral("ZeraVariaveisThread")).size(); }

    // Sends one box once the thread waits for it and returns what the
    // controller got for it: the box's cycle is over when the thread starts
    // the next one, and its replies are its "Resposta Torfresma" lines.
    QString enviar(const QString& texto) {
        const QString resposta = QStringLiteral("Resposta Torfresma: ");
        if (!aguardar([&] { return ciclos() > caixasEnviadas; }))
            return QStringLiteral("<thread sem ciclo>");
        const qsizetype antes = respostas.size();
        const qsizetype respostasAntes = linhas(resposta).size();
        controlador.write(texto.toLatin1());
        controlador.flush();
        ++caixasEnviadas;
        if (!aguardar([&] { return ciclos() > caixasEnviadas; }, 30000))
            return QStringLiteral("<sem resposta>");
        qsizetype bytes = 0;
        for (const QString& r : linhas(resposta).mid(respostasAntes))
            bytes += r.toLatin1().size();
        aguardar([&] { return respostas.size() - antes >= bytes; });
        return QString::fromLatin1(respostas.mid(antes));
    }

    static QString caixa(qlonglong preEtiqueta, const QString& peso) {
        return kProduto + QStringLiteral("%1").arg(preEtiqueta, 10, 10, QLatin1Char('0')) +
               QStringLiteral("R1X05%") + peso;
    }
    static qlonglong preEtiqueta(int n) { return dia * 1000000 + kLinhaTorfresma * 10000 + n; }
    static std::string aspas(const QString& texto) {
        return "'" + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() +
               "'";
    }
    static std::string scalar(const std::string& sql) { return db->scalar(sql); }
    static korva::db::Connection& dataBase() {
        return korva::db::connection(QString::fromLatin1(korva::db::kDataBase));
    }

    static inline std::unique_ptr<korva::test::TestDatabase> db;
    static inline std::unique_ptr<QTemporaryDir> pasta;
    static inline std::unique_ptr<korva::test::SimuladorImpressora> impressora;
    static inline qlonglong dia = 0;
    std::unique_ptr<korva::test::OperadorMensagens> operador;
    std::unique_ptr<ConsoleLeituraFalsa> console;
    std::unique_ptr<TThreadLeitura> thread;
    quint16 porta = 0;
    QTcpSocket controlador;
    QByteArray respostas;
    qsizetype caixasEnviadas = 0;
};

// An accepted box gets its record, its reply and its box label; a refused one
// its error row, its error reply and the error label numbered by that row.
TEST_F(ThreadLeituraTest, CaixaAceitaERecusadaTemRespostaLinhaEEtiqueta) {
    struct Caso {
        QString texto;
        QString erro; // empty: accepted
    };
    const Caso casos[] = {
        {caixa(preEtiqueta(1), QStringLiteral("21350g")), QString()},
        {caixa(preEtiqueta(2), QStringLiteral("90000g")), MensagensErro::ERROR_0009},
    };
    QList<korva::test::EtiquetaEsperada> esperadas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const QString resposta = c.erro.isEmpty() ? QStringLiteral("200: Transação OK")
                                                  : QStringLiteral("400: ") + c.erro;
        EXPECT_EQ(enviar(c.texto), resposta);
        const std::string daCaixa =
            " from korva_pcp.producao_automatica where string_plc = " + aspas(c.texto);
        EXPECT_EQ(scalar("select count(*)" + daCaixa), "1");
        korva::test::EtiquetaEsperada e;
        if (c.erro.isEmpty()) {
            EXPECT_EQ(scalar("select mensagem_erro" + daCaixa), "Gerado Lote Entrada");
            e.esperado = QString::fromStdString(scalar(
                "select le.numero_caixa from korva_pcp.lote_entrada le where le.id_lote_entrada = "
                "(select id_lote_entrada" +
                daCaixa + ")"));
        } else {
            EXPECT_EQ(scalar("select mensagem_erro" + daCaixa), c.erro.toStdString());
            e.esperado =
                QString::fromStdString(scalar("select id_producao_automatica::text" + daCaixa));
        }
        EXPECT_FALSE(e.esperado.isEmpty());
        esperadas << e;
    }
    EXPECT_TRUE(console->errosOperador().isEmpty())
        << console->errosOperador().join(u'\n').toStdString();

    // One label each at the printer, each reading back as its number.
    const QList<korva::test::EtiquetaEsperada> impressas =
        korva::test::etiquetasDosTrabalhos(impressora->aguardarTrabalhos(2));
    ASSERT_EQ(impressas.size(), 2);
    for (korva::test::EtiquetaEsperada& e : esperadas) {
        for (const korva::test::EtiquetaEsperada& i : impressas)
            if (i.esperado == e.esperado)
                e.zpl = i.zpl;
        EXPECT_FALSE(e.zpl.isEmpty()) << "sem etiqueta " << e.esperado.toStdString();
    }
    const std::vector<std::string> falhas = korva::test::verificarEtiquetas(esperadas);
    for (std::size_t i = 0; i < falhas.size(); ++i)
        EXPECT_EQ(falhas[i], "") << "etiqueta " << esperadas[qsizetype(i)].esperado.toStdString()
                                 << "\n"
                                 << esperadas[qsizetype(i)].zpl.toStdString();
}

// A thread waiting for the controller's next box ends when asked to.
TEST_F(ThreadLeituraTest, PedidoDeTerminoEncerraAThreadQueAguardaCaixa) {
    ASSERT_TRUE(aguardar([&] { return ciclos() > 0; }));
    ASSERT_TRUE(aguardar([&] {
        return console->status().contains(QStringLiteral("ERP Disponível - Aguardando..."));
    }));
    thread->pedirTermino();
    EXPECT_TRUE(terminou());
}
