#include "labels/saida_porta.h"

#include "labels/impressora_rede.h"
#include "labels/saida_arquivo.h"

namespace korva::labels {

ResultadoSaida escreverNaPorta(const QString& porta, const DesignacaoPorta& destino,
                               const QByteArray& dados) {
    if (destino.tipo == TipoPorta::Rede)
        return enviarImpressoraRede(destino.host, destino.porta, dados);
    return escreverArquivoPorta(porta, dados);
}

} // namespace korva::labels
