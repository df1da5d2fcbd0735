#pragma once
// One box's shared state (CicloCaixa) on a fresh copy of the demo plant, with
// the rows of a line loaded as the console would hand them to the reading
// thread, so each step of a box (order resolution, lots, the record,
// the label request) runs on its own against the real database.
#include "db/db.h"
#include "db/query.h"
#include "reading/ciclo_caixa.h"
#include "reading/registros_linha.h"
#include "support/test_database.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class CicloTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl");
        dataBase().open(QString::fromStdString(db->connInfo()));
        dia = std::stoll(db->scalar("select current_date - date '2020-01-01'"));
    }
    static void TearDownTestSuite() {
        dataBase().close();
        db.reset();
    }

    void SetUp() override {
        ciclo = std::make_unique<CicloCaixa>();
        ciclo->consultas.criar();
        ciclo->monitor = [this](const QString& m) { monitor << m; };
        ciclo->estacao = QStringLiteral("ESTACAO01");
    }
    void TearDown() override { ciclo.reset(); }

    // The console rows of line `idLinha` and the line of the box, as the
    // cycle leaves them right before order resolution (pre-label checked,
    // line reopened, process type and origin derived).
    void carregarLinha(int idLinha) {
        CicloCaixa& c = *ciclo;
        c.linhaSelecionada = RegistrosLinha::linhaSelecionada(idLinha);
        const double empresa = c.linhaSelecionada.real(QStringLiteral("codigo_empresa"));
        c.parametros = RegistrosLinha::parametros(empresa);
        c.processo = RegistrosLinha::processoAtual(idLinha);
        c.parametrosProducao = RegistrosLinha::parametrosProducao(empresa, c.estacao);
        korva::db::Query& l = *c.consultas.Q_LinhaProducao;
        l.close();
        l.setFloat(QStringLiteral("id_linha_producao"), idLinha);
        l.open();
        ASSERT_FALSE(l.eof()) << "linha " << idLinha << " não é automática";
        c.linha.vLinhaProducao = idLinha;
        c.linha.vEmpresa = empresa;
        c.linha.vEsteira = l.field(QStringLiteral("fornecedor_esteira_automat")).asString();
        c.linha.vImprimiEtiquetaErro = int(l.field(QStringLiteral("imprime_etiqueta_erro")).asInteger());
        c.producao.definirTipoProcesso(l.field(QStringLiteral("tipo_processo")).asString());
    }

    // The decoded box: product code, pre-label, pieces, gross weight (kg).
    void caixa(const QString& produto, qlonglong preEtiqueta, const QString& pecas, double pesoBruto) {
        CicloCaixa& c = *ciclo;
        c.caixa.FCodigoProduto = produto;
        c.caixa.FNumeroCaixa = QStringLiteral("%1").arg(preEtiqueta, 10, 10, QLatin1Char('0'));
        c.caixa.FPecas = pecas;
        c.producao.Peso_Gravar = pesoBruto;
        c.FRetorno = QStringLiteral("%1").arg(produto.toLongLong(), 9, 10, QLatin1Char('0')) +
                     c.caixa.FNumeroCaixa + QStringLiteral("R1X") + pecas + QStringLiteral("%") +
                     QString::number(qlonglong(pesoBruto * 1000)) + QStringLiteral("g");
    }

    static korva::db::Connection& dataBase() {
        return korva::db::connection(QString::fromLatin1(korva::db::kDataBase));
    }
    static std::string scalar(const std::string& sql) { return db->scalar(sql); }
    static void exec(const std::string& sql) { db->exec(sql); }

    // Demo ids of today: order n, its item k, pre-label n of line/slot s.
    static qlonglong ordem(int n) { return dia * 100 + n; }
    static qlonglong item(int n, int k) { return ordem(n) * 10 + k; }
    static qlonglong preEtiqueta(int s, int n) { return dia * 1000000 + s * 10000 + n; }
    // The server's day when the suite started: the day of the demo ids above,
    // and the production day a test gives its boxes, whatever the clock says
    // by the time a later statement runs.
    static QDate diaDaSuite() { return QDate(2020, 1, 1).addDays(dia); }
    // Its SQL literal, `deslocamento` days on.
    static std::string diaSql(int deslocamento = 0) {
        return "date '" + diaDaSuite().addDays(deslocamento).toString(Qt::ISODate).toStdString() +
               "'";
    }

    static inline std::unique_ptr<korva::test::TestDatabase> db;
    static inline qlonglong dia = 0;
    std::unique_ptr<CicloCaixa> ciclo;
    QStringList monitor;
};
