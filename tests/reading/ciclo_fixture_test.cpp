// The fixture's line rows match what the console hands the reading thread.
#include "ciclo_fixture.h"

TEST_F(CicloTest, CarregaLinhaTorfresmaComParametrosEProcesso) {
    carregarLinha(3);
    EXPECT_EQ(ciclo->linha.vEsteira, QStringLiteral("Torfresma"));
    EXPECT_EQ(ciclo->linhaSelecionada.real(QStringLiteral("id_linha_producao")), 3);
    EXPECT_FALSE(ciclo->parametros.vazio());
    EXPECT_FALSE(ciclo->parametrosProducao.texto(QStringLiteral("PORTA_IMPRESSORA_1")).isEmpty());
}
