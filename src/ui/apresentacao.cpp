/*
 * Hands the lower layers the functions that show their messages, print their text and warn of
 * errors, so those layers need no link to the widgets.
 */
#include "ui/apresentacao.h"

#include "labels/mensagem_sincronizada.h"
#include "labels/texto_impressora_atual.h"
#include "module/exception_router.h"
#include "ui/mensagem_padrao.h"
#include "ui/texto_impressora_atual.h"

#include <QApplication>
#include <QMessageBox>

namespace korva::ui {

void instalarApresentacao() {
    labels::definirApresentacaoMensagem(&MostrarMensagemPadrao);
    labels::definirImpressaoTextoAtual(&imprimirTextoNaImpressora);
    setFallbackPresentation([](const QString& texto) {
        // Without a widget application no message box can exist, so the text is dropped.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QMessageBox::warning(nullptr, QStringLiteral("Erro"), texto);
    });
}

} // namespace korva::ui
