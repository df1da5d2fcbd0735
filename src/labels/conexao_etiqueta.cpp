/*
 * Finds the connection for a label run by name and, when it is closed, opens it with the
 * parameters of the main one.
 */
#include "labels/conexao_etiqueta.h"

#include <libpq-fe.h>

namespace korva::labels {

QString nomeConexaoEtiqueta(const QString& nome) {
    const QString n = nome.trimmed();
    return n.isEmpty() ? QStringLiteral("data_base") : n;
}

QString parametrosDoHandle(pg_conn* handle) { return db::connInfoOf(handle); }

db::Connection& conexaoEtiqueta(const QString& nome) {
    db::Connection& conexao = db::connection(nomeConexaoEtiqueta(nome));
    if (conexao.isOpen())
        return conexao;
    db::Connection& principal = db::connection(QString::fromLatin1(db::kDataBase));
    if (&conexao == &principal)
        return conexao; // opens itself from its own parameters when it can
    QString parametros = principal.connInfo();
    // The main connection may hold only an adopted handle and no text of its own. The handle is
    // then read under that connection's lock, because other threads share it.
    if (parametros.isEmpty()) {
        std::lock_guard<std::recursive_mutex> g(principal.lock());
        parametros = parametrosDoHandle(principal.handle());
    }
    conexao.open(parametros);
    return conexao;
}

} // namespace korva::labels
