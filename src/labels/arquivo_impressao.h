#pragma once
// Reading a print file as the printer ports expect it: its lines joined into
// one, line ends (CR LF, LF or CR) removed.
#include <QByteArray>
#include <QString>

namespace korva::labels {

enum class FalhaLeitura {
    Nenhuma,
    Acessar, // the name is not a file that can be opened as text (a folder, ...)
    Ler,     // opening or reading failed; the content read so far is kept
};

struct ConteudoArquivo {
    QByteArray linhasUnidas; // the file's bytes without line ends
    FalhaLeitura falha = FalhaLeitura::Nenhuma;
};

ConteudoArquivo lerArquivoImpressao(const QString& arquivo);

} // namespace korva::labels
