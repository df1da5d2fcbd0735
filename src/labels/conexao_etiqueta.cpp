#include "labels/conexao_etiqueta.h"

#include <libpq-fe.h>

namespace korva::labels {

namespace {

// A libpq connection-string value: quoted, with \ and ' escaped.
QString valorConexao(const char* valor) {
    QString v = QString::fromUtf8(valor);
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QString nomeConexaoEtiqueta(const QString& nome) {
    const QString n = nome.trimmed();
    return n.isEmpty() ? QStringLiteral("data_base") : n;
}

QString parametrosDoHandle(pg_conn* handle) {
    if (!handle)
        return {};
    PQconninfoOption* opcoes = PQconninfo(handle);
    if (!opcoes)
        return {};
    QStringList partes;
    for (PQconninfoOption* o = opcoes; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        partes << QString::fromLatin1(o->keyword) + QLatin1Char('=') + valorConexao(o->val);
    }
    PQconninfoFree(opcoes);
    return partes.join(QLatin1Char(' '));
}

db::Connection& conexaoEtiqueta(const QString& nome) {
    db::Connection& conexao = db::connection(nomeConexaoEtiqueta(nome));
    if (conexao.isOpen())
        return conexao;
    db::Connection& principal = db::connection(QString::fromLatin1(db::kDataBase));
    if (&conexao == &principal)
        return conexao; // opens itself from its own parameters when it can
    QString parametros = principal.connInfo();
    if (parametros.isEmpty()) {
        std::lock_guard<std::recursive_mutex> g(principal.lock());
        parametros = parametrosDoHandle(principal.handle());
    }
    conexao.open(parametros);
    return conexao;
}

} // namespace korva::labels
