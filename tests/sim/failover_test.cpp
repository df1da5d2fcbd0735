// A station whose connection string names a primary and its standby
// (host=A,B ... target_session_attrs=read-write) follows a failover: two
// clusters of the test's own on loopback, the standby made with
// pg_basebackup -R and streaming, boxes flowing on a headless Torfresma line
// that packs for export (separation lots open along the way); the standby
// falls behind for a second (its WAL receiver held still, as a busy network
// does), the primary crashes, the standby is promoted, boxes flow on. The
// boxes that met the gap are refused and their rows reach the new primary
// from the journal.
//
// With synchronous replication nothing the controller was told "200" is
// missing on the new primary, every box sent is accounted for once there,
// and no box number (on the labels) or separation lot number repeats. With
// asynchronous replication what the primary committed while the standby
// lagged is lost with it, labels printed: the test prints how many
// acknowledged boxes the new primary lacks and how many box numbers were
// printed twice (it does not assert them: they depend on the moment).
#include "estacao_teste.h"

#include <QSet>
#include <cstdio>
#include <gtest/gtest.h>

using korva::test::ClusterProprio;
using korva::test::EstacaoTeste;
using korva::test::esperarAte;

namespace {

const QString kOk = QStringLiteral("200: Transação OK");

struct Resultado {
    int enviadas = 0;
    int confirmadas = 0; // answered "200"
    int faltando = 0;    // answered "200", no record on the new primary
    std::string numerosRepetidos;
    std::string lotesRepetidos;
    std::string lotes;
    QStringList contas; // the accounting's failures on the new primary
};

class Failover : public ::testing::Test {
protected:
    Resultado executar(bool sincrona) {
        Resultado r;
        ClusterProprio primario;
        ClusterProprio standby;
        primario.criarComDemo("korva");
        // Line 3 packs for export: lots of at most 50 kg, no samples drawn.
        primario.exec("korva",
                      "UPDATE korva_pec.destino_abate SET qtde_maxima_kg_lote = 50, utiliza_coleta_lote = 0,"
                      " coleta_primeira_caixa_lote = 0, coleta_ultima_caixa_lote = 0,"
                      " coleta_aleatoria_caixa_lote = 0, qtde_caixa_coleta_lote = 0 WHERE id_destino_abate = 2;"
                      "UPDATE korva_pcp.item_tabela_pcp SET id_ordem_venda = 1 WHERE id_tabela_pcp IN"
                      " (SELECT id_tabela_pcp FROM korva_pcp.tabela_pcp WHERE id_linha_producao = 3"
                      " AND data_programacao = current_date)");
        standby.criarStandbyDe(primario);
        if (sincrona) {
            // Set after the copy, so the standby promoted waits for no standby of its own.
            primario.exec("postgres", "ALTER SYSTEM SET synchronous_standby_names = '*'");
            primario.exec("postgres", "ALTER SYSTEM SET synchronous_commit = 'on'");
            primario.exec("postgres", "SELECT pg_reload_conf()");
        }
        const std::string estado = sincrona ? "sync" : "async";
        EXPECT_TRUE(esperarAte(
            [&] {
                return primario.scalar("postgres", "SELECT string_agg(state || '/' || sync_state, ',')"
                                                   " FROM pg_stat_replication") == "streaming/" + estado;
            },
            30000))
            << primario.scalar("postgres", "SELECT string_agg(state || '/' || sync_state, ',') FROM pg_stat_replication");

        const std::string par = "host=127.0.0.1,127.0.0.1 port=" + std::to_string(primario.porta()) + "," +
                                std::to_string(standby.porta()) +
                                " user=postgres dbname=korva target_session_attrs=read-write";
        EstacaoTeste estacao(primario, "korva", par);
        EXPECT_TRUE(estacao.iniciarHost());
        estacao.enviarCaixas(60, 50);
        EXPECT_TRUE(esperarAte([&] { return estacao.respostas().size() >= 20; }, 60000));
        standby.suspenderRecepcao();
        esperarAte([] { return false; }, 1000);
        primario.derrubar();
        standby.retomarRecepcao();
        // Boxes meet the gap until the standby takes over.
        esperarAte([] { return false; }, 1000);
        standby.promover();
        EXPECT_TRUE(estacao.aguardarControlador());
        const QString servidor = QStringLiteral("servidor=127.0.0.1:%1").arg(standby.porta());
        EXPECT_TRUE(esperarAte(
            [&] {
                const QStringList b = estacao.host().linhasCom(QStringLiteral("banco restabelecido "));
                return !b.isEmpty() && b.last().contains(servidor) && b.last().endsWith(QStringLiteral(" diario=0"));
            },
            60000))
            << qPrintable(estacao.host().linhasCom(QStringLiteral("banco ")).join('\n'));
        const QStringList trocas = estacao.host().linhasCom(QStringLiteral("banco failover "));
        EXPECT_EQ(trocas.size(), 1) << qPrintable(trocas.join('\n'));
        EXPECT_TRUE(!trocas.isEmpty() && trocas.first().contains(servidor)) << qPrintable(trocas.join('\n'));
        EXPECT_EQ(estacao.envios().last().second, kOk) << "the line goes on on the new primary";

        estacao.usarCluster(standby);
        for (const auto& [texto, resposta] : estacao.envios()) {
            ++r.enviadas;
            if (resposta != kOk)
                continue;
            ++r.confirmadas;
            const std::string pre = std::to_string(texto.mid(9, 10).toLongLong());
            if (estacao.scalar("SELECT count(*) FROM korva_pcp.producao_automatica pa JOIN korva_pcp.lote_entrada le"
                               " ON le.id_lote_entrada = pa.id_lote_entrada WHERE pa.id_pre_etiqueta = " + pre +
                               " AND pa.mensagem_erro = 'Gerado Lote Entrada'") == "0")
                ++r.faltando;
        }
        // A box number printed on two labels, or kept twice.
        const QStringList etiquetas = estacao.etiquetas();
        r.numerosRepetidos = std::to_string(etiquetas.size() - QSet<QString>(etiquetas.cbegin(), etiquetas.cend()).size() +
                                            std::stoi(estacao.scalar("SELECT count(*) - count(DISTINCT numero_caixa)"
                                                                     " FROM korva_pcp.lote_entrada")));
        r.lotesRepetidos = estacao.scalar(
            "SELECT count(*) - count(DISTINCT (data_lote, sequencia_lote)) FROM korva_pcp.lote_separacao");
        r.lotes = estacao.scalar("SELECT count(*) FROM korva_pcp.lote_separacao");
        r.contas = estacao.conferir();
        EXPECT_TRUE(estacao.pararHost());
        return r;
    }
};

TEST_F(Failover, ReplicacaoSincronaNaoPerdeNadaConfirmado) {
    const Resultado r = executar(true);
    EXPECT_EQ(r.faltando, 0) << r.confirmadas << " boxes answered 200";
    for (const QString& f : r.contas)
        ADD_FAILURE() << qPrintable(f);
    EXPECT_EQ(r.numerosRepetidos, "0");
    EXPECT_EQ(r.lotesRepetidos, "0");
    EXPECT_NE(r.lotes, "0") << "no separation lot was opened";
    std::printf("[ synchronous ] %d boxes sent, %d answered 200, %d of those missing on the new primary, "
                "%s separation lots\n",
                r.enviadas, r.confirmadas, r.faltando, r.lotes.c_str());
}

TEST_F(Failover, ReplicacaoAssincronaContaOQueSePerdeu) {
    const Resultado r = executar(false);
    std::printf("[ asynchronous ] %d boxes sent, %d answered 200, %d of those missing on the new primary; "
                "box numbers repeated: %s, separation lot numbers repeated: %s; accounting: %s\n",
                r.enviadas, r.confirmadas, r.faltando, r.numerosRepetidos.c_str(), r.lotesRepetidos.c_str(),
                r.contas.isEmpty() ? "every box once" : qPrintable(r.contas.join(QStringLiteral("; "))));
    RecordProperty("acknowledged_missing", r.faltando);
}

} // namespace
