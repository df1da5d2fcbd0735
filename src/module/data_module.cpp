#include "module/data_module.h"

#include "db/db.h"
#include "module/log.h"
#include "module/module_settings.h"

#include <QRegularExpression>

TDataModule_Library* DataModule_Library = nullptr;

using korva::db::Query;

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent), Database1(korva::db::connection(QString::fromLatin1(korva::db::kDataBase))) {
    setObjectName(QStringLiteral("DataModule_Library"));
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    korva::esquecerConexaoJanela();
    Database1.setAfterConnect({});
}

void TDataModule_Library::DataModuleCreate() {
    // The toolkit's own texts follow the first language from the start; a
    // missing Qt catalogue simply leaves them untranslated.
    siLangDispatcher_Main.SetActiveLanguage(korva::TLangDispatcher::Portugues);
    Database1.setAfterConnect(
        [this](korva::db::Connection& connection) { Database1AfterConnect(connection); });
    // No statement holds a thread (and the line) longer than this.
    bool ok = false;
    const int limite = korva::ModuleSettings::instance()
                           .value(QStringLiteral("database/tempo_limite_comando_ms"))
                           .toInt(&ok);
    Database1.setStatementTimeout(ok && limite >= 0 ? limite : 60000);
    qCDebug(logModule, "statement time limit %d ms", ok && limite >= 0 ? limite : 60000);
}

namespace {

double empresaPadrao(const korva::db::Connection& connection) {
    bool ok = false;
    const double empresa = connection.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    return ok ? empresa : 1.0;
}

} // namespace

void TDataModule_Library::Database1AfterConnect(korva::db::Connection& connection) {
    // PostgreSQL grants a role by membership, so enabling it needs no password
    // on the wire; the role name comes from the settings and must be a plain
    // identifier.
    const QString role = korva::ModuleSettings::instance().roleName().trimmed();
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(role).hasMatch())
        throw korva::db::DatabaseError(QStringLiteral("Nome de papel inválido nas configurações"));
    {
        Query q(connection);
        q.sql().add(QStringLiteral("SET ROLE ") + role.toLower());
        q.execSql();
    }
    {
        Query q(connection);
        q.sql().add(QStringLiteral("SELECT KORVA.SET_NLS_PARAMETERS()"));
        q.execSql();
    }
    {
        Query q(connection);
        q.sql().add(QStringLiteral("SELECT KORVA.PKG_KORVA_SET_EMPRESA(:empresa)"));
        q.setFloat(QStringLiteral("empresa"), empresaPadrao(connection));
        q.execSql();
    }
    qCInfo(logModule, "module session set up: role %s, company %g", qUtf8Printable(role.toLower()),
           empresaPadrao(connection));
}

void TDataModule_Library::SetEmpresa(double CodigoEmpresa) {
    Query q;
    q.sql().add(QStringLiteral("SELECT KORVA.PKG_KORVA_SET_EMPRESA(:empresa)"));
    q.setFloat(QStringLiteral("empresa"), CodigoEmpresa);
    q.execSql();
}

namespace korva {

namespace {
// The module session's string the window's was set up from (the window's
// thread alone reads and writes it).
QString g_origemJanela;
} // namespace

db::Connection& conexaoJanela() {
    db::Connection& janela = db::connection(QString::fromLatin1(kConexaoJanela));
    const db::Connection& modulo = db::connection(QString::fromLatin1(db::kDataBase));
    // The module's session may have been handed over or opened elsewhere
    // since (another host session, another database): the window follows it.
    // While the module has no session at all, the window keeps its own.
    const QString origem = modulo.sessionConnInfo();
    if (!janela.connInfo().isEmpty() && (origem.isEmpty() || origem == g_origemJanela))
        return janela;
    janela.close();
    g_origemJanela = origem;
    janela.setConnInfo(origem);
    janela.setParams(modulo.params());
    janela.setStatementTimeout(modulo.statementTimeout());
    janela.setAfterConnect([](db::Connection& c) {
        if (DataModule_Library)
            DataModule_Library->Database1AfterConnect(c);
    });
    return janela;
}

void esquecerConexaoJanela() {
    if (db::Connection* janela = db::findConnection(QString::fromLatin1(kConexaoJanela))) {
        janela->close();
        janela->setConnInfo(QString());
        janela->setAfterConnect({});
    }
    g_origemJanela.clear();
}

} // namespace korva
