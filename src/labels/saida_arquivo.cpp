#include "labels/saida_arquivo.h"

#include <QFile>

namespace korva::labels {

ResultadoSaida escreverArquivoPorta(const QString& caminho, const QByteArray& dados) {
    QFile saida(caminho);
    if (caminho.isEmpty() ||
        !saida.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return {FalhaSaida::Abrir, saida.errorString()};
    ResultadoSaida r;
    if (saida.write(dados) != dados.size())
        r = {FalhaSaida::Escrever, saida.errorString()};
    // The close is attempted even after a failed write.
    saida.close();
    if (r.ok() && saida.error() != QFileDevice::NoError)
        r = {FalhaSaida::Fechar, saida.errorString()};
    return r;
}

} // namespace korva::labels
