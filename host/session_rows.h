#pragma once
#include <QStringList>
#include <libpq-fe.h>

// Leaves the module's session parameters as "*BDE*" rows of korva.korva_session
// in the host's database session (the module consumes them in DBSync).
// Returns an error text, empty on success.
QString leaveSessionRows(PGconn* conn, const QStringList& nameValueLines);
