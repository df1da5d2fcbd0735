// The ERP host, as far as the automated-production module can tell: it owns the
// QApplication and the database session, leaves the session parameters, loads
// the module from its own folder and calls DBSync, Ex_F_ProducaoAutomatizada
// and LibExit in that order.
#include "headless.h"
#include "host_options.h"
#include "library/exports.h"
#include "log_output.h"
#include "session_rows.h"

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <exception>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int fail(const QString& message) {
    qCCritical(logHost, "%s", qUtf8Printable(message));
    return 1;
}

// Without XDG_RUNTIME_DIR (a root shell, a service without a runtime
// folder) Qt warns at every start and then uses $TMPDIR/runtime-USER. The
// same folder is named here when it is, or can be made, this user's alone.
void nameRuntimeDir() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const passwd* pw = ::getpwuid(::geteuid());
    if (!pw)
        return;
    QByteArray tmp = qgetenv("TMPDIR");
    if (tmp.isEmpty())
        tmp = "/tmp";
    const QByteArray dir = tmp + "/runtime-" + pw->pw_name;
    ::mkdir(dir.constData(), 0700);
    struct stat st {};
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 0777) != 0700)
        return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

// An empty connection string still names a server when libpq's own
// variables do (a station's service sets them instead of KORVA_DB).
bool libpqHasServer() {
    for (const char* v : {"PGHOST", "PGHOSTADDR", "PGDATABASE", "PGSERVICE"})
        if (!qEnvironmentVariableIsEmpty(v))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    installLogOutput();
    nameRuntimeDir();
    // Without TZ the C library checks /etc/localtime again at every local time
    // conversion, a file status call each (several per box). Naming the same
    // file reads it once; a time zone changed on the machine then applies from
    // the next start, as in most services.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    if (headlessRequested(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korva-host"));
    QApplication::setApplicationVersion(QStringLiteral(KORVA_VERSION));
    QStringList arguments = QApplication::arguments();
    const HeadlessOptions headless = takeHeadlessOptions(arguments);
    const HostOptions o = parseHostOptions(arguments);

    if (!o.station.isEmpty())
        qputenv("ClientName", o.station.toLocal8Bit());
    if (!o.moduleArgs.isEmpty())
        qputenv("KORVA_HOST_ARGS", o.moduleArgs.join(QLatin1Char('\x1f')).toUtf8());
    if (o.connInfo.isEmpty() && !libpqHasServer())
        return fail(QStringLiteral("no database given: use --db CONNINFO or set KORVA_DB (or "
                                   "PGHOST, PGDATABASE, PGSERVICE)"));

    // The module opens this session again when the server restarts or a
    // standby takes over: an attempt that gets no answer must end (a
    // connect_timeout of the connection string comes later and wins).
    const QByteArray info = o.connInfo.toUtf8();
    const char* chaves[] = {"connect_timeout", "dbname", nullptr};
    const char* valores[] = {"10", info.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(chaves, valores, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        return fail(QStringLiteral("cannot connect to the database: ") + why);
    }

    if (const QString err = prepareErpSession(conn, o); !err.isEmpty()) {
        PQfinish(conn);
        return fail(QStringLiteral("cannot prepare the ERP session: ") + err);
    }

    void* lib = dlopen(o.modulePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        PQfinish(conn);
        return fail(QStringLiteral("cannot load the module: ") + QString::fromLocal8Bit(dlerror()));
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto exConsole = reinterpret_cast<ExFProducaoAutomatizadaFn>(dlsym(lib, "Ex_F_ProducaoAutomatizada"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    if (!dbSync || !exConsole || !libExit) {
        PQfinish(conn);
        return fail(QStringLiteral("the module does not export DBSync, Ex_F_ProducaoAutomatizada "
                                   "and LibExit"));
    }

    int rc = 0;
    try {
        dbSync(nullptr, conn, nullptr);
        if (headless.active) {
            exConsole(nullptr, false);
            rc = runHeadless(headless, o.connInfo);
        } else {
            exConsole(nullptr, o.modal);
            if (!o.modal && !QApplication::topLevelWidgets().isEmpty())
                QApplication::exec();
        }
    } catch (const std::exception& e) {
        rc = fail(QStringLiteral("the module failed: ") + QString::fromUtf8(e.what()));
    }
    libExit();
    // The module stays loaded until the process ends: Qt objects it registered
    // (meta types, translators) must not outlive their code.
    PQfinish(conn);
    return rc;
}
