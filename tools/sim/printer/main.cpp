// korva_sim_printer: a raw TCP label printer for tests and the demo.
// Prints "listening HOST:PORT" on stdout once it accepts jobs.
#include "printer_sink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// Commands on standard input while it runs, one a line: "mode NAME" puts the
// printer in that state (any mode but refuse and stall); each command is
// answered on stdout ("mode NAME" once in effect, or "error: ...").
void readCommands(PrinterSink& sink) {
    // The notifier belongs to the sink and runs in its event loop, so a command never interrupts
    // the handling of a job; both take turns on one thread.
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &sink);
    // Bytes of a line not yet ended, kept between activations. It is on the heap because the
    // lambda outlives this function, and it is freed when the sink is destroyed.
    auto* pending = new QByteArray;
    QObject::connect(&sink, &QObject::destroyed, [pending] { delete pending; });
    QObject::connect(notifier, &QSocketNotifier::activated, &sink, [&sink, notifier, pending] {
        char buf[512];
        // A plain read takes only what the descriptor has. A buffered reader could swallow several
        // lines, and the notifier would not fire again for them.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // pause. An unfinished last line is dropped.
        if (n <= 0) {
            notifier->setEnabled(false); // no more commands; the printer goes on
            return;
        }
        pending->append(buf, n);
        QTextStream out(stdout);
        // One read may hold several lines or part of one: from "mode pause\nmode st" the first is
        // carried out and "mode st" waits for its newline.
        for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            // simplified() also removes a carriage return before the newline. An empty line gives
            // one empty word and is answered with the error.
            const QStringList words =
                QString::fromUtf8(pending->left(end)).simplified().split(QLatin1Char(' '));
            pending->remove(0, end + 1);
            if (words.size() == 2 && words[0] == QLatin1String("mode")) {
                const auto mode = printerModeFromName(words[1]);
                // setMode also refuses any change when the printer was started in refuse or stall;
                // that ends in the error line too. The answer is written after the change, so
                // whoever reads it can count on the new state.
                if (mode && sink.setMode(*mode)) {
                    out << "mode " << words[1] << Qt::endl;
                    continue;
                }
            }
            out << "error: unknown command or mode: " << words.join(QLatin1Char(' ')) << Qt::endl;
        }
    });
}

} // namespace

// Exits with 2 for bad options and 1 when the address or the job folder cannot be used; otherwise
// it runs the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva_sim_printer"));
    // Writing to a pipe whose reader has gone would otherwise kill the process.
    std::signal(SIGPIPE, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Raw TCP label printer (port 9100 style). Every connection is one job: the bytes\n"
        "received until the client closes its side are stored as job-NNNN.prn in the job\n"
        "folder, then the printer closes the connection. Prints \"listening HOST:PORT\"\n"
        "on stdout when ready. Host status requests (~HS) are answered at once with the\n"
        "three status lines of the printer's state and kept out of the job.\n"
        "While it runs, a line \"mode NAME\" on standard input changes the state (any\n"
        "mode but refuse and stall); it answers \"mode NAME\" on stdout."));
    parser.addHelpOption();
    QCommandLineOption dirOpt(QStringList{QStringLiteral("d"), QStringLiteral("dir")},
                              QStringLiteral("Folder for the job files (created)."),
                              QStringLiteral("folder"));
    QCommandLineOption hostOpt(QStringLiteral("host"),
                               QStringLiteral("Address to bind (default 127.0.0.1)."),
                               QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption portOpt(QStringList{QStringLiteral("p"), QStringLiteral("port")},
                               QStringLiteral("TCP port; 0 picks a free one (default 9100)."),
                               QStringLiteral("port"), QStringLiteral("9100"));
    QCommandLineOption modeOpt(
        QStringLiteral("mode"),
        QStringLiteral("store: keep every job (default); refuse: the port refuses every "
                       "connection; stall: accept and never read (a jammed printer); "
                       "paper-out, ribbon-out, head-open, pause, buffer-full, over-temperature: "
                       "that fault in the status (jobs sent anyway are kept); unfinished: keep "
                       "jobs but never finish them (labels remaining stays above 0); mute: keep "
                       "jobs and never answer ~HS (printing \"~HS ignored\" for each request)."),
        QStringLiteral("mode"), QStringLiteral("store"));
    parser.addOptions({dirOpt, hostOpt, portOpt, modeOpt});
    parser.process(app);

    QTextStream err(stderr);
    const QString mode = parser.value(modeOpt);
    const std::optional<PrinterMode> chosen = printerModeFromName(mode);
    if (!chosen) {
        err << "korva_sim_printer: unknown mode " << mode << " (one of "
            << printerModeNames().join(QStringLiteral(", ")) << ")\n";
        return 2;
    }
    const PrinterMode printerMode = *chosen;
    // These two modes never read a job, so they need no folder.
    const bool keepsJobs = printerMode != PrinterMode::Refuse && printerMode != PrinterMode::Stall;
    if (keepsJobs && !parser.isSet(dirOpt)) {
        err << "korva_sim_printer: --dir is required in mode " << mode << "\n";
        return 2;
    }
    const QHostAddress host(parser.value(hostOpt));
    bool portOk = false;
    const uint port = parser.value(portOpt).toUInt(&portOk);
    // The port is parsed wider than 16 bits so that 70000 is refused here; the cast below would
    // turn it into 4464. The address must be numeric IPv4, because refuse mode binds an IPv4
    // socket by hand.
    if (host.isNull() || host.protocol() != QAbstractSocket::IPv4Protocol || !portOk ||
        port > 65535) {
        err << "korva_sim_printer: bad --host or --port\n";
        return 2;
    }

    PrinterSink sink(QDir(parser.isSet(dirOpt) ? parser.value(dirOpt) : QStringLiteral(".")),
                     printerMode);
    QString error;
    if (!sink.start(host, quint16(port), &error)) {
        err << "korva_sim_printer: " << error << "\n";
        return 1;
    }
    readCommands(sink);
    // The port comes from the sink, since with --port 0 the system picks it during start().
    QTextStream(stdout) << "listening " << host.toString() << ":" << sink.port() << Qt::endl;
    return app.exec();
}
