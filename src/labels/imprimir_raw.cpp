#include "labels/imprimir_raw.h"

#include "labels/impressora_atual.h"
#include "labels/spooler_cups.h"

namespace korva::labels {

void ImprimirRaw(const QString& parteNome, const QString& texto) {
    const QString parte = parteNome.toUpper();
    for (const QString& fila : filasImpressao()) {
        if (fila.toUpper().contains(parte)) {
            definirImpressoraAtual(fila);
            break;
        }
    }
    const QString atual = impressoraAtual();
    if (atual.isEmpty())
        return;
    TrabalhoRaw trabalho(atual);
    if (!trabalho.criar(QStringLiteral("Spooler Document Name")) ||
        !trabalho.iniciarDocumento(QStringLiteral("Spooler Document Name")))
        return;
    if (trabalho.escrever(texto.toUtf8()))
        trabalho.concluir();
}

} // namespace korva::labels
