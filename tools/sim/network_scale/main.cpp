// A network scale: a TCP server on loopback that streams the same weight texts
// as the serial scale to every connected client, cut into chunks of random
// size, as a real scale's stream arrives through a network.
//
//   network_scale --listen 127.0.0.1:0 --stx --etx --weights 1.250
// Prints "ready <host>:<port>" once listening (port 0 picks a free one).
#include "linhas_stdin.h"
#include "opcoes_simulador.h"
#include "texto_balanca.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <random>

using namespace korva::sim;

// One timer, one buffer and one random sequence serve every client, so all those connected get the
// same pieces. A client that joins later may start in the middle of a weight text.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Network scale simulator: a TCP server sending weight texts in random chunks.\n"
        "Standard input takes \"w <kg>\" (a new weight) and \"q\" (quit).");
    parser.addHelpOption();
    parser.addOption(
        {"listen", "Address to listen on (loopback only).", "host:port", "127.0.0.1:0"});
    parser.addOption({"chunk-min", "Smallest chunk in bytes.", "n", "1"});
    parser.addOption({"chunk-max", "Largest chunk in bytes.", "n", "7"});
    parser.addOption({"seed", "Seed of the chunk sizes.", "n", "1"});
    adicionarOpcoesBalanca(parser);
    parser.process(app);

    ConfiguracaoBalanca cfg;
    QString erro;
    QHostAddress host;
    quint16 porta = 0;
    int minimo = 1, maximo = 7, semente = 1;
    if (!lerOpcoesBalanca(parser, &cfg, &erro) ||
        !lerEndereco(parser.value("listen"), &host, &porta, &erro) ||
        !lerInteiro(parser, "chunk-min", &minimo, &erro) ||
        !lerInteiro(parser, "chunk-max", &maximo, &erro) ||
        !lerInteiro(parser, "seed", &semente, &erro))
        return recusarOpcoes("network_scale", erro);
    // The minimum is fixed first because the maximum is raised to it: 0 and -3 become 1 and 1. The
    // distribution needs minimo <= maximo, and a size of 0 would keep the sending loop from
    // ending.
    minimo = std::max(1, minimo);
    maximo = std::max(minimo, maximo);

    QTcpServer servidor;
    if (!servidor.listen(host, porta)) {
        std::fprintf(stderr, "network_scale: %s\n", qPrintable(servidor.errorString()));
        return 1;
    }
    // Sockets delete themselves after disconnecting; the QPointer then turns null instead of
    // dangling.
    QList<QPointer<QTcpSocket>> clientes;
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = servidor.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Input from clients is read and dropped so that it does not pile up in the socket.
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            clientes << s;
        }
    });

    GeradorTextoBalanca gerador(cfg);
    std::mt19937 rng{quint32(semente)};
    QByteArray pendente;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        // Readings are consumed even with no client connected, so the buffer does not grow while
        // waiting for one.
        pendente += gerador.proximo();
        // Send whole chunks only; the tail waits for the next reading.
        qsizetype enviado = 0;
        // With 10 bytes pending and sizes 4, 5 and 3 drawn, 4 and 5 bytes go out; the last byte is
        // less than 3 and stays.
        for (;;) {
            const int n = std::uniform_int_distribution<int>(minimo, maximo)(rng);
            if (pendente.size() - enviado < n)
                break;
            const QByteArray pedaco = pendente.mid(enviado, n);
            enviado += n;
            clientes.removeAll(nullptr);
            for (const auto& c : clientes) {
                c->write(pedaco);
                // Flushing after each piece keeps Qt from joining the pieces in its own write
                // buffer.
                c->flush();
            }
        }
        pendente.remove(0, enviado);
    });
    relogio.start(cfg.intervaloMs);

    LinhasStdin entrada;
    atenderComandosBalanca(entrada, gerador, "network_scale");

    std::printf("ready %s:%u\n", qPrintable(servidor.serverAddress().toString()),
                servidor.serverPort());
    // Standard output to a pipe is buffered; without the flush a program waiting for the ready
    // line would not see it.
    std::fflush(stdout);
    return app.exec();
}
