// Finding the scale's port over the simulators' ptys and writing it back to
// the scale item in the real database.
#include "banco_fixture.h"
#include "devices/rotinas.h"
#include "portas_fixture.h"

#include <QSerialPort>

using namespace korva::devices;
using korva::test::AmbientePortas;
using korva::test::BancoFixture;
using korva::test::CapturaAvisos;

namespace {

const QString kNaoLocalizada =
    QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                   "conectada na Estação de Trabalho!!");

// Each test plugs simulators into named ports, configures the port, runs the detection and then
// checks the port, the stored row and the warnings. The scale item is inserted once for the suite.
class DeteccaoPorta : public BancoFixture {
protected:
    static void SetUpTestSuite() {
        // This function hides the base version, which GoogleTest then does not call by itself. It
        // must run first, since it creates the database that banco() dereferences.
        BancoFixture::SetUpTestSuite();
        banco().exec(R"SQL(
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico');
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, porta)
VALUES (100, 1, 'ESTACAO1', 'COM3');
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, padrao,
  comunicacao, porta, detectar_porta_serial)
VALUES (101, 100, 1, 'S', 'COM3', 1);
)SQL");
    }
    void SetUp() override {
        BancoFixture::SetUp();
        // Some tests change this row, and the database is shared by the suite, so every test
        // starts again from COM3.
        banco().exec("UPDATE korva_pcp.parametro_balanca_item SET porta = 'COM3'");
    }

    static TParametrizacaoPeriferico parametros() {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.SerialBalanca.porta = "COM3";
        p.detectar_porta_serial = 1;
        // Must match the item inserted for the suite, as this is the row portaGravada() reads
        // back.
        p.id_parametro_balanca_item = 101.0;
        return p;
    }
    static std::string portaGravada() {
        return banco().scalar("SELECT porta FROM korva_pcp.parametro_balanca_item WHERE "
                              "id_parametro_balanca_item = 101");
    }

    AmbientePortas m_ambiente;
    CapturaAvisos m_avisos;
};

TEST_F(DeteccaoPorta, BalancaEmOutraPortaEGravadaNoItem) {
    // Something has to exist on COM3 so that configuring the port succeeds, but it sends no
    // weight, so the detection has to go on to COM4.
    auto silenciosa = m_ambiente.leitor("COM3");
    auto balanca = m_ambiente.balanca("COM4");
    QSerialPort porta;
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, parametros()));
    DetectarPortaBalanca(parametros(), &porta);
    EXPECT_TRUE(porta.isOpen());
    EXPECT_EQ(nomePorta(porta), "COM4");
    EXPECT_EQ(porta.portName(), m_ambiente.porta("COM4"));
    EXPECT_EQ(portaGravada(), "COM4");
    EXPECT_TRUE(m_avisos.avisos().isEmpty());
}

TEST_F(DeteccaoPorta, BalancaNaPortaConfiguradaNadaEGravado) {
    auto balanca = m_ambiente.balanca("COM3");
    auto outra = m_ambiente.balanca("COM1");
    QSerialPort porta;
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, parametros()));
    // Puts a marker in the row, since writing COM3 over COM3 could not be noticed. If it survives,
    // no write took place.
    banco().exec("UPDATE korva_pcp.parametro_balanca_item SET porta = 'INTOCADA'");
    DetectarPortaBalanca(parametros(), &porta);
    EXPECT_EQ(nomePorta(porta), "COM3");
    EXPECT_TRUE(porta.isOpen());
    EXPECT_EQ(portaGravada(), "INTOCADA");
}

TEST_F(DeteccaoPorta, SemBalancaAvisaENaoGrava) {
    auto silenciosa = m_ambiente.leitor("COM3");
    QSerialPort porta;
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, parametros()));
    DetectarPortaBalanca(parametros(), &porta);
    // Fatal on purpose: front() below needs a list that is not empty.
    ASSERT_EQ(m_avisos.avisos().size(), 1);
    EXPECT_EQ(m_avisos.avisos().front().tipo, TipoAviso::Atencao);
    EXPECT_EQ(m_avisos.avisos().front().texto, kNaoLocalizada);
    // The port object keeps the last name tried, while the stored row still has the configured
    // COM3.
    EXPECT_EQ(nomePorta(porta), "COM20");
    EXPECT_EQ(portaGravada(), "COM3");
}

TEST_F(DeteccaoPorta, SoQuandoODetectarEstaLigado) {
    auto balanca = m_ambiente.balanca("COM4");
    QSerialPort porta;
    auto p = parametros();
    // A scale is waiting on COM4, yet with the setting at 0 the detection must neither move the
    // port nor write the row. The single warning comes from the failed configuration.
    p.detectar_porta_serial = 0;
    ASSERT_FALSE(ConfigurarPortaBalanca(&porta, p)); // COM3 does not exist: warned
    DetectarPortaBalanca(p, &porta);
    EXPECT_EQ(m_avisos.avisos().size(), 1);
    EXPECT_EQ(nomePorta(porta), "COM3");
    EXPECT_EQ(portaGravada(), "COM3");
}

TEST_F(DeteccaoPorta, GravarPortaEmBrancoNaoExecutaNada) {
    // Any statement would fail now: the connection cannot reopen itself.
    dataBase().close();
    dataBase().setConnInfo("host=/nonexistent port=1 dbname=nenhum connect_timeout=1");
    EXPECT_NO_THROW(GravarPortaSerialBalanca(parametros(), "   "));
    EXPECT_NO_THROW(GravarPortaSerialBalanca(parametros(), ""));
    // Shows that a real port name does reach the broken connection, so the two quiet calls above
    // prove that blank names run no statement.
    EXPECT_THROW(GravarPortaSerialBalanca(parametros(), "COM5"), korva::db::DatabaseError);
}

TEST_F(DeteccaoPorta, LerPortaTesteDeixaOFramerSemOsDados) {
    auto balanca = m_ambiente.balanca("COM4");
    QSerialPort porta;
    int pacotes = 0;
    QObject::connect(&porta, &QIODevice::readyRead, [&] { ++pacotes; });
    // The data must come back as the return value without readyRead reaching the listener, which
    // would otherwise treat the probe's bytes as normal input.
    EXPECT_FALSE(LerPortaTeste(&porta, "COM4").isEmpty());
    EXPECT_EQ(pacotes, 0);
    // No simulator is on COM9, so the probe returns nothing, and the port must end up closed.
    EXPECT_TRUE(LerPortaTeste(&porta, "COM9").isEmpty());
    EXPECT_FALSE(porta.isOpen());
}

} // namespace
