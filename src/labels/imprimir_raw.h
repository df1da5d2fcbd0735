#pragma once
#include <QString>

namespace korva::labels {

// A label text as one raw job: the first spooler queue whose name contains
// `parteNome` (without regard to case) becomes the current printer for the
// rest of the process; the job goes to the current printer, as the UTF-8
// bytes of the text with no line end added. Reports nothing: a missing or
// failing printer simply prints nothing.
void ImprimirRaw(const QString& parteNome, const QString& texto);

} // namespace korva::labels
