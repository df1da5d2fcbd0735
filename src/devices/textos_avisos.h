#pragma once
// The warning texts of the device routines. Lines are joined with '\n', the
// line break of Qt's message boxes.
#include <QString>

namespace korva::devices {

QString textoPortaIndisponivel(const QString& porta);
QString textoSocketIndisponivel(const QString& host, quint16 porta);
QString textoFalhaAbrirSocket(const QString& host, quint16 porta, const QString& erro);
QString textoDispositivoDesconhecido();
QString textoBalancaNaoLocalizada();

} // namespace korva::devices
