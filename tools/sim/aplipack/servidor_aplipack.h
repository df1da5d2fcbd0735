#pragma once
// Plays a list of steps as an Aplipack controller: listens, waits for the
// module to connect, sends each message to it, and prints what happens, one
// line each:
//   ready HOST:PORT | client connected HOST:PORT | client disconnected |
//   client dropped | sent TEXT | received TEXT | no client | restarting MS |
//   done sent=N
// A newer connection replaces the current one (the module reconnected).
// Blocking socket calls keep it a plain sequential program.
#include "roteiro.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace korva::sim {

struct OpcoesServidor {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 porta = 9602;
    int prazoClienteMs = 0;  // wait this long for the module to connect; 0 = for ever
    int intervaloMs = 2000;  // pause after each message
    int esperaFinalMs = 500; // with sairAoTerminar: keep reading this long at the end
    bool sairAoTerminar = false;
    QByteArray terminador = QByteArrayLiteral("\r\n");
};

class ServidorAplipack {
public:
    explicit ServidorAplipack(OpcoesServidor opcoes);

    // Listens and prints "ready"; false when the port cannot be taken.
    bool escutar(QString* erro);
    // Runs every step, then serves on (prints input, accepts reconnections)
    // unless told to exit. False when the module never connected in time.
    bool executar(const QList<Passo>& passos);

private:
    bool garantirCliente();
    void aceitarPendentes();
    void largarCliente(const char* aviso);
    // Reads and prints the module's input for `ms`, accepting reconnections.
    void ler(int ms);
    bool escrever(const QByteArray& dados);
    void imprimir(const QString& linha);

    OpcoesServidor m_op;
    QTcpServer m_servidor;
    std::unique_ptr<QTcpSocket> m_cliente;
    int m_enviadas = 0;
};

} // namespace korva::sim
