// The label of a recorded box whose label never printed, made again when the
// box comes back (after a restart, with another weighing): the label record
// holds what the cycle gave it when it recorded the box, for boxes with a
// plastic wrap, on a trolley with hooks, and of an item with its own lot,
// slaughter date, freezing days and sex.
#include "ciclo_fixture.h"
#include "labels/gera_etiqueta_testeira.h"
#include "operador_mensagens.h"
#include "reading/lote_separacao.h"
#include "reading/mensagens_erro.h"
#include "reading/reetiquetagem_caixa.h"
#include "reading/registro_producao.h"
#include "reading/resolucao_ordem.h"
#include "reading/solicitacao_etiqueta.h"
#include "simulador_impressora.h"

#include <functional>
#include <memory>

using korva::labels::TEtiqueta;

namespace {

// Fifteen significant digits hide the rounding noise of the last bits of a double, so two weights
// that differ only there compare as equal.
QString texto(double v) {
    return QString::number(v, 'g', 15);
}
QString texto(korva::labels::Extended v) {
    return texto(double(v));
}
// Without this overload a bool would be promoted to int and shown as 1 or 0.
QString texto(bool v) {
    return v ? QStringLiteral("sim") : QStringLiteral("não");
}
QString texto(int v) {
    return QString::number(v);
}
QString texto(const QString& v) {
    return v;
}
// A null value gets a word of its own, so a date that was not filled differs from an empty text in
// the comparison.
QString texto(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("nulo");
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODate);
    return v.toString();
}

// Every field of a box label's record the cycle fills, as text.
QStringList descrever(const TEtiqueta& e) {
// Writes the field's name in front of its value, for example numeroLote=..., so a mismatch between
// two lists says which field differs. The overload of texto is chosen by the field's type.
#define CAMPO(nome) QStringLiteral(#nome "=") + texto(e.nome)
    return {
        CAMPO(numeroCaixa), CAMPO(qtdEtiquetas), CAMPO(imprimeCodigoFabricaCodBar),
        CAMPO(codigoFabricaCodBar), CAMPO(dataProducao), CAMPO(dataImpressa),
        CAMPO(OrdemProducaoGenerica), CAMPO(utilizaRendimento), CAMPO(origemProcessoLinha),
        CAMPO(operacaoProcessoTela), CAMPO(numeroLote), CAMPO(pesoLiquido), CAMPO(pesoPadraoReal),
        CAMPO(pesoBruto), CAMPO(qtdPcMinima), CAMPO(qtdPcMaxima), CAMPO(unidadeMedidaProduto),
        CAMPO(idIdioma), CAMPO(idLayoutImpressao), CAMPO(portaImpressora), CAMPO(pesoMinimo),
        CAMPO(pesoMaximo), CAMPO(codigoSif), CAMPO(idParametroLote), CAMPO(tipoMovimento),
        CAMPO(especieMovimento), CAMPO(tara), CAMPO(taraEmbalagem), CAMPO(taraCaixa),
        CAMPO(idLinhaProducao), CAMPO(dataValidade), CAMPO(dataAbate), CAMPO(dataCongelamento),
        CAMPO(sexo), CAMPO(idOrdemVenda), CAMPO(idTabelaPcp), CAMPO(idItemTabelaPcp),
        CAMPO(sequencialProduto), CAMPO(codigoProduto), CAMPO(validaPcPrdRastreabilidade),
        CAMPO(nomeTerminal), CAMPO(idProcesso), CAMPO(agruparProcesso),
        CAMPO(utilizaProcessoProducao),
    };
#undef CAMPO
}

} // namespace

class ReetiquetagemTest : public CicloTest {
protected:
    // Runs before the test and again inside its loop, where it stands for a restart. Each
    // assignment replaces the object of the previous round with a new one built on the current
    // *ciclo. The four helpers come before registro and reetiquetagem, whose constructors take
    // them by reference.
    void SetUp() override {
        CicloTest::SetUp();
        korva::labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(1);
        // The first label fails: the box is recorded and waits for its label.
        exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
             recusa.endereco().toStdString() + "' where upper(estacao) = 'ESTACAO01'");
        operador = std::make_unique<korva::test::OperadorMensagens>();
        ordem = std::make_unique<ResolucaoOrdem>(*ciclo);
        lote = std::make_unique<LoteSeparacao>(*ciclo);
        etiqueta = std::make_unique<SolicitacaoEtiqueta>(*ciclo);
        registro = std::make_unique<RegistroProducao>(*ciclo, *ordem, *lote, *etiqueta);
        reetiquetagem = std::make_unique<ReetiquetagemCaixa>(*ciclo, *ordem, *etiqueta);
    }
    void TearDown() override {
        // Reverse order of construction: the objects that were given references to others go
        // first.
        reetiquetagem.reset();
        registro.reset();
        etiqueta.reset();
        lote.reset();
        ordem.reset();
        operador.reset();
        // The pause is a static setting that outlives the fixture, so it is put back for the tests
        // that follow.
        korva::labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(800);
        CicloTest::TearDown();
    }

    korva::test::SimuladorImpressora recusa{QStringLiteral("refuse")};
    std::unique_ptr<korva::test::OperadorMensagens> operador;
    std::unique_ptr<ResolucaoOrdem> ordem;
    std::unique_ptr<LoteSeparacao> lote;
    std::unique_ptr<SolicitacaoEtiqueta> etiqueta;
    std::unique_ptr<RegistroProducao> registro;
    std::unique_ptr<ReetiquetagemCaixa> reetiquetagem;
};

TEST_F(ReetiquetagemTest, EtiquetaDoRegistroEADaCaixaQuandoFoiRegistrada) {
    const std::string produto = "update korva_ven.produto set ";
    const std::string doItemSql = "update korva_pcp.item_tabela_pcp set ";
    const std::string doProduto = " where sequencial_produto = 3";
    const std::string doItem = " where id_item_tabela_pcp = " + std::to_string(item(3, 1));
    struct Caso {
        const char* nome;
        std::string ajuste;
    };
    // The first case changes nothing and is the baseline; each of the others changes the product
    // or the order item in a way that reaches the label's fields.
    const Caso casos[] = {
        {"caixa da demo", ""},
        {"embalagem plástica", produto + "id_embalagem = 2" + doProduto},
        {"carcaça na carretilha com gancheira",
         produto + "tipo_classificacao = 'CCO', utiliza_gancheira = 1, tara_gancheira = 0.4" +
             doProduto},
        {"item com lote, abate, congelamento e sexo",
         doItemSql + "id_parametro_lote = 1, data_abate = timestamp '2024-03-01 10:30'," +
             " dias_congelamento = 10, sexo = 'F', dias_validade = 45" + doItem},
    };
    // Runs before each case, so that one adjustment does not add to the next, and once more after
    // the loop.
    const std::string desfaz = produto +
                               "id_embalagem = 1, tipo_classificacao = null, utiliza_gancheira = 0,"
                               " tara_gancheira = null" +
                               doProduto + ";" + doItemSql +
                               "data_abate = null, dias_congelamento = null, sexo = null,"
                               " dias_validade = null" +
                               doItem;
    int n = 60;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec(desfaz);
        if (!k.ajuste.empty())
            exec(k.ajuste);
        // Each case takes a fresh pre-label, 61 to 64, so no box is mistaken for the one recorded
        // in the case before.
        const qlonglong pre = preEtiqueta(3, ++n);

        // The box as the cycle records it; its label fails.
        SetUp();
        carregarLinha(3);
        caixa(QStringLiteral("1003"), pre, QStringLiteral("05"), 21.35);
        ordem->BuscaProduto(QStringLiteral("1003"));
        ASSERT_EQ(ciclo->linha.vERRO, QString());
        // The call returns true although vERRO then holds ERROR_9992: the box was recorded and
        // only its label failed, which is the state the second half starts from.
        ASSERT_TRUE(registro->CriarRegistroProducao());
        ASSERT_EQ(ciclo->linha.vERRO, MensagensErro::ERROR_9992);
        // The id and the box number are kept in locals because the next SetUp discards the context
        // they come from.
        const double id = ciclo->producao.vIdLoteEntrada;
        const QString numeroCaixa = QString::fromStdString(
            scalar("select numero_caixa from korva_pcp.lote_entrada where id_lote_entrada = " +
                   std::to_string(qlonglong(id))));
        // The reference is built while the context still holds what the recording cycle left in
        // it.
        const QStringList primeira = descrever(etiqueta->montarEtiqueta(1, numeroCaixa));

        // Back on the line after a restart, weighed again with other pieces
        // and weight: the label is the record's.
        SetUp();
        carregarLinha(3);
        // Pieces 07 instead of 05 and 25.5 kg instead of 21.35: if any of this weighing slipped
        // into the label, its net or gross weight would differ from the first description.
        caixa(QStringLiteral("1003"), pre, QStringLiteral("07"), 25.5);
        // BuscaProduto is not called this time, so restaurarContexto has to rebuild the product,
        // order and weights from the record. It must run before montarEtiqueta, which builds the
        // label from that context.
        EXPECT_EQ(reetiquetagem->restaurarContexto(id), numeroCaixa);
        EXPECT_EQ(descrever(etiqueta->montarEtiqueta(1, numeroCaixa)), primeira);
    }
    exec(desfaz);
}
