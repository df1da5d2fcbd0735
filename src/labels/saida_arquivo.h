#pragma once
// A port that is a device or a file path (a printer device node, a shared
// printer mounted as a file, or an ordinary file): created or truncated,
// written, closed.
#include "labels/resultado_saida.h"

#include <QByteArray>
#include <QString>

namespace korva::labels {

ResultadoSaida escreverArquivoPorta(const QString& caminho, const QByteArray& dados);

} // namespace korva::labels
