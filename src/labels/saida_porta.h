#pragma once
// Bytes to a port that is neither "GENERIC" nor the current printer: a
// network label printer (tcp://), a device or file path, or a spooler queue
// named by the port. A port that names none of these is an Abrir failure.
#include "labels/designacao_porta.h"
#include "labels/resultado_saida.h"

#include <QByteArray>

namespace korva::labels {

ResultadoSaida escreverNaPorta(const DesignacaoPorta& destino, const QByteArray& dados);

} // namespace korva::labels
