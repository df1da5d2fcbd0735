#pragma once
// The database connection a label run's statements use, by name. The
// module's "Data_Base" (any case) is shared as it is: statements on it are
// serialised, and it carries the session's company. Any other name gets a
// session of its own, opened with the parameters of "Data_Base" (its
// connection string, or those of the host's handle it adopted).
#include "db/db.h"

#include <QString>

namespace korva::labels {

// Trimmed `nome`, or "data_base" when blank.
QString nomeConexaoEtiqueta(const QString& nome);

// The connection of that name, opened when it is not.
db::Connection& conexaoEtiqueta(const QString& nome);

// Connection string of an open libpq handle (keywords with values), for a
// second session to the same server and database as the host's.
QString parametrosDoHandle(pg_conn* handle);

} // namespace korva::labels
