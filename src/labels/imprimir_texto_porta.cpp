/*
 * Resolves the port text to a kind of destination, sends the label by that kind's route and
 * gathers the outcome in one ResultadoSaida, which is reported before a failure becomes an
 * exception.
 */
#include "labels/imprimir_texto_porta.h"

#include "labels/designacao_porta.h"
#include "labels/erro_impressao.h"
#include "labels/imprimir_raw.h"
#include "labels/relato_impressora.h"
#include "labels/saida_porta.h"
#include "labels/texto_impressora_atual.h"

#include <QCoreApplication>

namespace korva::labels {

void ImprimirTextoPorta(const QString& texto, const QString& porta) {
    if (texto.trimmed().isEmpty())
        return;
    const DesignacaoPorta destino = interpretarPorta(porta, false);
    if (destino.tipo == TipoPorta::Desconhecida)
        throw ErroImpressao(mensagemPortaDesconhecida(porta));
    ResultadoSaida r;
    const QString linha = texto + QStringLiteral("\r\n");
    if (destino.tipo == TipoPorta::Generic) {
        // ImprimirRaw answers only true or false, so its failure carries no operator cause and
        // ends in the general message below.
        if (!ImprimirRaw(QStringLiteral("Generic"), texto, true))
            r.falha = FalhaSaida::Escrever;
    } else if (destino.tipo == TipoPorta::ImpressoraAtualTexto) {
        r = imprimirTextoImpressoraAtual(linha);
    } else {
        r = escreverNaPorta(destino, linha.toUtf8());
    }
    // Comes before the throws, so failed output is reported too.
    relatarSaida(porta, r, linha.size());
    // The specific cause goes first; the general message would hide it.
    if (!r.causaOperador.isEmpty())
        throw ErroImpressao(r.causaOperador);
    if (!r.ok())
        throw ErroImpressao(
            QCoreApplication::translate("ImprimirTextoPorta",
                                        "Problemas ao abrir conexão com a porta %1 da impressora !")
                .arg(porta));
}

} // namespace korva::labels
