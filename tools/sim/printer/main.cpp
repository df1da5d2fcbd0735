// korva_sim_printer: a raw TCP label printer for tests and the demo.
// Prints "listening HOST:PORT" on stdout once it accepts jobs.
#include "printer_sink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva_sim_printer"));
    std::signal(SIGPIPE, SIG_IGN);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Raw TCP label printer (port 9100 style). Every connection is one job: the bytes\n"
        "received until the client closes its side are stored as job-NNNN.prn in the job\n"
        "folder, then the printer closes the connection. Prints \"listening HOST:PORT\"\n"
        "on stdout when ready."));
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
                       "connection; stall: accept and never read (a jammed printer)."),
        QStringLiteral("mode"), QStringLiteral("store"));
    parser.addOptions({dirOpt, hostOpt, portOpt, modeOpt});
    parser.process(app);

    QTextStream err(stderr);
    const QString mode = parser.value(modeOpt);
    PrinterMode printerMode = PrinterMode::Store;
    if (mode == QLatin1String("refuse"))
        printerMode = PrinterMode::Refuse;
    else if (mode == QLatin1String("stall"))
        printerMode = PrinterMode::Stall;
    else if (mode != QLatin1String("store")) {
        err << "korva_sim_printer: unknown mode " << mode << "\n";
        return 2;
    }
    if (printerMode == PrinterMode::Store && !parser.isSet(dirOpt)) {
        err << "korva_sim_printer: --dir is required in store mode\n";
        return 2;
    }
    const QHostAddress host(parser.value(hostOpt));
    bool portOk = false;
    const uint port = parser.value(portOpt).toUInt(&portOk);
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
    QTextStream(stdout) << "listening " << host.toString() << ":" << sink.port() << Qt::endl;
    return app.exec();
}
