/*
 * Translates the station's serial parameters into QSerialPort settings and keeps a port's last
 * settings in an INI file. The scale and reader entry points differ in the record and rate list
 * they pass; both end in aplicar. Saving turns enumeration values into words through the name
 * tables and loading turns them back through the same tables, so both directions must stay in
 * step. Loading also shares bitsDadosPorta with the parameter path, so both accept only 5 to 8
 * data bits.
 */
#include "devices/configuracao_serial.h"
#include "devices/log.h"
#include "devices/mapa_portas.h"
#include "devices/rotinas.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <array>

namespace korva::devices {

namespace {

constexpr std::array<qint32, 15> kVelocidadesBalanca = {110,   300,   600,    1200,   2400,
                                                        4800,  9600,  14400,  19200,  38400,
                                                        56000, 57600, 115200, 128000, 256000};
constexpr std::array<qint32, 6> kVelocidadesLeitor = {2400, 4800, 9600, 14400, 19200, 38400};

template <std::size_t N>
std::optional<qint32> naLista(const std::array<qint32, N>& lista, qint32 valor) {
    // Exact membership, with no rounding to a neighbouring rate: 57600 is found in the scale's
    // list but gives nullopt for the reader, whose list ends at 38400.
    if (std::find(lista.begin(), lista.end(), valor) == lista.end())
        return std::nullopt;
    return valor;
}

// `velocidade`: the rate of `s` when it is one of the device's standard rates.
void aplicar(QSerialPort& porta, std::optional<qint32> velocidade, const ConfiguracaoSerial& s) {
    if (velocidade)
        porta.setBaudRate(*velocidade);
    if (const auto bits = bitsDadosPorta(s.bitsDados))
        porta.setDataBits(*bits);
    // Unlike rate and data bits, these three conversions give a value for every input, so they
    // overwrite what the port had even when the record still holds its initial values: bitsParada
    // 0 sets two stop bits.
    porta.setStopBits(bitsParadaPorta(s.bitsParada));
    porta.setParity(paridadePorta(s.paridade));
    porta.setFlowControl(controleFluxoPorta(s.controleFluxo));
}

const char* kGrupo = "ComPort";

// Readable names in PORT.INI, in the order of the enumerations' values.
struct Nome {
    int valor;
    const char* texto;
};
// Lookups compare the stored value or text and not the index, so reordering entries changes
// nothing. Changing a text, however, makes files written with the old one lose that setting on
// loading.
constexpr Nome kBitsParada[] = {
    {QSerialPort::OneStop, "1"}, {QSerialPort::OneAndHalfStop, "1.5"}, {QSerialPort::TwoStop, "2"}};
constexpr Nome kParidades[] = {{QSerialPort::NoParity, "None"},
                               {QSerialPort::EvenParity, "Even"},
                               {QSerialPort::OddParity, "Odd"},
                               {QSerialPort::MarkParity, "Mark"},
                               {QSerialPort::SpaceParity, "Space"}};
constexpr Nome kFluxos[] = {{QSerialPort::NoFlowControl, "None"},
                            {QSerialPort::HardwareControl, "Hardware"},
                            {QSerialPort::SoftwareControl, "Software"}};

// A value that is not in the table gives an empty string. deTexto matches that to no entry, so a
// later load leaves the setting alone.
template <std::size_t N> QString paraTexto(const Nome (&nomes)[N], int valor) {
    for (const Nome& n : nomes)
        if (n.valor == valor)
            return QString::fromLatin1(n.texto);
    return {};
}

// Case is ignored, so "even" typed by hand still finds EvenParity.
template <std::size_t N> std::optional<int> deTexto(const Nome (&nomes)[N], const QString& texto) {
    for (const Nome& n : nomes)
        if (texto.compare(QLatin1String(n.texto), Qt::CaseInsensitive) == 0)
            return n.valor;
    return std::nullopt;
}

} // namespace

std::optional<qint32> velocidadeBalanca(qint32 bitsSegundos) {
    return naLista(kVelocidadesBalanca, bitsSegundos);
}

std::optional<qint32> velocidadeLeitor(qint32 bitsSegundos) {
    return naLista(kVelocidadesLeitor, bitsSegundos);
}

std::optional<QSerialPort::DataBits> bitsDadosPorta(qint32 bitsDados) {
    switch (bitsDados) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    case 8:
        return QSerialPort::Data8;
    default:
        return std::nullopt;
    }
}

// Comparing doubles with == works here because 1.0 and 1.5 have exact binary forms; 0 or 1.4 falls
// through to two stop bits.
QSerialPort::StopBits bitsParadaPorta(double bitsParada) {
    if (bitsParada == 1.0)
        return QSerialPort::OneStop;
    if (bitsParada == 1.5)
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::TwoStop;
}

QSerialPort::Parity paridadePorta(TParidadePeriferico paridade) {
    switch (paridade) {
    case ppPar:
        return QSerialPort::EvenParity;
    case ppImpar:
        return QSerialPort::OddParity;
    case ppMarca:
        return QSerialPort::MarkParity;
    case ppEspaco:
        return QSerialPort::SpaceParity;
    case ppNenhum:
        break;
    }
    // Reached for ppNenhum and also for a number outside the enumeration, since the switch has no
    // default.
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl controleFluxoPorta(TControleFluxo controle) {
    switch (controle) {
    case cfHardware:
        return QSerialPort::HardwareControl;
    case cfSoftware:
        return QSerialPort::SoftwareControl;
    case cfNenhum:
        break;
    }
    return QSerialPort::NoFlowControl;
}

void aplicarConfiguracaoBalanca(QSerialPort& porta, const TParametrizacaoPeriferico& p) {
    aplicar(porta, velocidadeBalanca(p.SerialBalanca.bitsSegundos), p.SerialBalanca);
}

void aplicarConfiguracaoLeitor(QSerialPort& porta, const TParametrizacaoPeriferico& p) {
    aplicar(porta, velocidadeLeitor(p.SerialLeitor.bitsSegundos), p.SerialLeitor);
}

void SalvarConfiguracaoPorta(QObject* componente, const QString& pasta, const QString& arquivo) {
    try {
        // The cast gives null for a null pointer and for any object that is not a serial port;
        // both are ignored without a message.
        auto* porta = qobject_cast<QSerialPort*>(componente);
        if (!porta)
            return;
        const QString destino = pasta.trimmed().isEmpty() ? DiretorioTemporario() : pasta;
        QSettings ini(QDir(destino).filePath(arquivo), QSettings::IniFormat);
        ini.beginGroup(kGrupo);
        // nomePorta gives the plant name when it is still current, so loading resolves it through
        // the port map again and follows a mapping that has changed since.
        ini.setValue("Port", nomePorta(*porta));
        ini.setValue("BaudRate", porta->baudRate());
        ini.setValue("DataBits", int(porta->dataBits()));
        ini.setValue("StopBits", paraTexto(kBitsParada, porta->stopBits()));
        ini.setValue("Parity", paraTexto(kParidades, porta->parity()));
        ini.setValue("FlowControl", paraTexto(kFluxos, porta->flowControl()));
        ini.endGroup();
        ini.sync();
    } catch (...) {
        // The settings file is a convenience: never let it stop a port from closing.
        qCDebug(logDevices, "the port's settings were not saved to %s", qUtf8Printable(arquivo));
    }
}

bool carregarConfiguracaoPorta(QSerialPort& porta, const QString& arquivo) {
    if (!QFileInfo::exists(arquivo))
        return false;
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(kGrupo);
    // Without this test a file lacking the key would give the port an empty name.
    if (ini.contains("Port"))
        definirNomePorta(porta, ini.value("Port").toString());
    // A damaged file leaves the settings it cannot read as they were.
    bool ok = false;
    // A missing or non-numeric entry clears ok and the port keeps its rate. The standard rate
    // lists are not consulted here: any positive number is passed on.
    const int velocidade = ini.value("BaudRate").toInt(&ok);
    if (ok && velocidade > 0)
        porta.setBaudRate(velocidade);
    // No ok flag is needed: text that cannot be read converts to 0, which bitsDadosPorta refuses.
    if (const auto bits = bitsDadosPorta(ini.value("DataBits").toInt()))
        porta.setDataBits(*bits);
    if (const auto v = deTexto(kBitsParada, ini.value("StopBits").toString()))
        porta.setStopBits(QSerialPort::StopBits(*v));
    if (const auto v = deTexto(kParidades, ini.value("Parity").toString()))
        porta.setParity(QSerialPort::Parity(*v));
    if (const auto v = deTexto(kFluxos, ini.value("FlowControl").toString()))
        porta.setFlowControl(QSerialPort::FlowControl(*v));
    ini.endGroup();
    // True means that the file existed, not that each setting was taken from it.
    return true;
}

} // namespace korva::devices
