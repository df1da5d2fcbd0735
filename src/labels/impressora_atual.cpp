/*
 * Holds one queue name behind a mutex; while it is empty, readers get the spooler's default.
 */
#include "labels/impressora_atual.h"

#include "labels/spooler_cups.h"

#include <QMutex>

namespace korva::labels {

namespace {

QMutex g_mutex;
QString g_escolhida;

} // namespace

QString impressoraAtual() {
    {
        QMutexLocker trava(&g_mutex);
        if (!g_escolhida.isEmpty())
            return g_escolhida;
    }
    // Asked with the lock released, so other threads need not wait.
    return filaPadrao();
}

void definirImpressoraAtual(const QString& nomeFila) {
    QMutexLocker trava(&g_mutex);
    g_escolhida = nomeFila;
}

} // namespace korva::labels
