#pragma once
// Bytes to a port that is neither "GENERIC" nor the current printer: a
// network label printer (tcp://) or a device or file path.
#include "labels/designacao_porta.h"
#include "labels/resultado_saida.h"

#include <QByteArray>

namespace korva::labels {

ResultadoSaida escreverNaPorta(const QString& porta, const DesignacaoPorta& destino,
                               const QByteArray& dados);

} // namespace korva::labels
