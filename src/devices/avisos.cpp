/*
 * Logs each notice as a warning, then passes it to the handler set by definirTratadorAvisos or,
 * without one, to that of definirApresentacaoAvisos. With neither set it is only logged. One mutex
 * guards both handlers.
 */
#include "devices/avisos.h"

#include "devices/log.h"

#include <QCoreApplication>
#include <mutex>

namespace korva::devices {

namespace {

std::mutex g_mutex;
TratadorAvisos g_tratador;
TratadorAvisos g_apresentacao;

void emitir(Aviso aviso) {
    // Also when the operator sees it: the log keeps what the station met.
    qCWarning(logDevices, "%s: %s", qUtf8Printable(aviso.titulo), qUtf8Printable(aviso.texto));
    TratadorAvisos tratador;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock and called after it: a handler that sets another handler would
        // otherwise deadlock on g_mutex.
        tratador = g_tratador ? g_tratador : g_apresentacao;
    }
    if (tratador)
        tratador(aviso);
}

} // namespace

TratadorAvisos definirTratadorAvisos(TratadorAvisos tratador) {
    std::lock_guard lock(g_mutex);
    // The swap leaves the previous handler in `tratador`, so the caller can put it back later.
    std::swap(g_tratador, tratador);
    return tratador;
}

void definirApresentacaoAvisos(TratadorAvisos apresentacao) {
    std::lock_guard lock(g_mutex);
    g_apresentacao = std::move(apresentacao);
}

void mostrarAdvertencia(const QString& texto) {
    emitir({TipoAviso::Advertencia, QStringLiteral(".:: Advertência ::."), texto});
}

void mostrarAtencao(const QString& texto) {
    emitir({TipoAviso::Atencao, QCoreApplication::translate("Rotinas", "Aviso"), texto});
}

} // namespace korva::devices
