/*
 * Keeps one text printing function for the whole process and runs it for each text, returning its
 * result, or an Abrir failure when none is set.
 */
#include "labels/texto_impressora_atual.h"

#include "labels/log.h"
#include "labels/tratador_instalado.h"

namespace korva::labels {

namespace {

TratadorInstalado<ImpressaoTexto> g_impressao;

} // namespace

ImpressaoTexto definirImpressaoTextoAtual(ImpressaoTexto impressao) {
    return g_impressao.trocar(std::move(impressao));
}

ResultadoSaida imprimirTextoImpressoraAtual(const QString& texto) {
    // Held in a local so the test and the call use the same function.
    const ImpressaoTexto impressao = g_impressao.atual();
    if (!impressao) {
        qCWarning(logLabels, "text printing on the current printer is not available without the interface");
        return {FalhaSaida::Abrir, QStringLiteral("impressão de texto indisponível")};
    }
    return impressao(texto);
}

} // namespace korva::labels
