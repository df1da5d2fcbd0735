/*
 * Turns the command line into the settings the host runs with. Options are declared on a
 * QCommandLineParser, which reads the whole list at once; the results are then checked and copied
 * into one HostOptions. Database and station fall back to environment variables, the module path
 * to a file beside the program. A value that fails a check here ends the process with code 2, so
 * the caller gets back only a complete result.
 */
#include "host_options.h"

#include "library/exports.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

HostOptions parseHostOptions(const QStringList& arguments) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "ERP host for the automated-production module: connects to the ERP database,\n"
        "leaves the session parameters for the module, loads it, hands it the open\n"
        "connection (DBSync), opens the production console and unloads it (LibExit)."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("libpq connection string of the ERP database "
                                               "(default: $KORVA_DB; what it leaves out comes "
                                               "from the PG* variables)."),
                                QStringLiteral("conninfo"));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("The module's shared library (default: %1 "
                                                   "beside this program).")
                                        .arg(QString::fromLatin1(kModuleLibraryName)),
                                    QStringLiteral("path"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Language of the windows: 1 Portuguese, 2 "
                                                     "Spanish, 3 English (default 1)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("Company code of the session (DEFAULT "
                                                    "COMPANY, default 1)."),
                                     QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption param(QStringLiteral("param"),
                                   QStringLiteral("A further session parameter NAME=VALUE for "
                                                  "the module (repeatable)."),
                                   QStringLiteral("NAME=VALUE"));
    const QCommandLineOption modeless(QStringLiteral("modeless"),
                                      QStringLiteral("Open the console modeless; the host runs "
                                                     "until the window is closed."));
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("Workstation name the module uses (as a "
                                                    "terminal session's client name; default: "
                                                    "$KORVA_STATION)."),
                                     QStringLiteral("name"));
    p.addOptions({db, module, language, company, param, modeless, station});
    // Prints and exits by itself for --help, --version and an option not declared above, the last
    // with code 1. The headless options must therefore be out of the list already, as
    // takeHeadlessOptions leaves it.
    p.process(arguments);

    HostOptions o;
    // isSet decides, not the text: an explicit empty --db still wins over the variable. With
    // neither given the string is empty.
    o.connInfo = p.isSet(db) ? p.value(db) : qEnvironmentVariable("KORVA_DB");
    // applicationDirPath needs the application object to exist by now.
    o.modulePath = p.isSet(module)
                       ? p.value(module)
                       : QDir(QCoreApplication::applicationDirPath())
                             .filePath(QString::fromLatin1(kModuleLibraryName));
    bool ok = false;
    o.language = p.value(language).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "korva-host: --language takes 1, 2 or 3\n");
        std::exit(2);
    }
    o.company = p.value(company).trimmed();
    // The conversion sets ok before the second test reads it. Text that is no number, or too large
    // for 64 bits, converts to 0 and is refused like 0 or -3. The company stays text: " 7 " is
    // kept as "7".
    if (o.company.toLongLong(&ok) <= 0 || !ok) {
        std::fprintf(stderr, "korva-host: --company takes a company code (a positive number)\n");
        std::exit(2);
    }
    o.extraParams = p.values(param);
    // Only the presence of a "=" is checked: "A=" and "A=b=c" pass, "A" ends the host.
    for (const QString& e : o.extraParams)
        if (!e.contains(QLatin1Char('='))) {
            std::fprintf(stderr, "korva-host: --param takes NAME=VALUE, not '%s'\n", qPrintable(e));
            std::exit(2);
        }
    o.modal = !p.isSet(modeless);
    o.station = p.isSet(station) ? p.value(station) : qEnvironmentVariable("KORVA_STATION");
    // Whatever is no option, in its order; after a bare "--" even words that begin with a dash
    // land here.
    o.moduleArgs = p.positionalArguments();
    return o;
}
