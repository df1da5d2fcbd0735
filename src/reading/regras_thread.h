#pragma once
// The thread rules of the console interface (console_leitura.h), checked in
// debug builds and compiled out in release builds, as Q_ASSERT is. An
// implementation of the interface opens each [UI] method with
// KORVA_METODO_UI(object of the window) and each [any] one with
// KORVA_METODO_QUALQUER_THREAD(). A debug run stops at once, naming the
// method, when
//  - a [UI] method runs on a thread other than the window's, or
//  - a [UI] method runs inside an [any] one (the [any] method would then not
//    be safe from the reading thread: it must queue such a step instead).
#include <QObject>
#include <QThread>
#include <QtGlobal>

namespace korva::regras_thread {

#ifndef QT_NO_DEBUG
// How many [any] methods the calling thread is inside.
inline thread_local int t_dentroDeQualquerThread = 0;

class MetodoQualquerThread {
public:
    MetodoQualquerThread() { ++t_dentroDeQualquerThread; }
    ~MetodoQualquerThread() { --t_dentroDeQualquerThread; }
    MetodoQualquerThread(const MetodoQualquerThread&) = delete;
    MetodoQualquerThread& operator=(const MetodoQualquerThread&) = delete;
};
#endif

inline bool naThreadDaJanela(const QObject* janela) {
    return janela && QThread::currentThread() == janela->thread();
}

} // namespace korva::regras_thread

#ifdef QT_NO_DEBUG
#define KORVA_METODO_UI(janela) static_cast<void>(0)
#define KORVA_METODO_QUALQUER_THREAD() static_cast<void>(0)
#else
#define KORVA_METODO_UI(janela)                                                                    \
    do {                                                                                           \
        Q_ASSERT_X(korva::regras_thread::naThreadDaJanela(janela), Q_FUNC_INFO,                    \
                   "a [UI] method of the console ran off the window's thread");                    \
        Q_ASSERT_X(korva::regras_thread::t_dentroDeQualquerThread == 0, Q_FUNC_INFO,               \
                   "a [UI] method of the console ran inside an [any] one");                        \
    } while (false)
#define KORVA_METODO_QUALQUER_THREAD()                                                             \
    const korva::regras_thread::MetodoQualquerThread korvaMetodoQualquerThread_ {}
#endif
