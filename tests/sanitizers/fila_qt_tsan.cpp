// What ThreadSanitizer cannot see of Qt's event queue, told to it, for the
// programs of the thread build (linked into each of them).
//
// A queued call hands its data from one thread to another through the
// receiving thread's event queue, whose mutex lives inside Qt: Debian's Qt is
// not built with the sanitizer, so the hand-over orders nothing in its eyes.
// Every status step, monitor line and grid refresh the reading thread queues
// to the window, every label step it waits for, and the window's handler of a
// finished thread were then reported as races between two frames of ours.
//
// The queue's mutex is modelled as one lock, taken and released:
//  - by the thread that queues a call (invokeMethod with a function, a
//    signal emitted off the window's thread), before and after queuing it;
//  - by every thread before each event it handles (Qt takes the queue's
//    mutex as it takes the queued events);
//  - by the thread that ran a queued function, right after it, and by the
//    thread that frees the function (Qt counts the function's users with
//    atomics of its own: the last one frees it);
//  - by the thread that starts a thread of ours, and by the thread of ours
//    once its run() has returned, before Qt tells the window it finished,
//    and again after each slot connected to finished() later than start()
//    (an owner that waits for the thread and then frees what such a slot
//    used is ordered after it);
//  - by QThread::wait(), isFinished() and isRunning() when they find it
//    finished; a thread object destroyed while its thread is still
//    finishing (isFinished() is already true then) first waits for it, as
//    Qt's destructor does.
// Only these hand-overs are ordered: a race between threads that share data
// without any of them is still reported (tests/sanitizers/canario_tsan.cpp
// shows it). Each function below takes the place of Qt's (the program's own
// definition comes first) and calls Qt's after.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void* endereco);
extern "C" void __tsan_release(void* endereco);

namespace {

char g_fila; // the model of the queue's mutex

void usarFila() {
    __tsan_acquire(&g_fila);
    __tsan_release(&g_fila);
}

template <typename F> F doQt(const char* nome) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

bool foraDaJanela() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}

// A queued function, as Qt runs and frees it, with the queue's lock after
// the run and before the free.
class FuncaoNaFila : public QtPrivate::QSlotObjectBase {
public:
    explicit FuncaoNaFila(QtPrivate::QSlotObjectBase* funcao)
        : QSlotObjectBase(&FuncaoNaFila::impl), m_funcao(funcao) {}

private:
    static void impl(int operacao, QSlotObjectBase* self, QObject* receptor, void** args,
                     bool* ret) {
        auto* f = static_cast<FuncaoNaFila*>(self);
        switch (operacao) {
        case Call:
            f->m_funcao->call(receptor, args);
            usarFila();
            break;
        case Destroy:
            usarFila();
            f->m_funcao->destroyIfLastRef();
            delete f;
            break;
        case Compare:
            *ret = false;
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_funcao;
};

// Every thread takes the queue's mutex before each event it handles.
bool antesDeCadaEvento(void**) {
    usarFila();
    return false; // the event goes on as usual
}

// A thread of ours has finished its run() when Qt emits finished(): the
// lock is taken by the first of its connections and by the last one made
// before it started, so the queuing of the others comes after it.
class FimDeThread : public QObject {
public:
    void primeiro() { usarFila(); }
    void ultimo() { usarFila(); }
};

FimDeThread* g_fimDeThread = nullptr;

void instalar() {
    QInternal::registerCallback(QInternal::EventNotifyCallback, &antesDeCadaEvento);
    g_fimDeThread = new FimDeThread;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(instalar)

bool QMetaObject::invokeMethodImpl(QObject* objeto, QtPrivate::QSlotObjectBase* funcao,
                                   Qt::ConnectionType tipo, void* ret) {
    using F = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    static const F qt = doQt<F>("_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15"
                                "QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    auto* naFila = new FuncaoNaFila(funcao);
    usarFila();
    const bool r = qt(objeto, naFila, tipo, ret);
    usarFila();
    return r;
}

void QMetaObject::activate(QObject* emissor, const QMetaObject* meta, int indice, void** args) {
    using F = void (*)(QObject*, const QMetaObject*, int, void**);
    static const F qt = doQt<F>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    const bool fora = foraDaJanela();
    if (fora)
        usarFila();
    qt(emissor, meta, indice, args);
    if (fora)
        usarFila();
}

// A connection to a thread's finished() made after start() runs after the
// one start() made: the lock is taken once more after it.
QMetaObject::Connection QObject::connectImpl(const QObject* emissor, void** sinal,
                                             const QObject* receptor, void** slot,
                                             QtPrivate::QSlotObjectBase* funcao,
                                             Qt::ConnectionType tipo, const int* tipos,
                                             const QMetaObject* meta) {
    using F = QMetaObject::Connection (*)(const QObject*, void**, const QObject*, void**,
                                          QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
                                          const int*, const QMetaObject*);
    static const F qt = doQt<F>("_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15"
                                "QSlotObjectBaseEN2Qt14ConnectionTypeEPKiPK11QMetaObject");
    QMetaObject::Connection c = qt(emissor, sinal, receptor, slot, funcao, tipo, tipos, meta);
    using Fim = decltype(&QThread::finished);
    if (c && g_fimDeThread && receptor != g_fimDeThread && meta == &QThread::staticMetaObject &&
        sinal && *reinterpret_cast<Fim*>(sinal) == &QThread::finished)
        QObject::connect(static_cast<const QThread*>(emissor), &QThread::finished, g_fimDeThread,
                         &FimDeThread::ultimo, Qt::DirectConnection);
    return c;
}

// QThread's constructor, as our thread classes call it: the thread's first
// connection to finished().
extern "C" void korvaCriarQThread(QThread* thread, QObject* pai) __asm__("_ZN7QThreadC2EP7QObject");
void korvaCriarQThread(QThread* thread, QObject* pai) {
    using F = void (*)(QThread*, QObject*);
    static const F qt = doQt<F>("_ZN7QThreadC2EP7QObject");
    qt(thread, pai);
    if (g_fimDeThread)
        QObject::connect(thread, &QThread::finished, g_fimDeThread, &FimDeThread::primeiro,
                         Qt::DirectConnection);
}

// What the starting thread did (its connections to the new thread's signals
// included) comes before what the window does with the new thread; the last
// connection to finished() made so far.
void QThread::start(Priority prioridade) {
    using F = void (*)(QThread*, Priority);
    static const F qt = doQt<F>("_ZN7QThread5startENS_8PriorityE");
    if (g_fimDeThread)
        QObject::connect(this, &QThread::finished, g_fimDeThread, &FimDeThread::ultimo,
                         Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    usarFila();
    qt(this, prioridade);
}

bool QThread::wait(QDeadlineTimer prazo) {
    using F = bool (*)(QThread*, QDeadlineTimer);
    static const F qt = doQt<F>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool terminou = qt(this, prazo);
    usarFila();
    return terminou;
}

// Polling a thread until it has finished orders what it did before whatever
// the poller does next, as wait() does.
bool QThread::isFinished() const {
    using F = bool (*)(const QThread*);
    static const F qt = doQt<F>("_ZNK7QThread10isFinishedEv");
    const bool terminou = qt(this);
    if (terminou)
        usarFila();
    return terminou;
}

bool QThread::isRunning() const {
    using F = bool (*)(const QThread*);
    static const F qt = doQt<F>("_ZNK7QThread9isRunningEv");
    const bool rodando = qt(this);
    if (!rodando)
        usarFila();
    return rodando;
}

// ~QThread of our thread classes (their destructors call it): Qt's waits for
// a thread still inside its finish, out of the sanitizer's sight.
extern "C" void korvaDestruirQThread(QThread* thread) __asm__("_ZN7QThreadD2Ev");
void korvaDestruirQThread(QThread* thread) {
    using F = void (*)(QThread*);
    static const F qt = doQt<F>("_ZN7QThreadD2Ev");
    if (thread->isFinished())
        thread->wait();
    qt(thread);
}
