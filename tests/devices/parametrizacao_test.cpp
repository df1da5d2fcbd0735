// CarregarParametrizacaoPeriferico against the real schema: which source each
// column comes from, the conversions, and the rows that select nothing.
#include "banco_fixture.h"
#include "devices/parametrizacao_periferico.h"

using namespace korva::devices;
using korva::test::BancoFixture;

namespace {

// Fixture for the loader tests. Its rows are loaded once and shared by the whole suite, so a test
// that adds or changes rows has to undo that itself. The three stations cover the three ways of
// choosing a source: 100 has no items, 200 has a default item and two others, and 300 has one item
// that is not the default.
class Parametrizacao : public BancoFixture {
protected:
    // A static function of the same name hides the base one, and googletest calls just this one,
    // so the base setup has to be called by hand. It comes first because the inserts go through
    // banco().
    static void SetUpTestSuite() {
        BancoFixture::SetUpTestSuite();
        // Companies and scale models go in before the stations and items that carry their ids.
        // Model 10 has a name but no routine and model 11 a routine but no name, so the fallback
        // of each column is seen separately. Expected values in the tests below are traced back to
        // these rows.
        banco().exec(R"SQL(
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'), (2, 'Outra');
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
                               posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (10, 'modelo ç', NULL, 1, 3, 4),
       (11, NULL, 'x', 0, 0, 0);

-- A station without scale items.
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca,
  armazena_buffer, porta, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,
  caracter_estab, caracter_zerada, utiliza_estabilizacao_balanca, variacao_verificacao_peso, sleep,
  inicio_string, fim_string, posicoes_peso, posicoes_estab, tamanho_string, numero_decimais,
  quantidade_verificacao_peso, porta_leitor, string_fim_leitor, bits_segundos_leitor, bits_parada_leitor,
  paridade_leitor, controle_fluxo_leitor, paridade_leitor_2, controle_fluxo_leitor_2, paridade_leitor_ph,
  controle_fluxo_leitor_ph, equip_clas_paridade, equip_clas_bits_parada, usa_spool_impressao_etiqueta,
  terminal_sem_porta_serial, equip_clas_inicio_lombo, porta_impressora_1)
VALUES (100, 1, 'ESTACAO1', 'balança padrão', 1, 'com3', 9600, 8, 1.5, 'ímpar', 'XON/XOFF', 'ST', 'Zx', NULL,
  0.02, 50, 2, 3, 2, 1, 6, 3, 2, 'com2', E'\r\n', 19200, 2, 'Impar', 'hardware', NULL, 'Software', 'par',
  'nenhum', 'MARCA', 1.5, 2, 1, 7, '/dev/usb/lp0');

-- A station with three scale items: the default one, another one, and one
-- without its own values.
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta,
  bits_segundos, bits_dados, paridade, utiliza_estabilizacao_balanca, caracter_estab)
VALUES (200, 1, 'ESTACAO2', 'da estação', 'COM3', 9600, 8, 'Nenhum', 1, 'S');
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
  padrao, comunicacao, ip, ip_porta, detectar_porta_serial, protocolo_captura_peso, tamanho_buffer,
  forma_envio_peso, porta, bits_segundos, bits_dados, paridade, utiliza_estabilizacao_balanca)
VALUES (201, 200, 10, 1, 'S', NULL, NULL, 1, 1, 10, NULL, 'com4', NULL, 7, NULL, NULL),
       (202, 200, 11, 0, 'I', '127.0.0.1', 9100, 0, 2, NULL, 5, NULL, 4800, NULL, 'par', 0),
       (203, 200, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- A station whose items are none of them the default.
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, porta)
VALUES (300, 1, 'ESTACAO3', 'COM1');
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao)
VALUES (301, 300, 0);
)SQL");
    }
};

// Item 0 asks for the default item. Station 100 has no items at all, so the load still succeeds
// and takes the station's own columns; what only an item could give reads as 0 or an empty string.
TEST_F(Parametrizacao, EstacaoSemItensUsaAsColunasDaEstacao) {
    const auto p = CarregarParametrizacaoPeriferico(1, "ESTACAO1", 0);
    ASSERT_TRUE(p.Parametrizado);
    // Upper-casing covers the accented letters too: ç becomes Ç and ã becomes Ã.
    EXPECT_EQ(p.Balanca, "BALANÇA PADRÃO");
    // Without an item there is no scale model to name a routine, and "G" stands in.
    EXPECT_EQ(p.TipoRotinaBalanca, "G");
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.balancaComunicacao, "");
    EXPECT_TRUE(p.ArmazenaBuffer);
    EXPECT_EQ(p.SerialBalanca.porta, "COM3");
    EXPECT_EQ(p.SerialBalanca.bitsSegundos, 9600);
    EXPECT_EQ(p.SerialBalanca.bitsDados, 8);
    EXPECT_DOUBLE_EQ(p.SerialBalanca.bitsParada, 1.5);
    // Only the first character of each text is kept: 'ST' gives "S" and 'Zx' gives "Z".
    EXPECT_EQ(p.CaracterEstab, "S");
    EXPECT_EQ(p.CaracterOsc, "Z");
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0); // NULL in a returned row, not the initial 1
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);
    // The row stores 0.02 and 0 is expected: the fraction does not survive the load.
    EXPECT_DOUBLE_EQ(p.VariacaoVerificacaoPeso, 0);
    EXPECT_EQ(p.TempoEspera, 50);
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 3);
    EXPECT_EQ(p.PosicoesInicioPeso, 2);
    EXPECT_EQ(p.PosicoesInicioEstab, 1);
    EXPECT_EQ(p.TamanhoString, 6);
    EXPECT_EQ(p.NumeroDecimais, 3);
    EXPECT_EQ(p.QuantidadeVerificacaoPeso, 2);
    EXPECT_EQ(p.SerialLeitor.porta, "COM2");
    // The SQL sits in a raw string, so C++ leaves the backslashes alone. PostgreSQL turns them
    // into CR and LF because of the E prefix.
    EXPECT_EQ(p.StringFimLeitor, "\r\n");
    EXPECT_EQ(p.SerialLeitor.bitsSegundos, 19200);
    EXPECT_DOUBLE_EQ(p.SerialLeitor.bitsParada, 2);
    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta == false); // 2 is not 1
    EXPECT_EQ(p.TerminalSemPortaSerial, 1);
    EXPECT_EQ(p.PosicaoInicialLombo, 7);
    // The balance's stop bits keep the same stored 1.5, as checked above; for this device it comes
    // out as 2.
    EXPECT_DOUBLE_EQ(p.SerialEquipClas.bitsParada, 2); // read as a whole number
    // Unlike the serial port names, the printer port keeps its case, which matters for a device
    // path.
    EXPECT_EQ(p.portaImpressora1, "/dev/usb/lp0");
    // An item id of 0 tells the caller that no item took part in the load.
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 0);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 100);
}

// The words match in either case ('par', 'MARCA'), but the accent counts. The two fallbacks
// differ: a parity text that is not recognised, empty or NULL gives ppEspaco, while an unknown
// flow control gives cfNenhum.
TEST_F(Parametrizacao, PalavrasDeParidadeEFluxo) {
    const auto p = CarregarParametrizacaoPeriferico(1, "ESTACAO1", 0);
    EXPECT_EQ(p.SerialBalanca.paridade, ppImpar);         // ímpar
    EXPECT_EQ(p.SerialLeitor.paridade, ppEspaco);  // Impar without the accent
    EXPECT_EQ(p.SerialLeitor2.paridade, ppEspaco); // NULL
    EXPECT_EQ(p.SerialLeitorPH.paridade, ppPar);
    EXPECT_EQ(p.SerialEquipClas.paridade, ppMarca);
    EXPECT_EQ(p.SerialBalanca.controleFluxo, cfNenhum); // XON/XOFF is not one of the words
    EXPECT_EQ(p.SerialLeitor.controleFluxo, cfHardware);
    EXPECT_EQ(p.SerialLeitor2.controleFluxo, cfSoftware);
    EXPECT_EQ(p.SerialLeitorPH.controleFluxo, cfNenhum);
    // The conversion called directly, without a row. "IMPAR" in capitals still lacks the accent,
    // so it ends in the same fallback as the empty text.
    EXPECT_EQ(paridadeDeTexto("Nenhum"), ppNenhum);
    EXPECT_EQ(paridadeDeTexto("IMPAR"), ppEspaco);
    EXPECT_EQ(paridadeDeTexto(""), ppEspaco);
}

// The source is chosen column by column, not row by row: a NULL in item 201 lets the station's
// value through while its neighbours still come from the item. The model in scale 10 supplies the
// name and the indicator positions, and the weight sending form when the item has none.
TEST_F(Parametrizacao, ItemPrimeiroEstacaoDepoisModeloComoReserva) {
    const auto p = CarregarParametrizacaoPeriferico(1, "ESTACAO2", 0); // the default item, 201
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 201);
    EXPECT_EQ(p.id_parametro_balanca.toDouble(), 200);
    EXPECT_EQ(p.SerialBalanca.porta, "COM4"); // the item's, upper case
    EXPECT_EQ(p.SerialBalanca.bitsSegundos, 9600);       // item NULL: the station's
    EXPECT_EQ(p.SerialBalanca.bitsDados, 7);             // the item's
    EXPECT_EQ(p.SerialBalanca.paridade, ppNenhum);
    // The item leaves this column NULL, so the station's 1 applies.
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.Balanca, "MODELO Ç");    // the model's name
    EXPECT_EQ(p.TipoRotinaBalanca, "G"); // model without routine
    EXPECT_EQ(p.FormaEnvioPeso, 1);      // item NULL: the model's
    EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 3);
    EXPECT_EQ(p.TamanhoIndicadorPesagem, 4);
    EXPECT_EQ(p.TamanhoBuffer, 10);
    EXPECT_EQ(p.balancaComunicacao, "S");
    EXPECT_EQ(p.detectar_porta_serial, 1);
    EXPECT_EQ(p.protocoloBalancaPrix, 1);
    EXPECT_EQ(p.protocoloCapturaPeso, 1);
}

// A non-zero item id selects that item whatever its default flag says; 202 has padrao 0. The name
// runs the other way round from the port settings: the model's comes first and the station's is
// the reserve.
TEST_F(Parametrizacao, ItemPedidoMesmoSemSerPadrao) {
    const auto p = CarregarParametrizacaoPeriferico(1, "ESTACAO2", 202);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 202);
    EXPECT_EQ(p.balancaComunicacao, "I");
    EXPECT_EQ(p.balancaIP, "127.0.0.1");
    EXPECT_EQ(p.balancaIpPorta, 9100);
    EXPECT_EQ(p.SerialBalanca.porta, "COM3"); // item without port: the station's
    EXPECT_EQ(p.SerialBalanca.bitsSegundos, 4800);
    EXPECT_EQ(p.SerialBalanca.paridade, ppPar);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0); // the item's 0 over the station's 1
    EXPECT_EQ(p.TipoRotinaBalanca, "X");
    EXPECT_EQ(p.Balanca, "DA ESTAÇÃO"); // model without name: the station's scale
    // The item's 5 wins over the 0 of model 11.
    EXPECT_EQ(p.FormaEnvioPeso, 5);
    EXPECT_EQ(p.TamanhoBuffer, 0); // NULL reads as 0

    // Item 203 has neither values nor a scale id, so there is no model to fall back on. The name
    // comes from the station, the routine is "G", and the sending form, which the station's row
    // does not supply, is 0.
    const auto semModelo = CarregarParametrizacaoPeriferico(1, "ESTACAO2", 203);
    EXPECT_EQ(semModelo.Balanca, "DA ESTAÇÃO");
    EXPECT_EQ(semModelo.TipoRotinaBalanca, "G");
    EXPECT_EQ(semModelo.FormaEnvioPeso, 0);
}

// Each device's serial settings come from its own six columns, none from
// another device's.
TEST_F(Parametrizacao, CadaDispositivoTemSuaPortaSerial) {
    // The five devices get different ports and speeds, so a column read for the wrong device shows
    // up as a mismatch. The row is added here because no other test needs it.
    banco().exec(R"SQL(
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,
  porta, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,
  porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor,
  controle_fluxo_leitor,
  porta_leitor_2, bits_segundos_leitor_2, bits_dados_leitor_2, bits_parada_leitor_2,
  paridade_leitor_2, controle_fluxo_leitor_2,
  porta_leitor_ph, bits_segundos_leitor_ph, bits_dados_leitor_ph, bits_parada_leitor_ph,
  paridade_leitor_ph, controle_fluxo_leitor_ph,
  equip_clas_porta, equip_clas_bits_segundos, equip_clas_bits_dados, equip_clas_bits_parada,
  equip_clas_paridade, equip_clas_controle_fluxo)
VALUES (400, 1, 'ESTACAO4',
  'com1', 1200, 5, 1, 'par', 'hardware',
  'com2', 2400, 6, 1.5, 'ímpar', 'software',
  'com3', 4800, 7, 2, 'marca', 'nenhum',
  'com4', 9600, 8, 1, 'nenhum', 'hardware',
  'com5', 19200, 5, 1, 'espaço', 'software');
)SQL");
    const auto p = CarregarParametrizacaoPeriferico(1, "ESTACAO4", 0);
    // Removed before the first ASSERT, which leaves the test on failure and would otherwise keep
    // the row in the shared database.
    banco().exec("DELETE FROM korva_pcp.parametro_balanca WHERE id_parametro_balanca = 400");
    ASSERT_TRUE(p.Parametrizado);
    // lida is a reference into p, so p has to outlive the table. Keeping the expected settings
    // beside it lets one loop compare all six fields.
    const struct {
        const char* dispositivo;
        const ConfiguracaoSerial& lida;
        ConfiguracaoSerial esperada;
    } casos[] = {
        {"balança", p.SerialBalanca, {"COM1", 1200, 5, 1, ppPar, cfHardware}},
        {"leitor", p.SerialLeitor, {"COM2", 2400, 6, 1.5, ppImpar, cfSoftware}},
        {"leitor 2", p.SerialLeitor2, {"COM3", 4800, 7, 2, ppMarca, cfNenhum}},
        {"leitor pH", p.SerialLeitorPH, {"COM4", 9600, 8, 1, ppNenhum, cfHardware}},
        {"classificação", p.SerialEquipClas, {"COM5", 19200, 5, 1, ppEspaco, cfSoftware}},
    };
    for (const auto& c : casos) {
        // Names the device in a failure message, since the same lines run for all of them.
        SCOPED_TRACE(c.dispositivo);
        EXPECT_EQ(c.lida.porta, c.esperada.porta);
        EXPECT_EQ(c.lida.bitsSegundos, c.esperada.bitsSegundos);
        EXPECT_EQ(c.lida.bitsDados, c.esperada.bitsDados);
        EXPECT_DOUBLE_EQ(c.lida.bitsParada, c.esperada.bitsParada);
        EXPECT_EQ(c.lida.paridade, c.esperada.paridade);
        EXPECT_EQ(c.lida.controleFluxo, c.esperada.controleFluxo);
    }
}

// When nothing is selected the structure keeps its initial values, and Parametrizado is what tells
// the caller so. These differ from a row full of NULLs: stabilisation stays 1 instead of 0, and
// parity stays ppNenhum instead of ppEspaco. Note the last case: a station whose items include no
// default loads nothing, whereas a station without items loads its own columns.
TEST_F(Parametrizacao, SemLinhaFicaComOsValoresIniciais) {
    const struct {
        qint32 empresa;
        const char* estacao;
        qint32 item;
    } casos[] = {
        {2, "ESTACAO1", 0},                         // another company
        {1, "estacao1", 0},                         // the name is compared as given
        {1, "NENHUMA", 0},    {1, "ESTACAO2", 999}, // no such item
        {1, "ESTACAO2", 301},                       // an item of another station
        {1, "ESTACAO3", 0},                         // items, none of them the default
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.empresa << ' ' << c.estacao << ' ' << c.item);
        const auto p = CarregarParametrizacaoPeriferico(c.empresa, c.estacao, c.item);
        EXPECT_FALSE(p.Parametrizado);
        EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
        EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
        EXPECT_EQ(p.SerialBalanca.porta, "");
        EXPECT_EQ(p.SerialBalanca.paridade, ppNenhum);
        EXPECT_EQ(p.SerialLeitor.controleFluxo, cfNenhum);
        EXPECT_EQ(p.id_parametro_balanca_item.toDouble(), 0);
    }
}

// With 201 and 202 both marked as default, the load must still succeed with one of them. Which one
// is left open, so the check accepts either id and must not be narrowed to one.
TEST_F(Parametrizacao, DoisItensPadraoOPrimeiroQueOServidorDevolve) {
    banco().exec("UPDATE korva_pcp.parametro_balanca_item SET padrao = 1 WHERE "
                 "id_parametro_balanca_item = 202");
    const auto p = CarregarParametrizacaoPeriferico(1, "ESTACAO2", 0);
    // The flag is put back before the assertions, because later tests expect 201 to be the only
    // default item of the station.
    banco().exec("UPDATE korva_pcp.parametro_balanca_item SET padrao = 0 WHERE "
                 "id_parametro_balanca_item = 202");
    ASSERT_TRUE(p.Parametrizado);
    const double item = p.id_parametro_balanca_item.toDouble();
    EXPECT_TRUE(item == 201 || item == 202) << item;
}

// A failed query must reach the caller as DatabaseError. Returning the initial values instead
// would look the same as a station without parameters.
TEST_F(Parametrizacao, ErroDoBancoChegaAoChamador) {
    // A database of its own, so that dropping the table does not spoil the one shared by the
    // suite. The application's connection is then closed and reopened on it.
    korva::test::TestDatabase outro;
    outro.exec("DROP TABLE korva_pcp.parametro_balanca_item");
    dataBase().close();
    dataBase().open(QString::fromStdString(outro.connInfo()));
    EXPECT_THROW(CarregarParametrizacaoPeriferico(1, "ESTACAO1", 0), korva::db::DatabaseError);
    // Closed while outro still exists, so the connection does not outlive the database it points
    // to.
    dataBase().close();
}

} // namespace
