// Every test program gets an application object: timers, sockets and queued
// calls need one, and the suite runs offscreen when there is no display. It
// is built into each test program, so a program that shows no window (the
// worker layers' tests) gets a QGuiApplication and links no widgets.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using Aplicacao = QApplication;
#else
#include <QGuiApplication>
using Aplicacao = QGuiApplication;
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A station state folder of the program's own (the journal of log rows
    // a lost database could not take): programs running side by side, each
    // on its own database, never write into each other's logs. Hosts the
    // program starts inherit it.
    QTemporaryDir estado;
    qputenv("STATE_DIRECTORY", estado.path().toLocal8Bit());
    Aplicacao app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
