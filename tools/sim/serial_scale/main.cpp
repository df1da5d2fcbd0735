// A generic serial scale on a pseudo-terminal: sends its reading over and
// over, like a scale left in continuous mode. The port appears under a plant
// name (a symlink such as DIR/COM4) that the module's port map points at.
//
//   serial_scale --port /tmp/ports/COM4 --stx --etx --weights 1.250
//   serial_scale --port DIR/COM3 --protocol bracketed --unstable 2
//   echo "w 2.5" | serial_scale ...        (stdin: place a new weight)
//   echo unplug | serial_scale ...          (stdin: the cable comes out; "plug" puts it back)
#include "linhas_stdin.h"
#include "opcoes_simulador.h"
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
        "\"w <kg>\" (a new weight on the scale), \"unplug\" (the port hangs up and\n"
        "its name goes away), \"plug\" (a new port under the name, replacing one\n"
        "still there) and \"q\" (quit).");
    parser.addHelpOption();
    parser.addOption({"port", "Path of the port to create (symlink to the pty).", "path"});
    adicionarOpcoesBalanca(parser);
    parser.process(app);

    ConfiguracaoBalanca cfg;
    QString erro;
    if (!parser.isSet("port"))
        return recusarOpcoes("serial_scale", QStringLiteral("--port is required"));
    if (!lerOpcoesBalanca(parser, &cfg, &erro))
        return recusarOpcoes("serial_scale", erro);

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
    const QString link = parser.value("port");
    atenderComandosBalanca(entrada, gerador, "serial_scale",
                           [&porta, link](const QString& linha) { return comandoCabo(porta, link, linha); });

    std::printf("ready %s\n", qPrintable(parser.value("port")));
    std::fflush(stdout);
    return app.exec();
}
