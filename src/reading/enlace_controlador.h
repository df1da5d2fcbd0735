#pragma once
// The controller sockets of Aplipack and Torfresma lines. Every function here
// runs on the user-interface thread, where the sockets live.
#include <QString>

class ConsoleLeitura;
class QTcpServer;
class QTcpSocket;

namespace EnlaceControlador {

// Longest text one read of a controller socket hands over. A box message is a
// few dozen characters; whatever a misbehaving controller sends beyond this
// in one go is dropped, so it cannot grow the console's memory nor overflow the
// log row that stores the text.
constexpr qsizetype kTamanhoMaximoMensagem = 1024;

// Drops the connection and closes the socket; errors are swallowed.
void FecharPorta(QTcpSocket* socket);
// Stops listening and drops every connection of the server.
void FecharPorta(QTcpServer* servidor);

// Waits a moment (letting events run) for the connection; when it is not
// there, warns "Porta de Comunicação parametrizada "host:port" não existe ou
// está indisponível." and returns false.
bool VerificarConexaoSocket(QTcpSocket* socket, const QString& host, quint16 porta,
                            ConsoleLeitura& console);

// The oldest connection of the server that is still open, or nullptr.
QTcpSocket* primeiraConexao(QTcpServer* servidor);

// A controller text: single-byte characters, at most kTamanhoMaximoMensagem.
QString textoRecebido(const QByteArray& dados);

} // namespace EnlaceControlador
