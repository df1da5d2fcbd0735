#pragma once
#include <QByteArray>
#include <QString>

namespace korva::labels {

// A label text as one raw job: the first spooler queue whose name contains
// `parteNome` (without regard to case) becomes the current printer for the
// rest of the process; the job goes to the current printer, as the UTF-8
// bytes of the text with no line end added. With `exigeFila` (a "GENERIC"
// port, which promises a queue of that name) a spooler without such a queue
// prints nothing instead of using the current printer.
// True only when the spooler accepted and scheduled the whole job: no
// printer, a refused job or a failed write print nothing and return false.
bool ImprimirRaw(const QString& parteNome, const QString& texto, bool exigeFila = false);

// The bytes as one raw job on the queue of exactly that name; true when the
// spooler accepted and scheduled the whole job.
bool enviarTrabalhoRaw(const QString& fila, const QByteArray& dados);

} // namespace korva::labels
