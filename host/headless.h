#pragma once
// Headless operation of the production console: the same window and code,
// offscreen, driven through the widgets' object names the module gives them
// ("F_ProducaoAutomatizada" with "DBLookupComboBox1", "btnInicio",
// "edtprogresso"; the reading thread is a child QThread of the window). The
// host selects the line, presses "Iniciar", prints every status text and
// every new production-log row on stdout, one line each, prints the line's
// figures (the console's "pnFiguras") once a minute, and on SIGINT or SIGTERM
// stops the automation as "Parar" does and exits 0.
#include <QString>
#include <QStringList>

struct HeadlessOptions {
    bool active = false;
    QString line; // id_linha_producao of the line to run (0 = "TODAS")
    int figuresIntervalS = 60; // seconds between two lines of the line's figures
};

// Before the QApplication exists: true when --headless is on the command line
// (the host must then use the offscreen platform).
bool headlessRequested(int argc, char** argv);

// Takes --headless and --line ID out of `arguments` (the rest goes to the
// host's own parser). Exits with 2 on a bad combination; adds the headless
// options to --help.
HeadlessOptions takeHeadlessOptions(QStringList& arguments);

// Runs after the module opened the console modeless. `connInfo` opens a
// second, read-only connection that watches the production log. Returns the
// process exit code.
int runHeadless(const HeadlessOptions& options, const QString& connInfo);
