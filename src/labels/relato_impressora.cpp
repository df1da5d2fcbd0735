/*
 * Counts each output in the station metrics, then logs a change of a printer's state at info or
 * warning level and a repeated failure at debug. The last state of each port sits in one map
 * shared by the calling threads; the mutex covers only that map, so logging runs after it is
 * released.
 */
#include "labels/relato_impressora.h"

#include "labels/log.h"
#include "module/metricas_estacao.h"

#include <QHash>
#include <mutex>

namespace korva::labels {

namespace {

std::mutex g_mutex;
// Printers seen failing, by port designation.
QHash<QString, bool> g_falhando;

const char* passo(FalhaSaida falha) {
    switch (falha) {
    case FalhaSaida::Abrir:
        return "not reached";
    case FalhaSaida::Escrever:
        return "did not take the data";
    case FalhaSaida::Fechar:
        return "output not closed";
    case FalhaSaida::Estado:
        return "reported a fault";
    case FalhaSaida::Nenhuma:
        break;
    }
    return "ok";
}

} // namespace

void relatarSaida(const QString& porta, const ResultadoSaida& r, qsizetype bytes) {
    MetricasEstacao::instancia().impressora(r.ok());
    bool mudou = false;
    {
        std::lock_guard trava(g_mutex);
        // A port not seen before is inserted as false, so its first success logs no recovery while
        // its first failure counts as a change.
        bool& falhando = g_falhando[porta];
        // Must be compared before the next line overwrites the stored state.
        mudou = falhando != !r.ok();
        falhando = !r.ok();
    }
    if (r.ok()) {
        if (mudou)
            qCInfo(logLabels, "printer %s prints again", qUtf8Printable(porta));
        qCDebug(logLabels, "printer %s took %lld bytes", qUtf8Printable(porta), qlonglong(bytes));
        return;
    }
    const QString causa = r.causaOperador.isEmpty() ? r.detalhe : r.causaOperador + QStringLiteral(" (") + r.detalhe + QLatin1Char(')');
    if (mudou)
        qCWarning(logLabels, "printer %s %s: %s", qUtf8Printable(porta), passo(r.falha), qUtf8Printable(causa));
    else
        qCDebug(logLabels, "printer %s still failing (%s): %s", qUtf8Printable(porta), passo(r.falha),
                qUtf8Printable(causa));
}

} // namespace korva::labels
