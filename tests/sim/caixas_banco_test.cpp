// Boxes from the database: both simulators take the day's unused pre-labels
// of their line and add new ones, as the plant's pre-labelling would, when
// none are left. Real demo database; the module's side is a real socket.
#include "caixas_banco.h"
#include "processo_sim.h"
#include "support/test_database.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using korva::test::esperarAte;
using korva::test::ProcessoSim;
using korva::test::TestDatabase;

namespace {

class CaixasBanco : public ::testing::Test {
protected:
    TestDatabase db{"korva_demo_tpl"};

    qint64 bloco(int linha) {
        return std::stoll(
            db.scalar("SELECT (current_date - date '2020-01-01')::bigint * 1000000 + " +
                      std::to_string(linha) + " * 10000"));
    }
    // What the module writes once a box record exists for the pre-label.
    void usar(const std::string& ondePreEtiqueta, bool comLote = true) {
        db.exec(
            "INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
            "id_pre_etiqueta, id_lote_entrada, mensagem_erro) "
            "SELECT nextval('korva_pcp.sq_producao_automatica'), id_linha_producao, "
            "id_pre_etiqueta, " +
            std::string(comLote ? "id_pre_etiqueta" : "NULL") +
            ", 'x' FROM korva_pcp.pre_etiqueta WHERE " + ondePreEtiqueta);
    }
    QString conninfo() const { return QString::fromStdString(db.connInfo()); }
};

// Runs the Torfresma simulator in from-db mode against a module socket that
// answers every box; returns the patterns received.
QList<QByteArray> torfresmaDoBanco(const QString& conninfo, int linha, int quantidade,
                                   ProcessoSim& sim) {
    QTcpServer modulo;
    modulo.listen(QHostAddress::LocalHost, 0);
    QList<QByteArray> padroes;
    QByteArray pendente;
    QObject::connect(&modulo, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = modulo.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
            pendente += s->readAll();
            qsizetype fim;
            while ((fim = pendente.indexOf("\r\n")) >= 0) {
                padroes << pendente.left(fim);
                pendente.remove(0, fim + 2);
                s->write(QStringLiteral("200: Transação OK").toLatin1());
            }
        });
    });
    sim.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                {"--connect", QStringLiteral("127.0.0.1:%1").arg(modulo.serverPort()), "--linger",
                 "0", "--from-db", conninfo, "--line", QString::number(linha), "--count",
                 QString::number(quantidade)});
    EXPECT_TRUE(sim.terminar());
    EXPECT_EQ(sim.codigo(), 0) << qPrintable(sim.erros());
    return padroes;
}

TEST_F(CaixasBanco, TorfresmaTakesTheDaysUnusedPreLabelsOfItsLine) {
    const qint64 b = bloco(3);
    // 1 and 2 have box records; 3 only failed (no entry lot), so it is still free.
    usar("id_pre_etiqueta IN (" + std::to_string(b + 1) + "," + std::to_string(b + 2) + ")");
    usar("id_pre_etiqueta = " + std::to_string(b + 3), false);
    // The demo holds every day's programme it was refreshed for (a run across
    // midnight has two): the simulator must add none.
    const std::string preEtiquetas =
        db.scalar("SELECT count(*) FROM korva_pcp.pre_etiqueta WHERE id_linha_producao = 3");
    ProcessoSim sim;
    const QList<QByteArray> padroes = torfresmaDoBanco(conninfo(), 3, 3, sim);
    ASSERT_EQ(padroes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray& p = padroes[i];
        EXPECT_EQ(p.left(9), "000001003");
        EXPECT_EQ(p.mid(9, 10), QByteArray::number(b + 3 + i));
        EXPECT_EQ(p.mid(19, 6), "R1001%");
        ASSERT_TRUE(p.endsWith('g'));
        // Product 1003: 21 kg gross boxes, a little either side.
        const int gramas = p.mid(25, p.size() - 26).toInt();
        EXPECT_GE(gramas, 20500);
        EXPECT_LE(gramas, 21500);
    }
    EXPECT_EQ(sim.linhasCom("reply 200: Transação OK").size(), 3);
    EXPECT_TRUE(sim.linhasCom("box ").filter(" new").isEmpty());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.pre_etiqueta WHERE id_linha_producao = 3"),
              preEtiquetas);
}

TEST_F(CaixasBanco, WhenThePreLabelsRunOutNewOnesAreAddedRunAfterRun) {
    const qint64 b = bloco(3);
    usar("id_linha_producao = 3 AND id_pre_etiqueta <> " + std::to_string(b + 99));
    for (int rodada = 0; rodada < 2; ++rodada) {
        ProcessoSim sim;
        const QList<QByteArray> padroes = torfresmaDoBanco(conninfo(), 3, 2, sim);
        ASSERT_EQ(padroes.size(), 2);
        // The first run still finds the last of the demo's; then only new ones.
        const qint64 primeiro = rodada == 0 ? b + 99 : b + 101;
        EXPECT_EQ(padroes[0].mid(9, 10), QByteArray::number(primeiro));
        EXPECT_EQ(padroes[1].mid(9, 10), QByteArray::number(primeiro + 1));
        EXPECT_EQ(sim.linhasCom("box ").filter(" new").size(), rodada == 0 ? 1 : 2);
        // What the module does with them: box records.
        usar("id_pre_etiqueta IN (" + std::to_string(primeiro) + "," +
             std::to_string(primeiro + 1) + ")");
    }
    // Same product, line and day as the demo's; plain numeric pre-labels.
    EXPECT_EQ(
        db.scalar("SELECT count(*) FROM korva_pcp.pre_etiqueta WHERE id_pre_etiqueta BETWEEN " +
                  std::to_string(b + 100) + " AND " + std::to_string(b + 102) +
                  " AND id_linha_producao = 3 AND sequencial_produto = 3 AND id_alfa IS NULL"
                  " AND amostra = 'N' AND date_trunc('day', data_criacao) = current_date"),
        "3");
}

TEST_F(CaixasBanco, AplipackNewPreLabelsGetTheNextAlphanumericIds) {
    usar("id_linha_producao = 2");
    ProcessoSim sim;
    sim.iniciar(QStringLiteral(KORVA_SIM_APLIPACK),
                {"--listen", "127.0.0.1:0", "--interval", "0", "--exit-when-done", "--from-db",
                 conninfo(), "--line", "2", "--count", "2"});
    const QString pronto = sim.esperarLinha("ready ");
    ASSERT_FALSE(pronto.isEmpty()) << qPrintable(sim.erros());
    QTcpSocket modulo;
    modulo.connectToHost(QHostAddress::LocalHost, quint16(pronto.section(':', -1).toUInt()));
    QByteArray recebido;
    esperarAte([&] {
        recebido += modulo.readAll();
        return recebido.count('\n') >= 2;
    });
    ASSERT_TRUE(sim.terminar());
    const qint64 b = bloco(2);
    const std::string alfas =
        db.scalar("SELECT string_agg(id_alfa, ',' ORDER BY id_pre_etiqueta) FROM "
                  "korva_pcp.pre_etiqueta WHERE id_pre_etiqueta IN (" +
                  std::to_string(b + 100) + "," + std::to_string(b + 101) + ")");
    const std::string dia =
        db.scalar("SELECT lpad((current_date - date '2020-01-01')::text, 4, '0')");
    ASSERT_EQ(alfas, "A" + dia + "0A,A" + dia + "0B");
    const QList<QByteArray> msgs = recebido.split('\n');
    EXPECT_EQ(msgs[0].mid(2, 7).toStdString(), "A" + dia + "0A");
    EXPECT_EQ(msgs[0].mid(10, 6), "001002");
    EXPECT_EQ(msgs[1].mid(2, 7).toStdString(), "A" + dia + "0B");
}

TEST_F(CaixasBanco, ALineWithoutPreLabelsOrOrdersTodayIsRefused) {
    db.exec("INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
            "ativa) "
            "VALUES (9, 1, 'LINHA 09', 1)");
    ProcessoSim sim;
    sim.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                {"--from-db", conninfo(), "--line", "9", "--count", "1"});
    ASSERT_TRUE(sim.terminar());
    EXPECT_EQ(sim.codigo(), 2);
    EXPECT_TRUE(sim.erros().contains("neither pre-labels nor an open order"))
        << qPrintable(sim.erros());
}

TEST(SufixoIdAlfa, DemoNumbersThenCodesWithALetter) {
    const std::pair<int, const char*> casos[] = {
        {1, "01"}, {99, "99"}, {100, "0A"}, {125, "0Z"}, {126, "1A"}, {1295, "ZZ"}, {1296, ""}};
    for (const auto& [n, esperado] : casos)
        EXPECT_EQ(korva::sim::sufixoIdAlfa(n).toStdString(), esperado) << n;
}

} // namespace
