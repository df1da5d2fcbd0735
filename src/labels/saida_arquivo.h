#pragma once
// A port that is a device or a file path (a printer device node, a FIFO, a
// shared printer mounted as a file, or an ordinary file): created or
// truncated, written, closed.
//
// A device that does not take the data (a USB printer out of paper, a FIFO
// nobody reads) does not hold the label run: opening and writing are bounded
// by the printer time limit (tempoLimiteImpressoraRede) and end when the
// print is asked to stop (ParadaImpressao). Such a failure carries the
// operator text of its cause, and nothing is written after it: a FIFO gets a
// label whole or not at all, and a serial line's unsent output is discarded,
// so a label the line gave up on never comes out late.
#include "labels/resultado_saida.h"

#include <QByteArray>
#include <QString>

namespace korva::labels {

ResultadoSaida escreverArquivoPorta(const QString& caminho, const QByteArray& dados);

} // namespace korva::labels
