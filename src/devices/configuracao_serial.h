#pragma once
// How a station's parameter record maps onto a serial port: the standard baud
// lists of scale and reader, data bits, stop bits, parity and flow control,
// and the PORT.INI file that keeps the last port's settings.
#include "devices/parametrizacao_periferico.h"

#include <QSerialPort>
#include <QString>
#include <optional>

namespace korva::devices {

// The rate when it is one of the standard rates of that device; any other
// value leaves the port's rate unchanged.
std::optional<qint32> velocidadeBalanca(qint32 bitsSegundos);
std::optional<qint32> velocidadeLeitor(qint32 bitsSegundos);
std::optional<QSerialPort::DataBits> bitsDadosPorta(qint32 bitsDados);
// Exactly 1 is one stop bit, exactly 1.5 one and a half, anything else two.
QSerialPort::StopBits bitsParadaPorta(double bitsParada);
QSerialPort::Parity paridadePorta(TParidadePeriferico paridade);
QSerialPort::FlowControl controleFluxoPorta(TControleFluxo controle);

void aplicarConfiguracaoBalanca(QSerialPort& porta, const TParametrizacaoPeriferico& p);
void aplicarConfiguracaoLeitor(QSerialPort& porta, const TParametrizacaoPeriferico& p);

// Stores port name, baud rate, data bits, stop bits, parity and flow control
// of a serial port into folder + file name; the folder is the module's
// temporary folder when empty or blank. Errors are swallowed.
void SalvarConfiguracaoPorta(QObject* porta, const QString& pasta, const QString& arquivo);
// Reads such a file back into the port (name included); false when the file
// does not exist.
bool carregarConfiguracaoPorta(QSerialPort& porta, const QString& arquivo);

} // namespace korva::devices
