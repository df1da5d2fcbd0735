// Pure parts of the serial layer: the settings mapping, the port map, the
// packet framer on recorded streams, and TextoParaReal.
#include "devices/configuracao_serial.h"
#include "devices/mapa_portas.h"
#include "devices/numeros.h"
#include "devices/packet_framer.h"
#include "locale_scope.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::devices;
using korva::test::LocaleScope;

namespace {

// The two devices have separate tables: 1200 and 57600 are valid for the scale but give no value
// for the reader. A rate outside the table yields nullopt and is not rounded to a neighbour, so
// 9601 does not become 9600.
TEST(MapeamentoSerial, VelocidadesPadraoDaBalancaEDoLeitor) {
    for (qint32 bps : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600,
                       115200, 128000, 256000})
        EXPECT_EQ(velocidadeBalanca(bps), bps);
    for (qint32 bps : {0, 1000, 9601, 230400, -9600})
        EXPECT_EQ(velocidadeBalanca(bps), std::nullopt) << bps;
    for (qint32 bps : {2400, 4800, 9600, 14400, 19200, 38400})
        EXPECT_EQ(velocidadeLeitor(bps), bps);
    for (qint32 bps : {1200, 57600, 115200, 0})
        EXPECT_EQ(velocidadeLeitor(bps), std::nullopt) << bps;
}

// Data bits outside the table give nullopt, but stop bits always have a result: whatever is
// neither 1 nor 1.5 becomes TwoStop, including 0 and 1.1.
TEST(MapeamentoSerial, BitsParidadeEFluxo) {
    EXPECT_EQ(bitsDadosPorta(5), QSerialPort::Data5);
    EXPECT_EQ(bitsDadosPorta(8), QSerialPort::Data8);
    EXPECT_EQ(bitsDadosPorta(9), std::nullopt);
    EXPECT_EQ(bitsDadosPorta(0), std::nullopt);
    EXPECT_EQ(bitsParadaPorta(1), QSerialPort::OneStop);
    EXPECT_EQ(bitsParadaPorta(1.5), QSerialPort::OneAndHalfStop);
    EXPECT_EQ(bitsParadaPorta(2), QSerialPort::TwoStop);
    EXPECT_EQ(bitsParadaPorta(0), QSerialPort::TwoStop);
    EXPECT_EQ(bitsParadaPorta(1.1), QSerialPort::TwoStop);
    EXPECT_EQ(paridadePorta(ppNenhum), QSerialPort::NoParity);
    EXPECT_EQ(paridadePorta(ppPar), QSerialPort::EvenParity);
    EXPECT_EQ(paridadePorta(ppImpar), QSerialPort::OddParity);
    EXPECT_EQ(paridadePorta(ppMarca), QSerialPort::MarkParity);
    EXPECT_EQ(paridadePorta(ppEspaco), QSerialPort::SpaceParity);
    EXPECT_EQ(controleFluxoPorta(cfNenhum), QSerialPort::NoFlowControl);
    EXPECT_EQ(controleFluxoPorta(cfHardware), QSerialPort::HardwareControl);
    EXPECT_EQ(controleFluxoPorta(cfSoftware), QSerialPort::SoftwareControl);
}

TEST(MapeamentoSerial, ValorForaDaTabelaMantemAConfiguracaoDaPorta) {
    QSerialPort porta;
    // Both values differ from the defaults of QSerialPort, 9600 and 8 bits, so the checks below
    // can tell a port left alone from one that was reset.
    porta.setBaudRate(4800);
    porta.setDataBits(QSerialPort::Data7);
    TParametrizacaoPeriferico p;
    // 12345 and 9 are in no table, so each is skipped on its own and does not stop the remaining
    // settings from being applied.
    p.SerialBalanca.bitsSegundos = 12345;
    p.SerialBalanca.bitsDados = 9;
    p.SerialBalanca.bitsParada = 1;
    aplicarConfiguracaoBalanca(porta, p);
    EXPECT_EQ(porta.baudRate(), 4800);
    EXPECT_EQ(porta.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(porta.stopBits(), QSerialPort::OneStop);
}

// The port map is one object for the whole process, so a change made here would reach later tests.
// The folder is saved and restored; the single port entries are simply cleared.
class MapaDePortas : public ::testing::Test {
protected:
    void SetUp() override { m_anterior = MapaPortas::global().pasta(); }
    void TearDown() override {
        MapaPortas::global().definirPasta(m_anterior);
        MapaPortas::global().limparPortas();
    }
    QString m_anterior;
};

// Without a folder, COMn becomes /dev/ttyS(n-1), so COM20 is ttyS19; other bare names get /dev/ in
// front and full paths stay as they are. With a folder, COM names are looked up inside it. An
// entry for a single port beats the folder, and its name is matched without regard to case or
// outer blanks.
TEST_F(MapaDePortas, ResolveNomesDaPlanta) {
    MapaPortas& mapa = MapaPortas::global();
    mapa.definirPasta({});
    EXPECT_EQ(mapa.caminho("COM1"), "/dev/ttyS0");
    EXPECT_EQ(mapa.caminho("COM20"), "/dev/ttyS19");
    EXPECT_EQ(mapa.caminho("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(mapa.caminho("/tmp/x/COM3"), "/tmp/x/COM3");
    mapa.definirPasta("/run/korva/portas");
    EXPECT_EQ(mapa.caminho("COM4"), "/run/korva/portas/COM4");
    mapa.definirPorta("com4", "/dev/ttyUSB1");
    EXPECT_EQ(mapa.caminho("COM4"), "/dev/ttyUSB1");
    EXPECT_EQ(mapa.caminho(" COM4 "), "/dev/ttyUSB1");
}

TEST_F(MapaDePortas, CarregaDoArquivoDeConfiguracao) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("korva.ini");
    {
        // The inner block ends this QSettings, whose destructor writes the file before the second
        // one opens it.
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setValue("Portas/Pasta", "/srv/portas");
        ini.setValue("Portas/COM2", "/dev/ttyACM0");
    }
    QSettings ini(arquivo, QSettings::IniFormat);
    MapaPortas::global().carregar(ini);
    EXPECT_EQ(MapaPortas::global().caminho("COM2"), "/dev/ttyACM0");
    // COM3 has no entry of its own, so it falls back to the folder read from the same group, while
    // COM2 uses its entry.
    EXPECT_EQ(MapaPortas::global().caminho("COM3"), "/srv/portas/COM3");
}

TEST_F(MapaDePortas, NomeDaPortaLembraONomeDaPlanta) {
    MapaPortas::global().definirPasta("/srv/portas");
    QSerialPort porta;
    definirNomePorta(porta, "COM5");
    EXPECT_EQ(porta.portName(), "/srv/portas/COM5");
    EXPECT_EQ(nomePorta(porta), "COM5");
    // Renaming the port directly makes the remembered COM5 out of date, so nomePorta must answer
    // with the current name.
    porta.setPortName("ttyS9");
    EXPECT_EQ(nomePorta(porta), "ttyS9");
}

// The framer on recorded streams: every chunk list gives these packets.
struct CasoFramer {
    const char* nome;
    QString inicio;
    QString fim;
    bool incluir;
    // Fed one by one to the same framer, so that markers and packets can be split between chunks;
    // pacotes is the complete list expected from the whole stream.
    QList<QByteArray> pedacos;
    QStringList pacotes;
};

void PrintTo(const CasoFramer& c, std::ostream* os) {
    *os << c.nome;
}

class Framer : public ::testing::TestWithParam<CasoFramer> {};

TEST_P(Framer, Pacotes) {
    const CasoFramer& c = GetParam();
    PacketFramer framer;
    framer.setStartString(c.inicio);
    framer.setStopString(c.fim);
    framer.setIncludeStrings(c.incluir);
    QStringList recebidos;
    // Connected before any data is fed. The lambda runs directly inside receber, so the list is
    // complete when the loop ends and no event loop is needed.
    QObject::connect(&framer, &PacketFramer::packet, [&](const QString& p) { recebidos << p; });
    for (const QByteArray& pedaco : c.pedacos)
        framer.receber(pedaco);
    EXPECT_EQ(recebidos, c.pacotes);
}

const QString STX(QChar(2));
const QString ETX(QChar(3));

// Some literals are split after \x02 because a hex escape takes in every hex digit that follows,
// and "abc", "def" and "12" would become part of it. In SoFimCrLf the stop string itself is cut:
// "0001", "23\r" and "\n0004\r\n" give "000123" and "0004". The last case sends 5000 characters
// without a stop; they are discarded, and the next packet must still arrive.
INSTANTIATE_TEST_SUITE_P(
    Fluxos, Framer,
    ::testing::Values(
        CasoFramer{"InicioEFimIncluidos",
                   STX,
                   ETX,
                   true,
                   {"lixo\x02S001250\x03\r\n\x02S00", "1300\x03"},
                   {STX + "S001250" + ETX, STX + "S001300" + ETX}},
        CasoFramer{"InicioEFimExcluidos",
                   STX,
                   ETX,
                   false,
                   {"\x02"
                    "abc\x03\x02"
                    "def\x03"},
                   {"abc", "def"}},
        CasoFramer{
            "SoFimCrLf", "", "\r\n", false, {"0001", "23\r", "\n0004\r\n"}, {"000123", "0004"}},
        CasoFramer{"InicioDeDoisCaracteresPartido", "##", "\r", false, {"xx#", "#123\r"}, {"123"}},
        CasoFramer{"SemInicioNemFim", "", "", false, {"ab", "cd"}, {"ab", "cd"}},
        CasoFramer{"SoInicio",
                   STX,
                   "",
                   false,
                   {"x\x02"
                    "12",
                    "\x02"
                    "34"},
                   {"12", "34"}},
        CasoFramer{"BytesAltosUmPorCaractere",
                   "",
                   "\n",
                   false,
                   {"p\xe9so\n"},
                   {QString::fromLatin1("p\xe9so")}},
        CasoFramer{"FimNuncaChegaDescarta",
                   STX,
                   ETX,
                   false,
                   {"\x02" + QByteArray(5000, 'x'), "\x02ok\x03"},
                   {"ok"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The second argument comes back when the text cannot be converted, and -1 differs from every
// valid result here. With a comma locale the point groups thousands, so "1.234,5" is 1234.5; with
// a point locale "1,5" is refused. The blocks end one locale before the next is set.
TEST(TextoParaReal, ConverteNoFormatoDaEstacao) {
    {
        LocaleScope virgula(LocaleScope::virgula());
        EXPECT_DOUBLE_EQ(TextoParaReal("1.234,5", -1), 1234.5);
        EXPECT_DOUBLE_EQ(TextoParaReal("0000012345", -1), 12345);
        EXPECT_DOUBLE_EQ(TextoParaReal("", -1), -1);
        EXPECT_DOUBLE_EQ(TextoParaReal("12a", -1), -1);
        EXPECT_DOUBLE_EQ(TextoParaReal(" 7 ", -1), 7);
    }
    {
        LocaleScope ponto(LocaleScope::ponto());
        EXPECT_DOUBLE_EQ(TextoParaReal("0000012345", -1), 12345);
        EXPECT_DOUBLE_EQ(TextoParaReal("1234.5", -1), 1234.5);
        EXPECT_DOUBLE_EQ(TextoParaReal("1,5", -1), -1);
        EXPECT_DOUBLE_EQ(TextoParaReal("", -1), -1);
    }
}

TEST(SomenteNumeros, SoOsDigitos) {
    // Signs, separators, blanks, letters and control characters are dropped wherever they stand,
    // and the remaining digits are joined in order.
    EXPECT_EQ(SomenteNumeros("+12,3 4a5\x02"), "12345");
    EXPECT_EQ(SomenteNumeros(""), "");
    EXPECT_EQ(SomenteNumeros(QString::fromUtf8("١٢3")), "3"); // other scripts' digits are not 0-9
}

} // namespace
