// The station's journal of log rows the database could not take, and the
// wait that writes it once the server answers: entries come back as they
// were kept (also by a new process), a last line cut off by a crash is
// skipped, and writing the journal leaves one row per entry however often it
// is written; a row the server refuses for good moves aside instead of
// holding the others back.
#include "db/db.h"
#include "reading/diario_producao.h"
#include "reading/mensagens_erro.h"
#include "reading/vigia_banco.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <mutex>

namespace {

LogProducao::Linha linha(double preEtiqueta, const QString& plc, const QString& erro) {
    LogProducao::Linha l;
    l.idLinhaProducao = 3.0;
    l.idPreEtiqueta = preEtiqueta > 0 ? QVariant(preEtiqueta) : QVariant();
    l.stringPlc = plc;
    l.mensagemErro = erro;
    return l;
}

} // namespace

class DiarioProducaoTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString arquivo() const { return pasta.filePath(QStringLiteral("diario.jsonl")); }
};

TEST_F(DiarioProducaoTest, DevolveAsEntradasComoForamGuardadas) {
    LogProducao::Linha cheia = linha(2544030007, QStringLiteral("0000010032544030007R1X05%21350g"),
                                     MensagensErro::ERROR_9991);
    cheia.id = 812;
    cheia.idLoteEntrada = 77.0;
    cheia.idTabelaPcp = QStringLiteral("2544301");
    cheia.dataProducao = QDateTime(QDate(2026, 12, 15), QTime(0, 0));
    // What a controller may send: quotes, a line break, accents, a backslash.
    const LogProducao::Linha estranha =
        linha(0, QStringLiteral("\"ERRO10\"\r\nção\\"), MensagensErro::ERROR_0026);
    const LogProducao::Linha vazia = linha(0, QString(), QString());

    DiarioProducao diario(arquivo());
    QList<DiarioProducao::Entrada> guardadas;
    for (const LogProducao::Linha& l : {cheia, estranha, vazia}) {
        guardadas << DiarioProducao::nova(l, l.id > 0 ? 41 : 0);
        diario.guardar(guardadas.last());
    }
    // A crash in the middle of a write leaves part of a line, never flushed
    // and so never acknowledged.
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("{\"chave\":\"5f0c");
    }

    // Read as a new process would after a restart.
    const DiarioProducao depois(arquivo());
    const QList<DiarioProducao::Entrada> lidas = depois.pendentes();
    ASSERT_EQ(lidas.size(), guardadas.size());
    EXPECT_EQ(depois.quantidade(), 3);
    for (qsizetype i = 0; i < lidas.size(); ++i) {
        SCOPED_TRACE(i);
        const DiarioProducao::Entrada& a = guardadas[i];
        const DiarioProducao::Entrada& b = lidas[i];
        EXPECT_EQ(b.chave, a.chave);
        EXPECT_EQ(b.criada.toMSecsSinceEpoch(), a.criada.toMSecsSinceEpoch());
        EXPECT_EQ(b.loteEmDuvida, a.loteEmDuvida);
        EXPECT_EQ(b.linha.id, a.linha.id);
        EXPECT_EQ(b.linha.idLinhaProducao, a.linha.idLinhaProducao);
        EXPECT_EQ(b.linha.idPreEtiqueta, a.linha.idPreEtiqueta);
        EXPECT_EQ(b.linha.idLoteEntrada, a.linha.idLoteEntrada);
        EXPECT_EQ(b.linha.idTabelaPcp, a.linha.idTabelaPcp);
        EXPECT_EQ(b.linha.dataProducao.toDateTime(), a.linha.dataProducao.toDateTime());
        EXPECT_EQ(b.linha.stringPlc, a.linha.stringPlc);
        EXPECT_EQ(b.linha.mensagemErro, a.linha.mensagemErro);
    }

    // Taking written entries out keeps the others, and one appended after
    // they were read.
    const DiarioProducao::Entrada tardia = DiarioProducao::nova(vazia);
    diario.guardar(tardia);
    diario.retirar({guardadas[0].chave, guardadas[2].chave});
    QStringList ficaram;
    for (const DiarioProducao::Entrada& e : diario.pendentes())
        ficaram << e.chave;
    EXPECT_EQ(ficaram, (QStringList{guardadas[1].chave, tardia.chave}));
    EXPECT_EQ(diario.quantidade(), 2);
}

class VigiaBancoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl"); }
    static void TearDownTestSuite() { db.reset(); }

    void SetUp() override {
        conexao.open(QString::fromStdString(db->connInfo()));
        diario = std::make_unique<DiarioProducao>(pasta.filePath(QStringLiteral("diario.jsonl")));
        vigia = std::make_unique<VigiaBanco>(
            conexao, *diario,
            [this](const EventoBanco& e) {
                std::lock_guard g(m_lock);
                eventos << e;
            },
            [](const QString&) {});
    }
    void TearDown() override {
        vigia.reset();
        conexao.close();
    }

    static std::string scalar(const std::string& sql) { return db->scalar(sql); }
    static std::string linhasDe(double pre) {
        return scalar("select count(*) from korva_pcp.producao_automatica where id_pre_etiqueta = " +
                      std::to_string(qlonglong(pre)));
    }
    // Statements on the server outside the test database (it may refuse sessions).
    static void noServidor(const std::string& sql) {
        PGconn* c = PQconnectdb((korva::test::clusterConnInfo() + " dbname=postgres").c_str());
        PQclear(PQexec(c, sql.c_str()));
        PQfinish(c);
    }
    QList<EventoBanco> eventosAte(EventoBanco::Tipo tipo, int ms = 30000) {
        const QDeadlineTimer prazo(ms);
        for (;;) {
            {
                std::lock_guard g(m_lock);
                for (const EventoBanco& e : eventos)
                    if (e.tipo == tipo)
                        return eventos;
            }
            if (prazo.hasExpired())
                return eventos;
            QThread::msleep(20);
        }
    }

    static inline std::unique_ptr<korva::test::TestDatabase> db;
    QTemporaryDir pasta;
    korva::db::Connection conexao{QStringLiteral("vigia_teste")};
    std::unique_ptr<DiarioProducao> diario;
    std::unique_ptr<VigiaBanco> vigia;
    std::mutex m_lock;
    QList<EventoBanco> eventos;
};

TEST_F(VigiaBancoTest, GravaCadaEntradaUmaVezERecusadaFicaAParte) {
    db->exec("insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (990001, 'DUVIDA')");
    // A row whose first insert reached the log before its session was lost.
    db->exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
             " id_pre_etiqueta, string_plc, mensagem_erro) values (990002, 3, 7002, 'plc 2', '" +
             MensagensErro::ERROR_9992.toStdString() + "')");
    struct Caso {
        const char* nome;
        LogProducao::Linha linha;
        double idTentado;
        double loteEmDuvida;
        std::string linhas;         // rows of its pre-label afterwards
        std::string loteNaLinha;    // the record its row names ("" = none)
    } casos[] = {
        {"caixa sem banco", linha(7001, QStringLiteral("plc 1"), MensagensErro::ERROR_9991), 0, 0, "1", ""},
        {"já gravada antes da perda", linha(7002, QStringLiteral("plc 2"), MensagensErro::ERROR_9992), 990002,
         0, "1", ""},
        {"commit que o servidor guardou", linha(7003, QStringLiteral("plc 3"), MensagensErro::ERROR_9991), 0,
         990001, "1", "990001"},
        {"commit que o servidor perdeu", linha(7004, QStringLiteral("plc 4"), MensagensErro::ERROR_9991), 0,
         990099, "1", ""},
    };
    QList<DiarioProducao::Entrada> entradas;
    for (Caso& c : casos) {
        c.linha.id = c.idTentado;
        entradas << DiarioProducao::nova(c.linha, c.loteEmDuvida);
        diario->guardar(entradas.last());
    }
    // An order that does not exist: the server refuses the row for good.
    LogProducao::Linha recusada = linha(7005, QStringLiteral("plc 5"), MensagensErro::ERROR_9991);
    recusada.idTabelaPcp = QStringLiteral("99999999");
    diario->guardar(DiarioProducao::nova(recusada));

    vigia->tentarAgora();
    const QList<EventoBanco> vistos = eventosAte(EventoBanco::DiarioGravado);
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.last().gravados, 4);
    EXPECT_EQ(vistos.last().pendentes, 0);
    EXPECT_EQ(diario->quantidade(), 0);
    QFile recusadas(diario->arquivo() + QStringLiteral(".recusadas"));
    ASSERT_TRUE(recusadas.open(QIODevice::ReadOnly));
    EXPECT_EQ(recusadas.readAll().count('\n'), 1);
    EXPECT_EQ(linhasDe(7005), "0");

    // The same entries once more, as after a crash between writing them and
    // taking them out of the journal: nothing new.
    for (const DiarioProducao::Entrada& e : entradas)
        diario->guardar(e);
    {
        std::lock_guard g(m_lock);
        eventos.clear();
    }
    vigia->tentarAgora();
    ASSERT_FALSE(eventosAte(EventoBanco::DiarioGravado).isEmpty());
    EXPECT_EQ(diario->quantidade(), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const double pre = c.linha.idPreEtiqueta.toDouble();
        EXPECT_EQ(linhasDe(pre), c.linhas);
        EXPECT_EQ(scalar("select coalesce(max(id_lote_entrada)::text, '') from korva_pcp.producao_automatica"
                         " where id_pre_etiqueta = " + std::to_string(qlonglong(pre))),
                  c.loteNaLinha);
    }
    // The row keeps the journal's key and its due time, on the server's clock.
    EXPECT_EQ(scalar("select count(*) from korva_pcp.producao_automatica where id_diario = '" +
                     entradas[0].chave.toStdString() + "' and data_criacao > LOCALTIMESTAMP - interval '5 minutes'"),
              "1");
}

// The server refuses sessions: the wait tells it waits, tries again with a
// growing pause and says when the server is back, on the same server.
TEST_F(VigiaBancoTest, EsperaOServidorEAvisaAVolta) {
    const std::string banco = db->name();
    const QString servidor = conexao.serverAddress();
    ASSERT_FALSE(servidor.isEmpty());
    diario->guardar(DiarioProducao::nova(linha(7101, QStringLiteral("plc"), MensagensErro::ERROR_9991)));
    noServidor("alter database " + banco + " allow_connections false");
    noServidor("select pg_terminate_backend(pid) from pg_stat_activity where datname = '" + banco + "'");
    vigia->perdido(QStringLiteral("teste"));
    EXPECT_TRUE(vigia->indisponivel());
    eventosAte(EventoBanco::Aguardando);
    noServidor("alter database " + banco + " allow_connections true");
    const QList<EventoBanco> vistos = eventosAte(EventoBanco::Restabelecido);
    ASSERT_GE(vistos.size(), 4) << "perdido, aguardando, diario_gravado, restabelecido";
    EXPECT_EQ(vistos[0].tipo, EventoBanco::Perdido);
    EXPECT_EQ(vistos[0].servidor, servidor);
    EXPECT_EQ(vistos[0].motivo, QStringLiteral("teste"));
    EXPECT_EQ(vistos[1].tipo, EventoBanco::Aguardando);
    EXPECT_EQ(vistos[1].pendentes, 1);
    EXPECT_EQ(vistos[2].tipo, EventoBanco::DiarioGravado);
    EXPECT_EQ(vistos.last().tipo, EventoBanco::Restabelecido);
    EXPECT_EQ(vistos.last().servidor, servidor);
    EXPECT_EQ(vistos.last().pendentes, 0);
    EXPECT_GT(vistos.last().foraMs, 0);
    EXPECT_FALSE(vigia->indisponivel());
    EXPECT_EQ(linhasDe(7101), "1");
    EXPECT_TRUE(vistos.last().texto().startsWith(QStringLiteral("restabelecido hora=")))
        << vistos.last().texto().toStdString();
}
