#include "reading/opc_leitura_asuan.h"

#include "module/module_settings.h"
#include "reading/mensagens_erro.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kPausaFalhaMs = 1000;
// A wait for the server's report of DTR looks at `parar` this often.
constexpr int kFatiaEsperaMs = 50;

// Sleeps up to `ms`, looking at `parar` every 50 ms: a waiting line wakes
// once per DTR read (each wake-up costs the station's core), and a stop still
// ends the wait well within its second.
void pausar(int ms, const std::function<bool()>& parar) {
    const QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired() && !parar())
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, prazo.remainingTime())));
}

// Waits for the server's report of DTR = "1" in slices; other values
// reported are logged when they change. Mudou (a "1" came), SemMudanca (asked
// to end), Falhou or Recusada.
VinculoOpc::Espera aguardarRelatoDtrUm(VinculoOpc& opc,
                                       const std::function<void(const QString&)>& monitor,
                                       const std::function<bool()>& parar, QString* ultimoValor) {
    for (;;) {
        if (parar())
            return VinculoOpc::Espera::SemMudanca;
        QString valor;
        const VinculoOpc::Espera r =
            opc.aguardarMudanca(VinculoOpc::kTipoIdentificador, kFatiaEsperaMs, &valor);
        if (r != VinculoOpc::Espera::Mudou) {
            if (r == VinculoOpc::Espera::SemMudanca)
                continue;
            return r;
        }
        if (valor == QLatin1String("1"))
            return r;
        if (valor != *ultimoValor)
            monitor(QStringLiteral("Valor DTR = ") + valor);
        *ultimoValor = valor;
    }
}

} // namespace

bool assinaturaDtrLigada() {
    return korva::ModuleSettings::instance()
        .value(QStringLiteral("opc/assinatura_dtr"), true)
        .toBool();
}

int intervaloLeituraDtrMs() {
    bool ok = false;
    const int v = korva::ModuleSettings::instance()
                      .value(QStringLiteral("opc/intervalo_dtr_ms"), 50)
                      .toInt(&ok);
    return ok ? std::clamp(v, 5, 50) : 50;
}

QString aguardarDtrAsuan(VinculoOpc& opc, const std::function<void(const QString&)>& monitor,
                         const std::function<bool()>& parar, int intervaloMs, bool* dtrUm) {
    if (dtrUm)
        *dtrUm = false;
    QString ultimoValor;
    for (;;) {
        if (parar())
            return QString();
        const std::optional<QString> dtr = opc.lerItem(VinculoOpc::kTipoIdentificador);
        if (!dtr) {
            // A controller that cannot be read is tried again after a pause:
            // the cycle records the error, it must not fill the log at once.
            pausar(kPausaFalhaMs, parar);
            return MensagensErro::ERROR_9996;
        }
        // Logged when it changes: a waiting line reads DTR many times a second.
        if (*dtr != ultimoValor)
            monitor(QStringLiteral("Valor DTR = ") + *dtr);
        ultimoValor = *dtr;
        if (*dtr == QLatin1String("1")) {
            if (dtrUm)
                *dtrUm = true;
            return QString();
        }
        if (!opc.assinaturaDisponivel()) {
            pausar(intervaloMs, parar);
            continue;
        }
        // The server reports DTR's changes. A reported "1" is read again
        // above before it counts: a "1" still queued from the box just taken
        // must never bring that box back. A wait that failed (its session
        // lost with the server's restart) is judged by that read too: only a
        // read that fails is the server away.
        if (aguardarRelatoDtrUm(opc, monitor, parar, &ultimoValor) == VinculoOpc::Espera::Falhou)
            pausar(intervaloMs, parar);
        // Otherwise a "1", a stop or a refusal (read at the pace from now on).
    }
}

LeituraAsuan lerPadraoAsuan(VinculoOpc& opc, const QString& anterior,
                            const std::function<void(const QString&)>& monitor,
                            const std::function<bool()>& parar, int intervaloMs) {
    LeituraAsuan r;
    monitor(QStringLiteral("Try Balança DATA"));
    QString padrao;
    for (int slot = 0; slot < 32; ++slot) {
        const std::optional<QString> texto = opc.lerItem(slot);
        if (!texto) {
            r.erro = MensagensErro::ERROR_9997;
            r.falhaEnlace = true;
            pausar(kPausaFalhaMs, parar);
            return r;
        }
        monitor(QStringLiteral("\"GetValue myitemdata%1\" : valor retornado ").arg(slot) + *texto);
        if (texto->isEmpty())
            continue;
        bool ok = false;
        const uint codigo = texto->trimmed().toUInt(&ok);
        if (!ok || codigo > 0xFFFF) {
            r.erro = MensagensErro::ERROR_9997;
            return r;
        }
        // 0 is what a controller leaves in the slots a pattern does not fill.
        if (codigo != 0)
            padrao += QChar(char16_t(codigo));
    }
    monitor(QStringLiteral("String Lida Atual = ") + padrao);
    monitor(QStringLiteral("FStringAnterior = ") + anterior);
    if (padrao == anterior) {
        padrao.clear();
        // The controller has not moved on yet: do not read the box again at once.
        pausar(intervaloMs, parar);
    }
    monitor(QStringLiteral("Valor Retorno Balanca: ") + padrao);
    r.padrao = padrao;
    return r;
}

LeituraAsuan lerCaixaAsuan(VinculoOpc& opc, const QString& anterior,
                           const std::function<void(const QString&)>& monitor,
                           const std::function<bool()>& parar, int intervaloMs) {
    monitor(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's "
                           "\"GetValue myitemdata99\""));
    LeituraAsuan r;
    r.erro = aguardarDtrAsuan(opc, monitor, parar, intervaloMs);
    r.falhaEnlace = !r.erro.isEmpty();
    if (!r.erro.isEmpty() || parar())
        return r;
    return lerPadraoAsuan(opc, anterior, monitor, parar, intervaloMs);
}
