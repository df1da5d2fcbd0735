// The three functions the ERP host calls, in the order it calls them.
#include "library/exports.h"

#include "console/producao_automatizada.h"
#include "db/db.h"
#include "library/log.h"
#include "library/module_lifetime.h"
#include "module/data_module.h"
#include "module/exception_router.h"
#include "module/utilitarios.h"
#include "ui/error_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <stdexcept>

namespace {

// 3 hours either way: exactly 3 hours still passes.
constexpr qint64 kToleranciaRelogioMs = 3LL * 60 * 60 * 1000;

bool relogiosConferem() {
    const QDateTime servidor = DataServidor();
    const QDateTime local = QDateTime::currentDateTime();
    // Both are wall-clock readings; compare them as such.
    const QDateTime s(servidor.date(), servidor.time());
    const QDateTime l(local.date(), local.time());
    return qAbs(s.msecsTo(l)) <= kToleranciaRelogioMs;
}

} // namespace

extern "C" void DBSync(void* /*AppHandle*/, pg_conn* Handle, void* /*Reserved*/) {
    korva::inicializarModulo();
    if (!DataModule_Library || !F_Erro)
        throw std::runtime_error("o módulo precisa de uma QApplication criada pelo hospedeiro");
    korva::setExceptionHandler(
        [](QObject* sender, const std::exception& e) {
            if (F_Erro)
                F_Erro->Translate(sender, e);
        });
    korva::db::Connection& db = DataModule_Library->Database1;
    // The window's session follows the host's: set up again from the new one.
    korva::esquecerConexaoJanela();
    db.close();
    db.adopt(Handle);
    const QString parametros = LerParametrosSessao();
    db.release();
    db.setParams(parametros.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    db.adopt(Handle);

    bool ok = false;
    int idioma = db.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok)
        idioma = 1;
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(idioma);
    qCInfo(logLibrary, "DBSync: the host's session taken over (language %d, %d session parameters)",
           idioma, int(db.params().size()));
}

extern "C" void Ex_F_ProducaoAutomatizada(void* /*AppHandle*/, bool Modal) {
    F_ProducaoAutomatizada = new TF_ProducaoAutomatizada();
    qCInfo(logLibrary, "production console opened %s", Modal ? "modal" : "modeless");
    if (!Modal) {
        F_ProducaoAutomatizada->setAttribute(Qt::WA_DeleteOnClose);
        F_ProducaoAutomatizada->show();
        return;
    }
    // The modal window is freed on every way out, also when the clock check
    // or the window raises.
    QPointer<TF_ProducaoAutomatizada> janela = F_ProducaoAutomatizada;
    const auto liberar = qScopeGuard([&janela] {
        if (F_ProducaoAutomatizada == janela)
            F_ProducaoAutomatizada = nullptr;
        delete janela.data();
    });
    if (!relogiosConferem()) {
        qCWarning(logLibrary, "the server's clock differs from this computer's by more than three "
                  "hours: the console does not open");
        QMessageBox::warning(
            nullptr, QCoreApplication::translate("TF_ProducaoAutomatizada", "Advertência"),
            QCoreApplication::translate("TF_ProducaoAutomatizada",
                                        "Data/hora do servidor é muito diferente do computador "
                                        "local."));
    } else {
        janela->exec();
    }
}

extern "C" void LibExit() { korva::finalizarModulo(); }
