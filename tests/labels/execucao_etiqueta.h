#pragma once
// Label runs against a copy of the demo database, printing to a printer
// simulator of their own: the shared fixture of the label-thread tests.
#include "db/db.h"
#include "labels/gera_etiqueta_testeira.h"
#include "simulador_impressora.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <new>

namespace korva::test {

class ExecucaoEtiqueta : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("ClientName", "ESTACAO01");
        s_db = std::make_unique<TestDatabase>("korva_demo_tpl");
    }
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override {
        db::connection(QString::fromLatin1(db::kDataBase))
            .open(QString::fromStdString(s_db->connInfo()));
        // The weighing confirmation is a setting so a suite need not wait 800 ms a label.
        labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(1);
    }
    void TearDown() override {
        labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(800);
        db::connection(QString::fromLatin1(db::kDataBase)).close();
    }

    // One label printed with `layout` to this test's printer simulator, as
    // the station of demo line 1 asks for it; nothing else is asked for.
    // The record is built over memory full of garbage: a field left without
    // its default (every caller fills only what it needs) then changes what
    // the run does, and the label tests fail.
    labels::TEtiqueta etiquetaImpressa(const QString& caixa, double layout) const {
        labels::TEtiqueta e = sobreLixo();
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = caixa;
        e.portaImpressora = m_impressora.endereco();
        e.idLayoutImpressao = layout;
        e.idLinhaProducao = 1;
        e.nomeTerminal = QStringLiteral("ESTACAO01");
        return e;
    }

    static labels::TEtiqueta sobreLixo() {
        alignas(labels::TEtiqueta) unsigned char memoria[sizeof(labels::TEtiqueta)];
        std::memset(memoria, 0xA5, sizeof memoria);
        auto* construida = new (memoria) labels::TEtiqueta;
        labels::TEtiqueta copia = *construida;
        construida->~TEtiqueta();
        return copia;
    }

    // Runs the labels and waits for the end, keeping this thread's events going.
    static std::shared_ptr<labels::ConclusaoEtiqueta> executar(const labels::TEtiqueta& e) {
        auto fim = labels::TGeraEtiquetaTesteira::CriarEtq(e, false);
        fim->aguardar();
        return fim;
    }

    inline static std::unique_ptr<TestDatabase> s_db;
    SimuladorImpressora m_impressora;
};

} // namespace korva::test
