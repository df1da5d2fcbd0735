// A deliberate data race, for ./test --tsan only: a plain int written by a
// QTimer slot on the event loop's thread and by a QThread's run(), with
// nothing ordering the two writes. Both writes are this program's own code,
// and below each lie Qt's frames (the event loop, QThread's start routine),
// as below every access our code makes on the window thread or on a reading
// thread. The sanitizer must report it through tests/tsan.supp: a suppression
// that hides this race hides ours as well. The test passes only when the run
// ends with the sanitizer's exit code and a report that names both writes.
//
// Before the race the program starts a child process, as the tests start
// their simulators: the race must be reported on the thread that did
// (tests/sanitizers/clone_tsan.cpp says why it once was not).
#include "support/processo_filho.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

int contagem = 0; // deliberately neither atomic nor guarded

[[gnu::noinline]] void escritaDoSlot() {
    contagem = 2;
}

[[gnu::noinline]] void escritaDaThread() {
    contagem = 1;
}

class ThreadCanario : public QThread {
protected:
    void run() override {
        escritaDaThread();
        // Stays alive until the slot has written, so the two threads overlap.
        while (!isInterruptionRequested())
            QThread::msleep(5);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QProcess filho;
    korva::test::encerrarComOTeste(filho);
    filho.start(QStringLiteral("true"), {});
    if (!filho.waitForFinished(30000)) {
        std::printf("canario_tsan: the child process did not run\n");
        return 1;
    }
    ThreadCanario thread;
    thread.start();
    QTimer::singleShot(100, &app, [&] {
        escritaDoSlot();
        thread.requestInterruption();
        thread.wait();
        app.quit();
    });
    app.exec();
    std::printf("canario_tsan: no report; contagem=%d\n", contagem);
    return 0;
}
