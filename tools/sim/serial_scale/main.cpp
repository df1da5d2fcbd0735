// A generic serial scale on a pseudo-terminal: sends its reading over and
// over, like a scale left in continuous mode. The port appears under a plant
// name (a symlink such as DIR/COM4) that the module's port map points at.
//
//   serial_scale --port /tmp/ports/COM4 --stx --etx --weights 1.250
//   serial_scale --port DIR/COM3 --protocol bracketed --unstable 2
//   echo "w 2.5" | serial_scale ...        (stdin: place a new weight)
#include "linhas_stdin.h"
#include "pty_peer.h"
#include "texto_balanca.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace korva::sim;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serial scale simulator: sends a weight text continuously on a pty.\n"
        "Prints \"ready <port>\" once the port exists. Standard input takes\n"
        "\"w <kg>\" (a new weight on the scale) and \"q\" (quit).");
    parser.addHelpOption();
    parser.addOption({"port", "Path of the port to create (symlink to the pty).", "path"});
    adicionarOpcoesBalanca(parser);
    parser.process(app);

    ConfiguracaoBalanca cfg;
    QString erro;
    if (!parser.isSet("port")) {
        std::fprintf(stderr, "serial_scale: --port is required\n");
        return 2;
    }
    if (!lerOpcoesBalanca(parser, &cfg, &erro)) {
        std::fprintf(stderr, "serial_scale: %s\n", qPrintable(erro));
        return 2;
    }

    PtyPeer porta;
    if (!porta.abrir(parser.value("port"), &erro)) {
        std::fprintf(stderr, "serial_scale: %s\n", qPrintable(erro));
        return 1;
    }
    GeradorTextoBalanca gerador(cfg);

    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        porta.drenar(); // commands sent to the scale are ignored
        porta.enviar(gerador.proximo());
    });
    relogio.start(cfg.intervaloMs);

    LinhasStdin entrada;
    QObject::connect(&entrada, &LinhasStdin::linha, [&](const QString& linha) {
        if (linha == "q")
            app.quit();
        else if (!comandoBalanca(linha, gerador))
            std::fprintf(stderr, "serial_scale: unknown command %s\n", qPrintable(linha));
    });

    std::printf("ready %s\n", qPrintable(parser.value("port")));
    std::fflush(stdout);
    return app.exec();
}
