/*
 * Picks the writer by the destination's kind and hands back its outcome, so callers handle one
 * result type for network, file and spooler alike.
 */
#include "labels/saida_porta.h"

#include "labels/impressora_rede.h"
#include "labels/imprimir_raw.h"
#include "labels/saida_arquivo.h"

namespace korva::labels {

ResultadoSaida escreverNaPorta(const DesignacaoPorta& destino, const QByteArray& dados) {
    switch (destino.tipo) {
    case TipoPorta::Rede:
        return enviarImpressoraRede(destino.host, destino.porta, dados);
    case TipoPorta::Arquivo:
        return escreverArquivoPorta(destino.caminho, dados);
    case TipoPorta::Fila:
        // The spooler call yields only a yes or no, so its failure carries a fixed detail and no
        // operator cause.
        if (enviarTrabalhoRaw(destino.caminho, dados))
            return {};
        return {FalhaSaida::Escrever, QStringLiteral("the spooler did not take the job")};
    default:
        return {FalhaSaida::Abrir, QStringLiteral("not a printer port")};
    }
}

} // namespace korva::labels
