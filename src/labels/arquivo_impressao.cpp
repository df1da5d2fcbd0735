/*
 * Reads a print file in blocks and drops its line ends, so "AB", CR LF, "CD" comes out as "ABCD".
 */
#include "labels/arquivo_impressao.h"

#include <QFile>
#include <QFileInfo>

namespace korva::labels {

ConteudoArquivo lerArquivoImpressao(const QString& arquivo) {
    ConteudoArquivo c;
    const QFileInfo info(arquivo);
    // Tested before opening, so that a folder is reported as Acessar and not as Ler.
    if (info.isDir()) {
        c.falha = FalhaLeitura::Acessar;
        return c;
    }
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        c.falha = FalhaLeitura::Ler;
        return c;
    }
    char bloco[8192];
    for (;;) {
        const qint64 n = entrada.read(bloco, sizeof bloco);
        if (n < 0) {
            c.falha = FalhaLeitura::Ler;
            break;
        }
        if (n == 0)
            break;
        // Filtering byte by byte also handles a CR LF pair split between two blocks.
        for (qint64 i = 0; i < n; ++i)
            if (bloco[i] != '\r' && bloco[i] != '\n')
                c.linhasUnidas.append(bloco[i]);
    }
    return c;
}

} // namespace korva::labels
