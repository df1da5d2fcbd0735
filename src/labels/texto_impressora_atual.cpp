#include "labels/texto_impressora_atual.h"

#include <mutex>

namespace korva::labels {

namespace {

std::mutex g_mutex;
ImpressaoTexto g_impressao;

} // namespace

ImpressaoTexto definirImpressaoTextoAtual(ImpressaoTexto impressao) {
    std::lock_guard lock(g_mutex);
    std::swap(g_impressao, impressao);
    return impressao;
}

ResultadoSaida imprimirTextoImpressoraAtual(const QString& texto) {
    ImpressaoTexto impressao;
    {
        std::lock_guard lock(g_mutex);
        impressao = g_impressao;
    }
    if (!impressao) {
        qWarning("Impressão de texto na impressora atual indisponível sem a interface");
        return {FalhaSaida::Abrir, QStringLiteral("impressão de texto indisponível")};
    }
    return impressao(texto);
}

} // namespace korva::labels
