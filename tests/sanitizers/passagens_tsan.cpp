// Hand-overs between threads that are ordered, as our code makes them, for
// ./test --tsan only: the sanitizer must report none of them, so a report in
// a suite is a race of ours and not the sanitizer's blindness to Qt. Each
// was reported before the thread build learnt to see it
// (tests/sanitizers/clone_tsan.cpp, fila_qt_tsan.cpp):
//  - a mutex of ours taken by two threads after a child process was started
//    (the OPC connection's lock, the database connection's);
//  - data a thread wrote, read by the function it queued to the window's
//    thread (status steps, monitor lines);
//  - the result of a function the thread ran on the window's thread and
//    waited for (operator messages, label steps);
//  - a thread object destroyed once the thread is seen to have finished.
#include "support/processo_filho.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QString>
#include <QThread>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

bool filhoTerminou() {
    QProcess filho;
    korva::test::encerrarComOTeste(filho);
    filho.start(QStringLiteral("true"), {});
    return filho.waitForFinished(30000);
}

int contarComDuasThreads() {
    std::mutex trava;
    int contagem = 0;
    const auto contar = [&] {
        for (int i = 0; i < 1000; ++i) {
            std::lock_guard<std::mutex> g(trava);
            ++contagem;
        }
    };
    std::thread outra(contar);
    contar();
    outra.join();
    return contagem;
}

// A thread class of ours, as TThreadLeitura is: its destructor runs Qt's.
class Passagens : public QThread {
public:
    QString texto;     // written here, read by the queued function
    int resultado = 0; // written by the function run on the window's thread
    QString lidoNaJanela;

protected:
    void run() override {
        texto = QStringLiteral("caixa 0000012345");
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { lidoNaJanela = texto; }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { resultado = 42; }, Qt::BlockingQueuedConnection);
        texto += QString::number(resultado);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!filhoTerminou()) {
        std::printf("passagens_tsan: the child process did not run\n");
        return 1;
    }
    if (contarComDuasThreads() != 2000)
        return 1;
    auto* thread = new Passagens;
    thread->start();
    while (!thread->isFinished() || thread->lidoNaJanela.isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool certo = thread->lidoNaJanela == QLatin1String("caixa 0000012345") &&
                       thread->texto == QLatin1String("caixa 000001234542");
    delete thread;
    std::printf("passagens_tsan: %s\n", certo ? "ok" : "wrong values");
    return certo ? 0 : 1;
}
