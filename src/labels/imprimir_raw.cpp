/*
 * Turns part of a queue name into the process-wide choice, then takes one raw job through its
 * steps, stopping at the first that fails.
 */
#include "labels/imprimir_raw.h"

#include "labels/impressora_atual.h"
#include "labels/spooler_cups.h"

namespace korva::labels {

bool ImprimirRaw(const QString& parteNome, const QString& texto, bool exigeFila) {
    const QString parte = parteNome.toUpper();
    bool encontrada = false;
    for (const QString& fila : filasImpressao()) {
        // An empty `parte` is contained in every name, so the first queue listed would match.
        if (fila.toUpper().contains(parte)) {
            definirImpressoraAtual(fila);
            encontrada = true;
            break;
        }
    }
    if (exigeFila && !encontrada)
        return false;
    return enviarTrabalhoRaw(impressoraAtual(), texto.toUtf8());
}

bool enviarTrabalhoRaw(const QString& fila, const QByteArray& dados) {
    if (fila.isEmpty())
        return false;
    TrabalhoRaw trabalho(fila);
    if (!trabalho.criar(QStringLiteral("Spooler Document Name")) ||
        !trabalho.iniciarDocumento(QStringLiteral("Spooler Document Name")))
        return false;
    // The job is concluded only after the write succeeded.
    return trabalho.escrever(dados) && trabalho.concluir();
}

} // namespace korva::labels
