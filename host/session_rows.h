#pragma once
#include "host_options.h"

#include <QStringList>
#include <libpq-fe.h>

// Leaves the module's session parameters as "*BDE*" rows of korva.korva_session
// in the host's database session (the module consumes them in DBSync).
// Returns an error text, empty on success.
QString leaveSessionRows(PGconn* conn, const QStringList& nameValueLines);

// What the ERP leaves for the module: language, company and the connection's
// settings (never its password), then the host's further parameters.
QStringList sessionParameters(PGconn* conn, const HostOptions& options);

// Prepares the host's session as the ERP does before any module sees it (the
// module's own after-connect sequence never runs on an adopted handle): the
// national-language settings, the session's company, and the session rows.
// Returns an error text, empty on success.
QString prepareErpSession(PGconn* conn, const HostOptions& options);
