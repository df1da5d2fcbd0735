// The label record: typed fields, the defaults every caller relies on (it
// fills only what it needs), and value semantics across threads.
#include "labels/etiqueta.h"

#include <QProgressBar>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>

using namespace korva::labels;

// Types the label routines depend on: weights and the line id in extended
// precision, the other keys as doubles or variants, dates as day counts.
static_assert(std::is_same_v<decltype(TEtiqueta::pesoLiquido), long double>);
static_assert(std::is_same_v<decltype(TEtiqueta::idLinhaProducao), long double>);
static_assert(std::is_same_v<decltype(TEtiqueta::idLayoutImpressao), double>);
static_assert(std::is_same_v<decltype(TEtiqueta::dataValidade), double>);
static_assert(std::is_same_v<decltype(TEtiqueta::atualizaLoteAbate), qint16>);
static_assert(std::is_same_v<decltype(TEtiqueta::qtdEtiquetas), qint32>);
static_assert(std::is_same_v<decltype(TEtiqueta::idLoteEntradaGerado), QVariant>);
static_assert(std::is_copy_constructible_v<TEtiqueta> && std::is_copy_assignable_v<TEtiqueta>);

TEST(Etiqueta, EveryFieldStartsAtItsDefaultWhateverTheMemoryHeld) {
    // Built over garbage, so a field without a default shows up.
    alignas(TEtiqueta) unsigned char memoria[sizeof(TEtiqueta)];
    std::memset(memoria, 0xA5, sizeof memoria);
    auto* e = new (memoria) TEtiqueta;
    const std::unique_ptr<TEtiqueta, void (*)(TEtiqueta*)> guarda(
        e, [](TEtiqueta* p) { p->~TEtiqueta(); });

    EXPECT_TRUE(e->BarraProgressao.isNull());
    EXPECT_TRUE(e->BarraStatus.isNull());
    EXPECT_EQ(e->Q_Rastreabilidade, nullptr);
    EXPECT_EQ(e->Q_Resumo, nullptr);
    EXPECT_EQ(e->Q_BuscaPallet, nullptr);
    EXPECT_EQ(e->Q_SaldoProducao, nullptr);
    EXPECT_EQ(e->Q_EtiquetaInterna, nullptr);
    EXPECT_EQ(e->Q_ParametrosAdicionais, nullptr);
    EXPECT_TRUE(e->pnlConfirmaPesagem.isNull());
    EXPECT_TRUE(e->TimerConfirmaPesagem.isNull());

    const bool flags[] = {e->geraLoteEntrada,
                          e->geraProducaoAutomatica,
                          e->validaTesteira,
                          e->seta2ViaImpressa,
                          e->validaPcPrdRastreabilidade,
                          e->atualizaPrateleira,
                          e->usaSpoolImpressora,
                          e->imprimeTesteira,
                          e->utilizaRendimento,
                          e->OrdemProducaoGenerica,
                          e->retornoValidacaoTesteira,
                          e->validaQtdMinima,
                          e->validaQtdMaxima,
                          e->validaPesoMinimoMaximo,
                          e->ImprimePallet,
                          e->validaTara,
                          e->validaPeso,
                          e->validarDataValidade,
                          e->validaIdiomaProduto,
                          e->imprimeCodigoFabricaCodBar,
                          e->utilizaProcessoProducao,
                          e->etiquetaInterna,
                          e->atualizarQuantidadeEtiquetasInternasImpressas,
                          e->setaImpressaoClassificacaoFinalRastreabilidade,
                          e->etiquetaRetornoMateriaPrima};
    for (bool f : flags)
        EXPECT_FALSE(f);

    const qint64 inteiros[] = {
        e->iteracaoEtiquetas, e->qtdEtiquetas, e->qtdPcMinima,     e->qtdPcMaxima,     e->qtdPC,
        e->producao,          e->reimpressao,  e->reprocessamento, e->reclassificacao, e->banda,
        e->atualizaLoteAbate};
    for (qint64 i : inteiros)
        EXPECT_EQ(i, 0);

    const long double numeros[] = {e->pesoMinimo,
                                   e->pesoMaximo,
                                   e->PreEtiquetaID,
                                   e->PreEtiquetaQtdePecas,
                                   e->sequencialProduto,
                                   e->tara,
                                   e->taraEmbalagem,
                                   e->taraCaixa,
                                   e->pesoLiquido,
                                   e->pesoBruto,
                                   e->dataProducao,
                                   e->dataImpressa,
                                   e->dataValidade,
                                   e->tipoMovimento,
                                   e->numeroLote,
                                   e->idParametroLote,
                                   e->idLinhaProducao,
                                   e->idLayoutImpressao,
                                   e->idLayoutImpressaoSecundaria,
                                   e->pesoPadraoReal,
                                   e->idProcesso,
                                   e->qtdeVara,
                                   e->idRecipienteIndustrial,
                                   e->taraTotalVara,
                                   e->pesoRecipiente,
                                   e->pesoRetornoMateriaPrima,
                                   e->qtdeEtiquetaRetorno};
    for (long double n : numeros)
        EXPECT_EQ(n, 0.0L);

    const QVariant* variantes[] = {&e->idMotivoSegundaVia,
                                   &e->idLoteEntradaGerado,
                                   &e->dataAbate,
                                   &e->dataCongelamento,
                                   &e->sexo,
                                   &e->idLocalProducao,
                                   &e->tipoEmbalagem,
                                   &e->idOrdemVenda,
                                   &e->idTabelaPcp,
                                   &e->idItemTabelaPcp,
                                   &e->idLoteAnteriorRep,
                                   &e->idCarcacaPesagem,
                                   &e->idLoteEntrada,
                                   &e->codigoEmpresa,
                                   &e->idIdioma,
                                   &e->codigoCliente,
                                   &e->codigoProdutoSimilar,
                                   &e->sequencialProdutoSimilar,
                                   &e->idPallet,
                                   &e->idGancheira,
                                   &e->idRecepcaoOrigem,
                                   &e->idRastreioOrigem};
    for (const QVariant* v : variantes)
        EXPECT_FALSE(v->isValid());

    const QString* textos[] = {&e->PreEtiquetasLeitura,
                               &e->origemProcessoLinha,
                               &e->operacaoProcessoTela,
                               &e->codigoProduto,
                               &e->unidadeMedidaProduto,
                               &e->tipoPrateleira,
                               &e->portaImpressora,
                               &e->especieMovimento,
                               &e->numeroCaixa,
                               &e->codigoSif,
                               &e->cracha,
                               &e->codigoFabricaCodBar,
                               &e->sqlFixaImpressao,
                               &e->nomeTerminal,
                               &e->agruparProcesso,
                               &e->rastreabilidade,
                               &e->dataBaseName,
                               &e->codigoBarrasEtiquetaInterna};
    for (const QString* t : textos)
        EXPECT_TRUE(t->isEmpty());

    EXPECT_TRUE(e->listaLoteAbate.isEmpty());
}

TEST(Etiqueta, ACopyInAnotherThreadOutlivesTheCallersRecord) {
    QProgressBar barra;
    auto original = std::make_unique<TEtiqueta>();
    original->numeroCaixa = QStringLiteral("00001234007");
    original->idTabelaPcp = 4711.0;
    original->pesoLiquido = 12.345L;
    original->BarraProgressao = &barra;
    original->listaLoteAbate.append({QVariant(31.0), QVariant(4)});
    original->listaLoteAbate.append({QVariant(32.0), QVariant(2)});

    TEtiqueta copia = *original;
    // The caller finalises its own record at once.
    original->numeroCaixa.clear();
    original->listaLoteAbate.clear();
    original.reset();

    TEtiqueta vistaNaThread;
    std::thread([copia, &vistaNaThread]() mutable {
        // The thread uses the lots once and empties its own list.
        vistaNaThread = copia;
        copia.listaLoteAbate.clear();
    }).join();

    EXPECT_EQ(vistaNaThread.numeroCaixa, QStringLiteral("00001234007"));
    EXPECT_EQ(vistaNaThread.idTabelaPcp.toDouble(), 4711.0);
    EXPECT_EQ(vistaNaThread.pesoLiquido, 12.345L);
    EXPECT_EQ(vistaNaThread.BarraProgressao.data(), &barra); // references are shared
    ASSERT_EQ(vistaNaThread.listaLoteAbate.size(), 2);
    EXPECT_EQ(vistaNaThread.listaLoteAbate[1].idLoteAbate.toDouble(), 32.0);
    EXPECT_EQ(vistaNaThread.listaLoteAbate[1].quantidadePeca.toInt(), 2);
}
