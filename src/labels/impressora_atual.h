#pragma once
// The application's current printer: a spooler queue chosen for the whole
// process. ImprimirRaw changes it; until then it is the spooler's default.
// Shared by all label threads.
#include <QString>

namespace korva::labels {

QString impressoraAtual();
void definirImpressoraAtual(const QString& nomeFila);

} // namespace korva::labels
