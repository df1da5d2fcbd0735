#pragma once
// Plays a list of steps against the module's Torfresma server port as the
// controller does: connects (retrying while the module is not listening yet),
// sends each message, and waits for the module's reply before the next box.
// Everything that happens is printed on stdout, one line each:
//   connected HOST:PORT from LOCALPORT | connect failed ... | disconnected |
//   disconnected by peer | sent TEXT | reply TEXT | timeout waiting for reply |
//   write stalled | stale connection left open LOCALPORT |
//   stale reply LOCALPORT TEXT (a reply that came on a connection left open) |
//   stale connection closed by peer LOCALPORT |
//   done sent=N replies=N timeouts=N [stale_replies=N, after a @stale]
// The blocking socket calls keep it a plain sequential program.
#include "roteiro.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <memory>
#include <vector>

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
    // Reads for up to `ms`, returning as soon as `ate` replies came (0: for
    // the whole time). The number of replies that arrived.
    int ler(int ms, int ate);
    // Replies that came on connections left open (@stale), and their closing.
    void lerObsoletas();
    void imprimir(const QString& linha);

    OpcoesCliente m_op;
    std::unique_ptr<QTcpSocket> m_socket = std::make_unique<QTcpSocket>();
    std::vector<std::unique_ptr<QTcpSocket>> m_obsoletas;
    int m_enviadas = 0;
    int m_respostas = 0;
    int m_semResposta = 0;
    int m_respostasObsoletas = 0;
    bool m_deixouObsoleta = false;
};

} // namespace korva::sim
