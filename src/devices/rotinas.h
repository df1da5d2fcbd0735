#pragma once
// The station's device routines: they turn a parameter record into open
// serial ports and sockets, find the port a scale is really connected to,
// keep the last port settings in PORT.INI and close what they opened. Each
// receives the component it works on and keeps no state. Problems the operator
// must see are shown as warnings (devices/avisos.h) and the routine returns
// normally; callers only see the result.
//
// Components are passed as QObject*: a QSerialPort, a QTcpSocket (usually a
// ClientSocket) or a QTcpServer.
#include "devices/parametrizacao_periferico.h"

#include <QString>

class QObject;
class QSerialPort;
class QTcpSocket;

namespace korva::devices {

class PacketFramer;

// Serial scale: applies the scale settings and opens the port (True when a
// serial port was opened). TCP scale: reconnects to balancaIP:balancaIpPorta
// (always False; judge the connection with VerificarConexaoSocket).
bool ConfigurarPortaBalanca(QObject* componente, TParametrizacaoPeriferico parametros);
// Applies the reader settings, attaches the framer with the reader's start and
// stop texts and opens the port; True when opened.
bool ConfigurarPortaLeitor(QObject* porta, PacketFramer* framer,
                           TParametrizacaoPeriferico parametros);
// Closes a serial port (saving its settings into PORT.INI first) or a socket.
void FecharPorta(QObject* componente);
// Whether the port can be opened now; a port another program holds is not.
bool PortaSerialExiste(const QString& nome);
// Waits 600 ms for the socket to connect while events run; warns when it did not.
bool VerificarConexaoSocket(QTcpSocket* socket);
// With detectar_porta_serial = 1: confirms the scale sends on the port, or
// searches COM1..COM20 and stores the port found for the scale item.
void DetectarPortaBalanca(TParametrizacaoPeriferico parametros, QSerialPort* porta);
// Opens the port under `nome` and returns what arrives within ~1/8 s.
QString LerPortaTeste(QSerialPort* porta, const QString& nome);
// Stores the port found for the record's scale item (a blank name does nothing).
void GravarPortaSerialBalanca(TParametrizacaoPeriferico parametros, const QString& nome);
// The module's temporary folder ($TMPDIR or /tmp, then VETRINOX/), created,
// with its trailing separator.
QString DiretorioTemporario();

} // namespace korva::devices
