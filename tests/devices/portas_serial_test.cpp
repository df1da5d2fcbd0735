// Serial ports over real pseudo-terminals made by the simulators: settings
// applied to the device, buffers cleared on open, missing and busy ports,
// PORT.INI on close, and the reader's packet framing.
#include "devices/configuracao_serial.h"
#include "devices/packet_framer.h"
#include "devices/rotinas.h"
#include "portas_fixture.h"

#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace korva::devices;
using korva::test::PortasFixture;

namespace {

// Parameters for the scale at 9600 8N1, built by hand so that no database is needed. The port is
// given by its plant name, such as "COM3", which the port map turns into a path in the fixture's
// folder.
TParametrizacaoPeriferico balanca9600(const QString& porta) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.SerialBalanca.porta = porta;
    p.SerialBalanca.bitsSegundos = 9600;
    p.SerialBalanca.bitsDados = 8;
    p.SerialBalanca.bitsParada = 1;
    p.SerialBalanca.paridade = ppNenhum;
    p.SerialBalanca.controleFluxo = cfNenhum;
    return p;
}

// The reader's counterpart. Parity and flow control are left at their initial values, and CR LF
// ends each code.
TParametrizacaoPeriferico leitor9600(const QString& porta) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.SerialLeitor.porta = porta;
    p.SerialLeitor.bitsSegundos = 9600;
    p.SerialLeitor.bitsDados = 8;
    p.SerialLeitor.bitsParada = 1;
    p.StringFimLeitor = "\r\n";
    return p;
}

// Asks the kernel through the open handle instead of asking QSerialPort, so a setting that was
// remembered but never applied is noticed. On failure the zeroed structure is returned and the
// test goes on with a recorded error.
termios modoDoDispositivo(const QSerialPort& porta) {
    termios t{};
    EXPECT_EQ(::tcgetattr(porta.handle(), &t), 0);
    return t;
}

// Runs the event loop until the spy saw `n` signals or the time is up.
bool esperarSinais(QSignalSpy& spy, int n, int ms = 5000) {
    // The count is looked at before each wait, so signals that arrived earlier are included, and
    // waiting in 50 ms slices keeps the whole call close to the limit.
    QDeadlineTimer prazo(ms);
    while (spy.count() < n && !prazo.hasExpired())
        spy.wait(50);
    return spy.count() >= n;
}

// The %1 takes the port name as parametrised, not the path it is mapped to.
const QString kIndisponivel =
    QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.");

using PortaBalanca = PortasFixture;

// The simulator creates the port and has to live as long as the test uses it. The name read back
// is the plant name, although the device opened is a file in a temporary folder.
TEST_F(PortaBalanca, AbreCom9600_8N1NoDispositivo) {
    auto sim = balanca("COM3");
    QSerialPort porta;
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, balanca9600("COM3")));
    ASSERT_TRUE(porta.isOpen());
    EXPECT_EQ(nomePorta(porta), "COM3");
    const termios t = modoDoDispositivo(porta);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(::cfgetispeed(&t), speed_t(B9600));
    // CSIZE is a mask of several bits, so the field is compared as a whole with CS8. The flags
    // after it are single bits: cleared, they mean one stop bit, no parity and no flow control.
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    EXPECT_TRUE(m_avisos.avisos().isEmpty());
}

// One stop bit is used just for the value 1. Here 2 and also 0, which is what a NULL column loads
// as, must both set CSTOPB.
TEST_F(PortaBalanca, DoisBitsDeParadaParaQualquerValorQueNaoSeja1) {
    auto sim = balanca("COM3");
    for (double bits : {2.0, 0.0}) {
        SCOPED_TRACE(bits);
        QSerialPort porta;
        auto p = balanca9600("COM3");
        p.SerialBalanca.bitsParada = bits;
        p.SerialBalanca.paridade = ppPar;
        p.SerialBalanca.bitsDados = 7;
        ASSERT_TRUE(ConfigurarPortaBalanca(&porta, p));
        const termios t = modoDoDispositivo(porta);
        EXPECT_TRUE(t.c_cflag & CSTOPB);
        // A pty always runs 8 data bits without parity: those are checked on the port.
        EXPECT_EQ(porta.parity(), QSerialPort::EvenParity);
        EXPECT_EQ(porta.dataBits(), QSerialPort::Data7);
        porta.close();
    }
}

TEST_F(PortaBalanca, AbreComBuffersVazios) {
    // What the device sent before the port was opened must not be read as a reading.
    auto sim = leitor("COM3", {"--stdin", "--delay", "0", "ANTIGO"});
    ASSERT_TRUE(sim->esperarLinha("sent ANTIGO"));
    // The pty hands what the device wrote to the port's end a moment later:
    // wait until it is there. The probe stays open until the port is, so its
    // close is not the port's last one and drops nothing.
    const int sonda = ::open(QFile::encodeName(porta("COM3")).constData(),
                             O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(sonda, 0);
    // FIONREAD tells how many bytes wait to be read without taking them out, so the probe leaves
    // the old data in place for the open to discard. A failed call counts as 0.
    const auto pendentes = [sonda] {
        int n = 0;
        return ::ioctl(sonda, FIONREAD, &n) == 0 ? n : 0;
    };
    QDeadlineTimer chegada(5000);
    while (pendentes() < int(qstrlen("ANTIGO")) && !chegada.hasExpired()) {
        pollfd p{sonda, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    EXPECT_GE(pendentes(), int(qstrlen("ANTIGO")));
    // From here on the name porta means this object and hides the fixture's function, which is why
    // the path was obtained above.
    QSerialPort porta;
    // The result is kept and checked only after the probe is closed, since a failing ASSERT would
    // leave the test with the descriptor open.
    const bool aberta = ConfigurarPortaBalanca(&porta, balanca9600("COM3"));
    ::close(sonda);
    ASSERT_TRUE(aberta);
    sim->comando("NOVO");
    QByteArray lido;
    QDeadlineTimer prazo(5000);
    while (!lido.contains("NOVO\r\n") && !prazo.hasExpired())
        if (porta.waitForReadyRead(50))
            lido += porta.readAll();
    // The whole text is compared, not just searched: old bytes that survived the open would stand
    // in front of NOVO.
    EXPECT_EQ(lido, "NOVO\r\n");
}

// No simulator runs, so COM7 has no device in the folder. The caller gets false, a closed port and
// exactly one warning.
TEST_F(PortaBalanca, PortaInexistenteAvisaENaoAbre) {
    QSerialPort porta;
    EXPECT_FALSE(ConfigurarPortaBalanca(&porta, balanca9600("COM7")));
    EXPECT_FALSE(porta.isOpen());
    ASSERT_EQ(m_avisos.avisos().size(), 1);
    const Aviso aviso = m_avisos.avisos().front();
    EXPECT_EQ(aviso.tipo, TipoAviso::Advertencia);
    EXPECT_EQ(aviso.titulo, ".:: Advertência ::.");
    EXPECT_EQ(aviso.texto, kIndisponivel.arg("COM7"));
}

// An open QSerialPort holds the device for itself, so a second open fails. PortaSerialExiste
// therefore answers whether the port can be used now, not merely whether it is there, and turns
// true again after the close.
TEST_F(PortaBalanca, PortaOcupadaPorOutroProgramaEstaIndisponivel) {
    auto sim = balanca("COM3");
    QSerialPort outro;
    outro.setPortName(porta("COM3"));
    ASSERT_TRUE(outro.open(QIODevice::ReadWrite));
    EXPECT_FALSE(PortaSerialExiste("COM3"));
    QSerialPort nossa;
    EXPECT_FALSE(ConfigurarPortaBalanca(&nossa, balanca9600("COM3")));
    EXPECT_EQ(m_avisos.textos(), QStringList{kIndisponivel.arg("COM3")});
    outro.close();
    EXPECT_TRUE(PortaSerialExiste("COM3"));
}

// A structure that was never filled has Parametrizado false. The call then refuses silently, even
// though the port exists, while a missing port gives a warning.
TEST_F(PortaBalanca, SemParametrizacaoNaoAbreNada) {
    auto sim = balanca("COM3");
    TParametrizacaoPeriferico p;
    QSerialPort porta;
    EXPECT_FALSE(ConfigurarPortaBalanca(&porta, p));
    EXPECT_FALSE(porta.isOpen());
    EXPECT_TRUE(m_avisos.avisos().isEmpty());
}

// The component's type is checked before the port: neither COM3 nor COM2 exists here, yet the only
// texts are those about the unknown device. A network socket is accepted for the scale but not for
// the reader.
TEST_F(PortaBalanca, ComponenteDesconhecidoAvisa) {
    QObject outro;
    QTcpSocket socket;
    EXPECT_FALSE(ConfigurarPortaBalanca(&outro, balanca9600("COM3")));
    EXPECT_FALSE(ConfigurarPortaLeitor(&socket, nullptr, leitor9600("COM2")));
    const QString texto = "Dispositivo desconhecido.\nEntre em contato com o suporte técnico!";
    EXPECT_EQ(m_avisos.textos(), (QStringList{texto, texto}));
}

TEST_F(PortaBalanca, PacotesEntreStxEtxComOsCaracteres) {
    // The scale's framer keeps STX and ETX; the protocol then reads the text.
    auto sim = balanca("COM3", {"--stx", "--etx", "--crlf"});
    QSerialPort porta;
    PacketFramer framer;
    framer.setComPort(&porta);
    framer.setStartString(QString(QChar(2)));
    framer.setStopString(QString(QChar(3)));
    framer.setIncludeStrings(true);
    // The spy is attached before the port opens, so no early packet is missed.
    QSignalSpy pacotes(&framer, &PacketFramer::packet);
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, balanca9600("COM3")));
    ASSERT_TRUE(esperarSinais(pacotes, 3));
    // The CR LF sent after ETX lies outside the frame and must not appear. In the literal, the S
    // ends the \x02 escape; a hexadecimal digit there would be taken into it.
    for (const auto& args : pacotes)
        EXPECT_EQ(args.at(0).toString(), "\x02S001250\x03");
}

using PortaLeitor = PortasFixture;

// Opening clears the buffers, so the codes may only be sent after it; that is why --wait-open is
// given. The test never ties the framer to the port: ConfigurarPortaLeitor does that and also sets
// its start and stop strings, which are left out of the packets.
TEST_F(PortaLeitor, CodigosSemOsTextosDeInicioEFim) {
    auto sim = leitor("COM2", {"--prefix", "#", "--suffix", "\\r\\n", "--wait-open", "--delay",
                               "10", "0000000011234567890123456", "0000000021234567890123456"});
    QSerialPort porta;
    PacketFramer framer;
    QSignalSpy pacotes(&framer, &PacketFramer::packet);
    auto p = leitor9600("COM2");
    p.StringInicioLeitor = "#";
    ASSERT_TRUE(ConfigurarPortaLeitor(&porta, &framer, p));
    ASSERT_TRUE(esperarSinais(pacotes, 2));
    EXPECT_EQ(pacotes.at(0).at(0).toString(), "0000000011234567890123456");
    EXPECT_EQ(pacotes.at(1).at(0).toString(), "0000000021234567890123456");
    EXPECT_EQ(framer.startString(), "#");
    EXPECT_EQ(framer.stopString(), "\r\n");
}

// A speed the reader does not support is skipped without failing the call. 4800 is set beforehand
// because it differs from both the requested speeds and QSerialPort's default of 9600, so finding
// it afterwards shows it was kept.
TEST_F(PortaLeitor, VelocidadeForaDaListaDoLeitorMantemAAnterior) {
    auto sim = leitor("COM2");
    for (qint32 bps : {115200, 57600, 1200}) {
        SCOPED_TRACE(bps);
        QSerialPort porta;
        porta.setBaudRate(4800);
        auto p = leitor9600("COM2");
        p.SerialLeitor.bitsSegundos = bps;
        ASSERT_TRUE(ConfigurarPortaLeitor(&porta, nullptr, p));
        EXPECT_EQ(porta.baudRate(), 4800);
        const termios t = modoDoDispositivo(porta);
        EXPECT_EQ(::cfgetospeed(&t), speed_t(B4800));
        porta.close();
    }
}

// The speed is still 4800 after the refusal, which shows that the port is checked before any
// setting touches the object.
TEST_F(PortaLeitor, PortaInexistenteAvisaAntesDeAplicar) {
    QSerialPort porta;
    porta.setBaudRate(4800);
    auto p = leitor9600("COM7");
    p.SerialLeitor.bitsSegundos = 19200;
    EXPECT_FALSE(ConfigurarPortaLeitor(&porta, nullptr, p));
    EXPECT_EQ(porta.baudRate(), 4800);
    EXPECT_EQ(m_avisos.textos(), QStringList{kIndisponivel.arg("COM7")});
}

using FecharPortaSerial = PortasFixture;

// PORT.INI is written from an open port only. Each test has a fresh temporary folder, so the file
// cannot be left over from another one.
TEST_F(FecharPortaSerial, PortaFechadaNaoGravaPortIni) {
    QSerialPort porta;
    FecharPorta(&porta);
    EXPECT_FALSE(QFile::exists(portIni()));
}

// Each setting differs from 9600 8N1 without flow control, so a default written by mistake would
// be seen. The file is then used as input, closing the circle between FecharPorta and the reader.
TEST_F(FecharPortaSerial, PortaAbertaGravaPortIniEFecha) {
    auto sim = balanca("COM3");
    QSerialPort porta;
    auto p = balanca9600("COM3");
    p.SerialBalanca.bitsSegundos = 19200;
    p.SerialBalanca.bitsDados = 7;
    p.SerialBalanca.bitsParada = 2;
    p.SerialBalanca.paridade = ppImpar;
    p.SerialBalanca.controleFluxo = cfSoftware;
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, p));
    FecharPorta(&porta);
    EXPECT_FALSE(porta.isOpen());
    ASSERT_TRUE(QFile::exists(portIni()));
    QSettings ini(portIni(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("ComPort/Port").toString(), "COM3");
    EXPECT_EQ(ini.value("ComPort/BaudRate").toInt(), 19200);
    EXPECT_EQ(ini.value("ComPort/DataBits").toInt(), 7);
    EXPECT_EQ(ini.value("ComPort/StopBits").toString(), "2");
    EXPECT_EQ(ini.value("ComPort/Parity").toString(), "Odd");
    EXPECT_EQ(ini.value("ComPort/FlowControl").toString(), "Software");

    // A station without parameter row: the reader opens the port of the file.
    QSerialPort doArquivo;
    // Without parameters the reader falls back on PORT.INI, whereas the scale opens nothing. The
    // port closed above must be free again for this to work.
    ASSERT_TRUE(ConfigurarPortaLeitor(&doArquivo, nullptr, TParametrizacaoPeriferico{}));
    EXPECT_EQ(nomePorta(doArquivo), "COM3");
    EXPECT_EQ(doArquivo.baudRate(), 19200);
    EXPECT_EQ(doArquivo.parity(), QSerialPort::OddParity);
    EXPECT_EQ(doArquivo.stopBits(), QSerialPort::TwoStop);
}

// Saving the settings is secondary: if PORT.INI cannot be written, the device must be released all
// the same.
TEST_F(FecharPortaSerial, FechaMesmoSemPoderGravar) {
    auto sim = balanca("COM3");
    QSerialPort porta;
    ASSERT_TRUE(ConfigurarPortaBalanca(&porta, balanca9600("COM3")));
    // The temporary folder lies under a regular file: nothing can be created there.
    const QString arquivo = tmp("arquivo");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Not undone here, because the fixture's destructor puts back the value it saved at the start.
    qputenv("TMPDIR", arquivo.toLocal8Bit());
    FecharPorta(&porta);
    EXPECT_FALSE(porta.isOpen());
    EXPECT_TRUE(PortaSerialExiste("COM3"));
}

TEST(DiretorioTemporario, TerminaComSeparadorEExiste) {
    QTemporaryDir tmp;
    const QByteArray anterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    const QString pasta = DiretorioTemporario();
    // Restored before the checks. The folder must come from TMPDIR as it was during the call and
    // must have been created by it.
    qputenv("TMPDIR", anterior);
    EXPECT_EQ(pasta, tmp.path() + "/VETRINOX/");
    EXPECT_TRUE(QDir(pasta).exists());
}

} // namespace
