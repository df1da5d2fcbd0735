// The console's error table: "Tabela de Erros PLC/ERP" shows every error code
// with its meaning and sample controller texts in the report preview.
#include "console/consultas_console.h"
#include "console/log.h"
#include "console/producao_automatizada.h"
#include "dialogs/preview.h"
#include "module/utilitarios.h"

#include <memory>

void TF_ProducaoAutomatizada::btnTabelaErrosClick() {
    Q_ListError.close();
    Q_ListError.sql().clear();
    for (const QString& linha : ConsultasConsole::Q_ListError())
        Q_ListError.sql().add(linha);
    Q_ListError.open();

    ppRListError.Dados = &Q_ListError;
    ppRListError.BeforePrint = [this] { ppRListErrorBeforePrint(); };
    // The preview window is released when it returns, and also when it raises.
    const auto F_Preview = std::make_unique<TF_Preview>(this);
    F_Preview->Execute(ppRListError);
}

void TF_ProducaoAutomatizada::ppRListErrorBeforePrint() {
    TRelatorioListaErros::Imagem& logo = ppRListError.ppImage2;
    if (!logo.Visible || logo.Tag != 0)
        return;
    logo.Tag = 1;
    // A logo that cannot be loaded leaves the report without one.
    try {
        logo.Picture = LogotipoEmpresa();
    } catch (const std::exception& e) {
        qCWarning(logConsole, "error table printed without the company logo: %s", e.what());
        logo.Picture = QImage();
    }
}
