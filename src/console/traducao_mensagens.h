#pragma once
// The production log's messages as the operator reads them. The log keeps
// them in Portuguese (other programs read it); the console shows their
// descriptions in the operator's language: "ERROR_0008: Peso abaixo do
// permitido" reads "ERROR_0008: Weight below the minimum" in English. The
// code stays as stored, and a part the catalogues do not know (a detail a
// later program appended) stays as it is.
#include <QString>

namespace TraducaoMensagens {

QString exibir(const QString& armazenada);

} // namespace TraducaoMensagens
