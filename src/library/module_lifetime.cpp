#include "library/module_lifetime.h"

#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/pesquisa_global5.h"
#include "dialogs/pesquisa_global5_report.h"
#include "dialogs/processar_contabilizacao_inconsistencia.h"
#include "library/log.h"
#include "module/data_module.h"
#include "module/exception_router.h"
#include "module/log.h"
#include "module/servidor_metricas.h"
#include "ui/apresentacao.h"
#include "ui/error_dialog.h"

#include <QApplication>
#include <QLocale>

TF_Erro* F_Erro = nullptr;

namespace korva {
namespace {

template <class T>
void liberar(T*& global) {
    T* objeto = global;
    global = nullptr;
    delete objeto;
}

} // namespace

void inicializarModulo() {
    if (DataModule_Library)
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCWarning(logLibrary, "the module needs a QApplication; its windows were not created");
        return;
    }
    aplicarRegrasLog();
    qCInfo(logLibrary, "module loaded");
    iniciarMetricasDaEstacao();
    // Dates the module writes or reads with the default settings are
    // dd/mm/yyyy: Brazilian Portuguese short date format.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::instalarApresentacao();

    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal->setObjectName(QStringLiteral("F_PesquisaGlobal"));
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal2->setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5->setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_PesquisaGlobal5Report->setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    F_Erro = new TF_Erro;
    F_Erro->setObjectName(QStringLiteral("F_Erro"));
    F_Erro->setListaInconsistencias([] { korva::dialogs::MostrarInconsistenciasContabeis(F_Erro); });
    DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
}

void finalizarModulo() {
    if (DataModule_Library)
        qCInfo(logLibrary, "module unloading");
    setExceptionHandler(nullptr);
    pararMetricasDaEstacao();
    liberar(F_PesquisaGlobal);
    liberar(F_PesquisaGlobal2);
    liberar(F_PesquisaGlobal5);
    liberar(F_PesquisaGlobal5Report);
    liberar(F_Erro);
    if (DataModule_Library) {
        // The host's handle goes back to the host, which closes it itself.
        DataModule_Library->Database1.release();
        DataModule_Library->Database1.close();
    }
    liberar(DataModule_Library);
}

} // namespace korva

// Runs when the library is loaded into a process whose QApplication already
// exists, or when the QApplication is constructed later.
static void korvaModuloCarregado() { korva::inicializarModulo(); }
Q_COREAPP_STARTUP_FUNCTION(korvaModuloCarregado)
