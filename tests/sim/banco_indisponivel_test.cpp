// The database goes away while a headless Torfresma line runs, as a plant
// meets it: the server stopped for a few seconds or half a minute while a box
// is in flight, the module's session ended during a box, the station stopped
// (SIGTERM) while the server is away. The real host and module on a cluster
// of the test's own, fed by the Torfresma simulator: every box sent before,
// during and after the fault is accounted for once, as its reply says; the
// box that met the fault is refused ("400: ERROR_9991...") and has its row
// once; the line goes on by itself, nobody pressing "Iniciar"; and the box
// sent again once the server is back is recorded.
#include "estacao_teste.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

using korva::test::ClusterProprio;
using korva::test::EstacaoTeste;
using korva::test::esperarAte;

namespace {

const QString kSemBanco = QStringLiteral("400: ERROR_9991: Banco de dados inacessível");
const QString kOk = QStringLiteral("200: Transação OK");

class BancoIndisponivel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cluster = std::make_unique<ClusterProprio>();
        cluster->criarComDemo("korva");
        // The box in flight is held by a prepared transaction's lock.
        cluster->exec("postgres", "ALTER SYSTEM SET max_prepared_transactions = 4");
        cluster->parar();
        cluster->iniciar();
    }
    static void TearDownTestSuite() { cluster.reset(); }

    void SetUp() override {
        static std::atomic<int> n{0};
        banco = "t_" + std::to_string(++n);
        cluster->exec("postgres", "CREATE DATABASE " + banco + " TEMPLATE korva");
        estacao = std::make_unique<EstacaoTeste>(*cluster, banco);
    }
    void TearDown() override {
        // A test that failed half way may have left the server stopped.
        try {
            cluster->iniciar();
            estacao->liberarCaixas();
            estacao.reset();
            cluster->exec("postgres", "DROP DATABASE IF EXISTS " + banco + " WITH (FORCE)");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }

    // The server starts again, and the lock that held the box goes.
    void voltar() {
        cluster->iniciar();
        estacao->liberarCaixas();
    }

    // The event loop runs on (the processes' output is read) for `ms`: how
    // long the fault lasts.
    static void durante(int ms) { esperarAte([] { return false; }, ms); }

    // Boxes flow; once `antes` were answered the next one is held in flight
    // (its record waits for a lock) when `falha` strikes; the fault ends after
    // `duracaoMs` (`fim`), the boxes go on to the last one.
    void caixaEmVooDuranteAFalha(int caixas, int intervaloMs, int antes, const std::function<void()>& falha,
                                 int duracaoMs, const std::function<void()>& fim) {
        ASSERT_TRUE(estacao->iniciarHost());
        estacao->enviarCaixas(caixas, intervaloMs);
        // Locked between two boxes, so the next one's record waits for it.
        ASSERT_TRUE(esperarAte([&] { return estacao->respostas().size() >= antes && estacao->entreCaixas(); },
                               60000))
            << qPrintable(estacao->respostas().join('\n'));
        estacao->bloquearCaixas();
        ASSERT_TRUE(estacao->aguardarCaixaBloqueada());
        // The box held is the one sent last, which can have no reply yet.
        ASSERT_TRUE(esperarAte([&] { return !estacao->entreCaixas(); }));
        emVoo = int(estacao->envios().size()) - 1;
        falha();
        durante(duracaoMs);
        fim();
        ASSERT_TRUE(estacao->aguardarControlador());
    }

    // After the fault: the line waits for boxes again by itself, the journal
    // is written and empty, every box is accounted for.
    void conferirDepois() {
        ASSERT_TRUE(esperarAte(
            [&] {
                const QStringList b = estacao->host().linhasCom(QStringLiteral("banco restabelecido "));
                return !b.isEmpty() && b.last().endsWith(QStringLiteral(" diario=0"));
            },
            60000))
            << qPrintable(estacao->host().linhas().join('\n'));
        const auto envios = estacao->envios();
        ASSERT_GT(envios.size(), emVoo);
        EXPECT_EQ(envios[emVoo].second, kSemBanco) << "the box in flight";
        // The line went on by itself: the last boxes were recorded.
        EXPECT_EQ(envios.last().second, kOk);
        for (const QString& f : estacao->conferir())
            ADD_FAILURE() << qPrintable(f);
        // The box in flight sent again is a new box, recorded normally.
        estacao->enviarTexto(envios[emVoo].first);
        ASSERT_TRUE(estacao->aguardarControlador());
        EXPECT_EQ(estacao->envios().last().second, kOk);
        for (const QString& f : estacao->conferir())
            ADD_FAILURE() << qPrintable(f);
    }

    static inline std::unique_ptr<ClusterProprio> cluster;
    std::string banco;
    std::unique_ptr<EstacaoTeste> estacao;
    int emVoo = -1;
};

TEST_F(BancoIndisponivel, ServidorParado3sComUmaCaixaEmVoo) {
    caixaEmVooDuranteAFalha(30, 300, 8, [&] { cluster->parar(); }, 3000, [&] { voltar(); });
    conferirDepois();
    const QStringList status = estacao->host().linhasCom(QStringLiteral("status "));
    EXPECT_TRUE(status.contains(QStringLiteral("status Aguardando o banco de dados... 1 registro(s) no diário local")))
        << qPrintable(status.join('\n'));
    for (const char* evento : {"banco perdido hora=", "banco aguardando hora=", "banco diario_gravado hora=",
                               "banco restabelecido hora="})
        EXPECT_FALSE(estacao->host().linhasCom(QString::fromLatin1(evento)).isEmpty()) << evento;
    // The window's status says "Parado" only when the line stops.
    EXPECT_FALSE(status.contains(QStringLiteral("status Parado")));
}

TEST_F(BancoIndisponivel, ServidorParado30sComUmaCaixaEmVoo) {
    caixaEmVooDuranteAFalha(100, 400, 8, [&] { cluster->parar(); }, 30000, [&] { voltar(); });
    conferirDepois();
    // Boxes kept coming and were answered while the server was away.
    int semBanco = 0;
    for (const auto& e : estacao->envios())
        semBanco += e.second == kSemBanco ? 1 : 0;
    EXPECT_GT(semBanco, 10);
}

// The module's session is ended by the server (pg_terminate_backend) while
// its box waits inside its transaction; the server stays up.
TEST_F(BancoIndisponivel, SessaoEncerradaDuranteUmaCaixa) {
    caixaEmVooDuranteAFalha(
        20, 300, 5,
        [&] {
            estacao->scalar("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                            " WHERE datname = current_database() AND wait_event_type = 'Lock'");
        },
        0, [&] { estacao->liberarCaixas(); });
    conferirDepois();
}

// SIGTERM while the server is away: the host ends at once with the row of
// the box that met the outage in its journal; started again once the server
// is back, it writes the row, once.
TEST_F(BancoIndisponivel, EstacaoParadaDuranteAQuedaGravaODiarioAoVoltar) {
    caixaEmVooDuranteAFalha(6, 300, 3, [&] { cluster->parar(); }, 0, [] {});
    ASSERT_FALSE(estacao->host().esperarLinha(QStringLiteral("banco aguardando "), 30000).isEmpty());
    const auto envios = estacao->envios();
    ASSERT_GT(envios.size(), emVoo);
    EXPECT_EQ(envios[emVoo].second, kSemBanco);
    ASSERT_TRUE(estacao->pararHost());
    const QStringList diarios = QDir(estacao->estado.path()).entryList({QStringLiteral("diario-*.jsonl")});
    ASSERT_EQ(diarios.size(), 1) << qPrintable(QDir(estacao->estado.path()).entryList().join(' '));
    QFile diario(QDir(estacao->estado.path()).filePath(diarios.first()));
    ASSERT_TRUE(diario.open(QIODevice::ReadOnly));
    int pendentes = 0;
    for (const auto& e : envios)
        pendentes += e.second == kSemBanco ? 1 : 0;
    EXPECT_EQ(diario.readAll().count('\n'), pendentes);

    voltar();
    const std::string doDiario = "SELECT count(*) FROM korva_pcp.producao_automatica WHERE id_diario IS NOT NULL";
    EXPECT_EQ(estacao->scalar(doDiario), "0");
    ASSERT_TRUE(estacao->iniciarHost());
    EXPECT_FALSE(estacao->host().esperarLinha(QStringLiteral("banco diario_gravado "), 30000).isEmpty())
        << qPrintable(estacao->host().linhas().join('\n'));
    EXPECT_EQ(estacao->scalar(doDiario), std::to_string(pendentes));
    for (const QString& f : estacao->conferir())
        ADD_FAILURE() << qPrintable(f);
    // A third start finds nothing left to write.
    ASSERT_TRUE(estacao->pararHost());
    ASSERT_TRUE(estacao->iniciarHost());
    ASSERT_TRUE(estacao->pararHost());
    EXPECT_EQ(estacao->scalar(doDiario), std::to_string(pendentes));
    EXPECT_TRUE(estacao->host().linhasCom(QStringLiteral("banco ")).isEmpty())
        << qPrintable(estacao->host().linhasCom(QStringLiteral("banco ")).join('\n'));
}

} // namespace
