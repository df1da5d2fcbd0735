// A serial barcode reader on a pseudo-terminal: sends scripted barcodes, each
// framed by a prefix and a suffix, with a pause between them.
//
//   barcode_reader --port DIR/COM2 --suffix '\r\n' 0000001230000012345...
//   barcode_reader --port DIR/COM2 --file codes.txt --delay 500 --wait-open
//   barcode_reader --port DIR/COM2 --stdin      (one barcode per input line;
//                                               "!unplug" / "!plug": the cable)
//
// In a script file every line is a barcode; a line "sleep <ms>" pauses.
#include "linhas_stdin.h"
#include "pty_peer.h"
#include "texto_escapado.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <deque>

using namespace korva::sim;

namespace {

// One entry of the script. The pause is waited after the code has been sent, not before it.
struct Passo {
    QByteArray codigo; // empty = pause only
    int pausaMs = 0;
};

} // namespace

// Collects the codes from the command line and then those from the file into one list, which a
// timer walks through inside the event loop. Lines from standard input bypass that list. A missing
// --port or an unreadable script file returns 2, a port that cannot be created returns 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serial barcode reader simulator on a pty. Prints \"ready <port>\" once\n"
        "the port exists and \"sent <code>\" after each barcode.");
    parser.addHelpOption();
    parser.addPositionalArgument("codes", "Barcodes to send, in order.", "[codes...]");
    parser.addOption({"port", "Path of the port to create (symlink to the pty).", "path"});
    parser.addOption({"file", "Script file: one barcode per line, \"sleep <ms>\" pauses.", "path"});
    parser.addOption({"stdin", "Also send every line read on standard input; \"!unplug\" hangs the\n"
                               "port up and removes its name, \"!plug\" puts a new port under\n"
                               "the name (replacing one still there)."});
    parser.addOption({"prefix", "Text before each barcode (C escapes such as \\x02).", "text"});
    parser.addOption({"suffix", "Text after each barcode (C escapes).", "text", "\\r\\n"});
    parser.addOption({"delay", "Milliseconds between barcodes.", "ms", "1000"});
    parser.addOption({"initial-delay", "Milliseconds before the first barcode.", "ms", "0"});
    parser.addOption({"wait-open", "Start the script only once a program opened the port."});
    // A new round skips the initial delay; the pause of the last step is what separates it from
    // the round before.
    parser.addOption({"loop", "Start the script again after its last barcode."});
    parser.addOption({"exit", "Quit after the last barcode."});
    parser.process(app);

    if (!parser.isSet("port")) {
        std::fprintf(stderr, "barcode_reader: --port is required\n");
        return 2;
    }
    // The suffix default is the four characters \r\n as typed on a command line; this turns them
    // into the two bytes CR and LF.
    const QByteArray prefixo = desescapar(parser.value("prefix"));
    const QByteArray sufixo = desescapar(parser.value("suffix"));
    // toInt() gives 0 for text that is not a number, so such a delay means no pause.
    const int atraso = parser.value("delay").toInt();

    std::vector<Passo> roteiro;
    for (const QString& c : parser.positionalArguments())
        roteiro.push_back({c.toLatin1(), atraso});
    // The file is read in full before the port exists, so later changes to it have no effect on
    // the run.
    if (parser.isSet("file")) {
        QFile f(parser.value("file"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "barcode_reader: cannot read %s\n", qPrintable(f.fileName()));
            return 2;
        }
        while (!f.atEnd()) {
            const QString linha = QString::fromLocal8Bit(f.readLine()).trimmed();
            if (linha.isEmpty() || linha.startsWith('#'))
                continue;
            // "sleep 500" becomes a step with no code and a pause of 500. The line is already
            // trimmed, so a bare "sleep" lacks the space and is sent as a barcode.
            if (linha.startsWith("sleep "))
                roteiro.push_back({{}, linha.mid(6).toInt()});
            else
                roteiro.push_back({linha.toLatin1(), atraso});
        }
    }

    QString erro;
    PtyPeer porta;
    if (!porta.abrir(parser.value("port"), &erro)) {
        std::fprintf(stderr, "barcode_reader: %s\n", qPrintable(erro));
        return 1;
    }

    // Shared by the script and standard input, so both get the same framing. The printed line
    // shows the bare code, without prefix and suffix.
    auto enviar = [&](const QByteArray& codigo) {
        porta.enviar(prefixo + codigo + sufixo);
        std::printf("sent %s\n", codigo.constData());
        std::fflush(stdout);
    };

    std::size_t proximo = 0;
    QTimer passo;
    // Single shot, because each tick starts the timer again with the pause of the step it has just
    // handled, and pauses differ from step to step.
    passo.setSingleShot(true);
    QObject::connect(&passo, &QTimer::timeout, [&] {
        porta.drenar();
        // Asked before every step, not just the first. While the answer is no, the position in the
        // script stays where it is and the question is repeated every 10 ms.
        if (parser.isSet("wait-open") && !porta.portaAberta()) {
            passo.start(10);
            return;
        }
        if (proximo >= roteiro.size()) {
            if (parser.isSet("exit"))
                app.quit();
            else if (parser.isSet("loop") && !roteiro.empty())
                proximo = 0;
            else
                return;
        }
        const Passo& p = roteiro[proximo++];
        if (!p.codigo.isEmpty())
            enviar(p.codigo);
        // With codes A and B and a delay of 500, A goes out at 0 ms and B at about 500; the end of
        // the script is noticed at about 1000.
        passo.start(p.pausaMs);
    });
    // The timer cannot fire before app.exec() runs, so "ready" is printed ahead of the first
    // "sent" even with a delay of 0.
    passo.start(parser.value("initial-delay").toInt());

    LinhasStdin entrada;
    if (parser.isSet("stdin")) {
        // These codes go out as soon as their line is read, without regard to --delay, --wait-open
        // or the script's position.
        QObject::connect(&entrada, &LinhasStdin::linha, [&](const QString& linha) {
            // A line starting with "!" that comandoCabo does not accept falls through and is sent
            // as a barcode, with its "!".
            if (linha.startsWith(QLatin1Char('!')) &&
                comandoCabo(porta, parser.value("port"), linha.mid(1)))
                return;
            // An empty line is skipped, since it would put a prefix and suffix with no code
            // between them on the port.
            if (!linha.isEmpty())
                enviar(linha.toLatin1());
        });
    }

    std::printf("ready %s\n", qPrintable(parser.value("port")));
    std::fflush(stdout);
    return app.exec();
}
