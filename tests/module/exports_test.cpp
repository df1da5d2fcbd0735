// The module as the host sees it: a shared library loaded with dlopen whose
// three exports are called in order on the host's own database session.
#include "library/exports.h"
#include "session_rows.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

struct Module {
    DBSyncFn dbSync = nullptr;
    ExFProducaoAutomatizadaFn console = nullptr;
    LibExitFn libExit = nullptr;
};

// The library is loaded on the first call and stays loaded, so all tests share one module and its
// state. RTLD_NOW makes an unresolved symbol fail here instead of in a later call, and RTLD_LOCAL
// keeps the module's symbols out of the lookup for libraries loaded afterwards.
Module& module() {
    static Module m = [] {
        void* lib = dlopen(KORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(lib, nullptr) << dlerror();
        Module r;
        r.dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        r.console = reinterpret_cast<ExFProducaoAutomatizadaFn>(dlsym(lib, "Ex_F_ProducaoAutomatizada"));
        r.libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
        return r;
    }();
    return m;
}

// The console is left out because it opens on request and is no singleton. The data module is not
// a widget, so it is looked up among the direct children of qApp. Sorting makes the result
// independent of the order in which Qt lists its windows.
QStringList singletonNames() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1String("F_")) &&
            w->objectName() != QLatin1String("F_ProducaoAutomatizada"))
            names << w->objectName();
    if (qApp->findChild<QObject*>(QStringLiteral("DataModule_Library"), Qt::FindDirectChildrenOnly))
        names << QStringLiteral("DataModule_Library");
    names.sort();
    return names;
}

// Finds a hidden window as well as a visible one, so a null result means that the console was
// freed and not merely closed.
QWidget* consoleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada"))
            return w;
    return nullptr;
}

void exec(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const auto st = PQresultStatus(r);
    EXPECT_TRUE(st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    PQclear(r);
}

// No row, a null and a failed statement all give an empty string.
std::string scalar(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    std::string v = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

// What a modal step showed: the warning box text, whether the console opened.
struct ModalOutcome {
    QString warning;
    bool consoleShown = false;
};

// Watches the event loop of a modal call and closes whatever it opens.
ModalOutcome runModal(const std::function<void()>& call) {
    // A modal call blocks in an event loop of its own, and the timer keeps firing inside that
    // loop, which is how the windows get closed while call() has not returned. A call that never
    // enters an event loop leaves the outcome at its defaults: no warning, console not shown.
    ModalOutcome out;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // The box is looked for first, so one that stands over the console is answered on this
        // tick and the console closed on a later one.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            out.warning = box->text();
            box->accept();
        } else if (QWidget* w = consoleWindow(); w && w->isVisible()) {
            out.consoleShown = true;
            w->close();
        }
    });
    watcher.start();
    call();
    watcher.stop();
    return out;
}

class Exports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Pins local time to UTC, so that in the clock tests the difference comes from the time
        // zone set on the host's session. tzset makes the C library take up the changed variable.
        qputenv("TZ", "UTC");
        tzset();
        db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl");
        host = db->connect();
        exec(host, "select korva.set_nls_parameters()");
    }
    static void TearDownTestSuite() {
        PQfinish(host);
        db.reset();
    }
    // Replaces all session rows with the given VALUES list of (name, c_value, n_value); an empty
    // string leaves the table empty.
    static void leaveRows(const char* values) {
        exec(host, "delete from korva.korva_session");
        if (*values)
            exec(host, (std::string("insert into korva.korva_session (name, c_value, n_value) values ") + values).c_str());
    }
    static inline std::unique_ptr<korva::test::TestDatabase> db;
    // One session serves the whole suite, so a time zone or an open transaction left by one test
    // would reach the next; the tests put both back.
    static inline PGconn* host = nullptr;
};

} // namespace

TEST_F(Exports, LoadingCreatesTheSixSingletons) {
    module();
    EXPECT_EQ(singletonNames(), (QStringList{"DataModule_Library", "F_Erro", "F_PesquisaGlobal",
                                             "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                             "F_PesquisaGlobal5Report"}));
}

TEST_F(Exports, DBSyncConsumesTheSessionRowsAndSetsTheLanguage) {
    // the toolkit's own texts and the module's
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    const auto copy = [] {
        return QCoreApplication::translate("TF_Erro", "Copiar informações técnicas");
    };
    // The cases build on each other in one process. The last follows the English one, so its
    // "&Sim" shows that a call without rows goes back to language 1 and does not keep the previous
    // language. A value that is not a number gives language 1 too.
    const struct {
        const char* rows;
        QString yes;
        QString copy;
    } cases[] = {
        {"('*BDE*LANGUAGE', '2', 1), ('*BDE*DEFAULT COMPANY', '1', 2)", QStringLiteral("&Sí"),
         QStringLiteral("Copiar información técnica")},
        {"('*BDE*LANGUAGE', 'espanhol', 1)", QStringLiteral("&Sim"),
         QStringLiteral("Copiar informações técnicas")},
        {"('*BDE*USER NAME', 'postgres', 1)", QStringLiteral("&Sim"),
         QStringLiteral("Copiar informações técnicas")},
        {"('*BDE*LANGUAGE', '3', 1)", QStringLiteral("&Yes"),
         QStringLiteral("Copy technical information")},
        // a second DBSync without new rows: language 1
        {"", QStringLiteral("&Sim"), QStringLiteral("Copiar informações técnicas")},
    };
    for (const auto& c : cases) {
        leaveRows(c.rows);
        module().dbSync(nullptr, host, nullptr);
        EXPECT_EQ(yes(), c.yes) << c.rows;
        EXPECT_EQ(copy(), c.copy) << c.rows;
        EXPECT_EQ(scalar(host, "select count(*) from korva.korva_session where name like '*BDE*%'"), "0");
    }
}

TEST_F(Exports, ModalConsoleChecksTheServerClockWithinThreeHours) {
    leaveRows("('*BDE*LANGUAGE', '1', 1)");
    module().dbSync(nullptr, host, nullptr);
    const QString warning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
    // The zone shifts the server's local time against UTC: 2:59 is 179 minutes, inside the limit
    // of 180, and 3:01 is 181, outside it. Both signs are tried, since the server may be ahead or
    // behind.
    const struct {
        const char* zone;
        bool opens;
    } cases[] = {
        {"set time zone interval '+02:59' hour to minute", true},
        {"set time zone interval '-02:59' hour to minute", true},
        {"set time zone interval '+03:01' hour to minute", false},
        {"set time zone interval '-03:01' hour to minute", false},
    };
    for (const auto& c : cases) {
        exec(host, c.zone);
        const ModalOutcome out = runModal([] { module().console(nullptr, true); });
        EXPECT_EQ(out.consoleShown, c.opens) << c.zone;
        EXPECT_EQ(out.warning, c.opens ? QString() : warning) << c.zone;
        // No events are processed between the call and this check, so the window must be gone by
        // the time the call returns.
        EXPECT_EQ(consoleWindow(), nullptr) << "the modal path frees its window";
    }
    exec(host, "set time zone 'UTC'");
}

TEST_F(Exports, ModalConsoleIsFreedWhenTheClockCheckRaises) {
    leaveRows("");
    module().dbSync(nullptr, host, nullptr);
    // The host's session sits in a failed transaction: the server clock
    // cannot be read and the check raises to the host.
    exec(host, "begin");
    // Sent with PQexec directly because exec() would report the intended error as a test failure.
    PQclear(PQexec(host, "select 1/0"));
    bool raised = false;
    const ModalOutcome out = runModal([&] {
        // Caught inside the call, so that runModal still stops its watcher and returns the
        // outcome.
        try {
            module().console(nullptr, true);
        } catch (const std::exception&) {
            raised = true;
        }
    });
    // A failed transaction rejects further statements until it ends, so this must come before the
    // session is used again.
    exec(host, "rollback");
    EXPECT_TRUE(raised);
    EXPECT_FALSE(out.consoleShown);
    EXPECT_EQ(consoleWindow(), nullptr) << "the raising modal path frees its window";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(consoleWindow(), nullptr);

    // The module goes on: the next modal call opens a console again.
    EXPECT_TRUE(runModal([] { module().console(nullptr, true); }).consoleShown);
    EXPECT_EQ(consoleWindow(), nullptr);
}

TEST_F(Exports, ModelessConsoleSkipsTheClockAndLibExitFreesOnlyTheSingletons) {
    leaveRows("");
    module().dbSync(nullptr, host, nullptr);
    // Five hours is past the limit at which the modal console shows its warning and stays closed.
    exec(host, "set time zone interval '+05:00' hour to minute");
    module().console(nullptr, false);
    QWidget* w = consoleWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    exec(host, "set time zone 'UTC'");
    w->close();
    // The closed window is deleted through a posted event, and no event loop runs here to deliver
    // it, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(consoleWindow(), nullptr);

    // The library is not loaded a second time, so this test stands after the others that call into
    // the module.
    module().libExit();
    EXPECT_TRUE(singletonNames().isEmpty());
    // the host's handle is still the host's
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    EXPECT_EQ(scalar(host, "select 1"), "1");
}

TEST_F(Exports, HostSetsTheSessionCompanyAsTheErpDoes) {
    // A session that never chose a company works for the lowest one (1 in
    // the demo): the host's --company must reach the session itself, not
    // only its parameter rows.
    const struct {
        const char* company;
        const char* expected;
    } cases[] = {{"2", "2"}, {"12", "12"}, {"1", "1"}};
    for (const auto& c : cases) {
        // Each case gets a new connection, since the company is session state and one left by the
        // previous case could hide a failure.
        PGconn* erp = db->connect();
        HostOptions o;
        o.company = QString::fromLatin1(c.company);
        EXPECT_EQ(prepareErpSession(erp, o), QString()) << c.company;
        EXPECT_EQ(scalar(erp, "select korva.pkg_korva_get_empresa()"), c.expected) << c.company;
        EXPECT_EQ(scalar(erp, "select c_value from korva.korva_session "
                              "where name = '*BDE*DEFAULT COMPANY'"),
                  c.expected);
        EXPECT_EQ(scalar(erp, "select c_value from korva.korva_session "
                              "where name = '*BDE*LANGUAGE'"),
                  "1");
        PQfinish(erp);
    }
}
