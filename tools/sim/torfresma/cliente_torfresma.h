#pragma once
// Plays a list of steps against the module's Torfresma server port as the
// controller does: connects (retrying while the module is not listening yet),
// sends each message, and waits for the module's reply before the next box.
// Everything that happens is printed on stdout, one line each:
//   connected HOST:PORT | connect failed ... | disconnected | disconnected by peer
//   sent TEXT | reply TEXT | timeout waiting for reply | write stalled
//   done sent=N replies=N timeouts=N
// The blocking socket calls keep it a plain sequential program.
#include "roteiro.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace korva::sim {

struct OpcoesCliente {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 porta = 9601;
    int prazoConexaoMs = 30000;  // keep retrying the connection this long
    int prazoRespostaMs = 10000; // wait this long for each reply
    int intervaloMs = 0;         // pause after each message (after its reply)
    int esperaFinalMs = 500;     // keep reading replies after the last step
    bool esperaRespostas = true;
    QByteArray terminador = QByteArrayLiteral("\r\n");
};

class ClienteTorfresma {
public:
    explicit ClienteTorfresma(OpcoesCliente opcoes);

    // Runs every step; false when the module could not be reached at all.
    bool executar(const QList<Passo>& passos);

    int enviadas() const { return m_enviadas; }
    int respostas() const { return m_respostas; }
    int semResposta() const { return m_semResposta; }

private:
    bool conectar();
    void desconectar(bool avisar);
    bool enviar(const Passo& passo);
    // Reads for up to `ms`; with `ateResposta` returns as soon as a reply came.
    // True when at least one reply arrived.
    bool ler(int ms, bool ateResposta);
    void imprimir(const QString& linha);

    OpcoesCliente m_op;
    QTcpSocket m_socket;
    int m_enviadas = 0;
    int m_respostas = 0;
    int m_semResposta = 0;
};

} // namespace korva::sim
