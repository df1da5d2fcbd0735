// The label record: typed fields and value semantics across threads (the
// defaults every caller relies on are exercised by the label runs, whose
// records are built over garbage, see execucao_etiqueta.h).
#include "labels/etiqueta.h"

#include <gtest/gtest.h>

#include <memory>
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

TEST(Etiqueta, ACopyInAnotherThreadOutlivesTheCallersRecord) {
    struct Barra : BarraProgresso {
        void iniciar(int) override {}
        void avancar() override {}
    };
    const auto barra = std::make_shared<Barra>();
    auto original = std::make_unique<TEtiqueta>();
    original->numeroCaixa = QStringLiteral("00001234007");
    original->idTabelaPcp = 4711.0;
    original->pesoLiquido = 12.345L;
    original->BarraProgressao = barra;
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
    EXPECT_EQ(vistaNaThread.BarraProgressao.get(), barra.get()); // references are shared
    ASSERT_EQ(vistaNaThread.listaLoteAbate.size(), 2);
    EXPECT_EQ(vistaNaThread.listaLoteAbate[1].idLoteAbate.toDouble(), 32.0);
    EXPECT_EQ(vistaNaThread.listaLoteAbate[1].quantidadePeca.toInt(), 2);
}
