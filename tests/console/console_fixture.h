#pragma once
// The real console on a fresh copy of the demo plant, shown offscreen, with
// helpers to wait for what its event loop and reading thread do.
#include "console/producao_automatizada.h"
#include "db/db.h"
#include "devices/avisos.h"
#include "module/exception_router.h"
#include "support/ambiente_linha.h"
#include "support/test_database.h"
#include "support/verificacao_etiqueta.h"
#include "operador_janelas.h"
#include "simulador_impressora.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class ConsoleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepararSuite(std::make_unique<korva::test::TestDatabase>("korva_demo_tpl")); }
    // The suite on `banco` (a suite on a cluster of its own passes its copy).
    static void prepararSuite(std::unique_ptr<korva::test::TestDatabase> banco) {
        db = std::move(banco);
        dataBase().open(QString::fromStdString(db->connInfo()));
        // The Torfresma server listens on loopback only in tests.
        pasta = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(korva::test::escutarSoNoLoopback(*pasta));
        // A handler body that raises would otherwise open a modal box.
        korva::setExceptionHandler([](QObject*, const std::exception& e) {
            ADD_FAILURE() << "exceção num tratador da janela: " << e.what();
        });
        // Device warnings (a station without scales, a missing port) would
        // open modal boxes too; a test that looks at them installs its own.
        korva::devices::definirTratadorAvisos([](const korva::devices::Aviso&) {});
        dia = std::stoll(db->scalar("select current_date - date '2020-01-01'"));
        // The station's labels go to a printer simulator of the suite.
        impressora = std::make_unique<korva::test::SimuladorImpressora>();
        trabalhosConferidos = 0;
        exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
             impressora->endereco().toStdString() + "'");
    }
    static void TearDownTestSuite() {
        conferirEtiquetasNovas();
        desenharEtiquetasDaSuite();
        korva::setExceptionHandler(nullptr);
        korva::devices::definirTratadorAvisos(nullptr);
        dataBase().close();
        db.reset();
        pasta.reset();
        impressora.reset();
    }

    void SetUp() override {
        // Closes the label runs' operator messages (a failed print) with Ok.
        operador = std::make_unique<korva::test::OperadorJanelas>();
        // The demo station, whose printer is the suite's simulator.
        qputenv("ClientName", "ESTACAO01");
        console = new TF_ProducaoAutomatizada();
        console->show();
    }
    void TearDown() override {
        delete console;
        console = nullptr;
        QCoreApplication::processEvents();
        conferirEtiquetasNovas();
        operador.reset();
        qunsetenv("ClientName");
    }

    // Every label the suite's printer received names a box or an error row
    // of the log, and reads back as that when drawn. The log is looked at
    // after each test, before the next one may clear it; the labels are drawn
    // once, at the suite's end (the renderer's start costs more than a label).
    static void conferirEtiquetasNovas() {
        if (!impressora || !db)
            return;
        const QList<QByteArray> trabalhos = impressora->trabalhos();
        const auto registrada = [](const QString& dados) {
            const std::string d =
                QString(dados).replace(QLatin1Char('\''), QStringLiteral("''")).toStdString();
            return scalar("select exists (select from korva_pcp.lote_entrada where numero_caixa = '" +
                          d + "') or exists (select from korva_pcp.lote_entrada_nao_impresso where "
                          "numero_caixa = '" + d + "') or exists (select from "
                          "korva_pcp.producao_automatica where id_producao_automatica::text = '" + d +
                          "')") == "t";
        };
        for (const std::string& falha : korva::test::conferirEtiquetas(
                 trabalhos.mid(trabalhosConferidos), registrada, &etiquetasADesenhar))
            ADD_FAILURE() << falha;
        trabalhosConferidos = trabalhos.size();
    }
    static void desenharEtiquetasDaSuite() {
        for (const std::string& falha : korva::test::desenharEtiquetas(etiquetasADesenhar))
            ADD_FAILURE() << falha;
        etiquetasADesenhar.clear();
    }

    static korva::db::Connection& dataBase() {
        return korva::db::connection(QString::fromLatin1(korva::db::kDataBase));
    }
    static std::string scalar(const std::string& sql) { return db->scalar(sql); }
    static void exec(const std::string& sql) { db->exec(sql); }

    // Id of the demo's pre-label n of line (or product slot) `linha` for today.
    static qlonglong preEtiqueta(int linha, int n) { return dia * 1000000 + linha * 10000 + n; }

    // Runs the event loop until `condicao` holds; false when it never did.
    static bool aguardar(const std::function<bool()>& condicao, int ms = 10000) {
        return korva::test::aguardarComEventos(condicao, ms);
    }
    static quint16 portaLivre() { return korva::test::portaLivre(); }

    void selecionarLinha(int idLinha) {
        QComboBox* c = console->DBLookupComboBox1;
        const int i = c->findData(double(idLinha));
        ASSERT_GE(i, 0) << "linha " << idLinha << " fora da lista";
        c->setCurrentIndex(i);
    }

    static inline std::unique_ptr<korva::test::TestDatabase> db;
    static inline std::unique_ptr<QTemporaryDir> pasta;
    static inline qlonglong dia = 0;
    static inline std::unique_ptr<korva::test::SimuladorImpressora> impressora;
    static inline qsizetype trabalhosConferidos = 0;
    static inline QList<korva::test::EtiquetaEsperada> etiquetasADesenhar;
    std::unique_ptr<korva::test::OperadorJanelas> operador;
    TF_ProducaoAutomatizada* console = nullptr;
};
