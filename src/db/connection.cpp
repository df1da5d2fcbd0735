#include "db/connection.h"

#include "db/database_error.h"

#include <QHash>
#include <libpq-fe.h>

namespace korva::db {

void ResultDeleter::operator()(pg_result* r) const {
    PQclear(r);
}

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

QString connectionMessage(PGconn* c) {
    return c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
}

} // namespace

Connection::Connection(QString name) : m_name(std::move(name)) {}

Connection::~Connection() {
    Guard g(m_lock);
    closeLocked();
}

void Connection::adopt(PGconn* handle) {
    Guard g(m_lock);
    closeLocked();
    m_handle = handle;
    m_adopted = handle != nullptr;
}

PGconn* Connection::release() {
    Guard g(m_lock);
    if (!m_adopted)
        return nullptr;
    PGconn* h = m_handle;
    m_handle = nullptr;
    m_adopted = false;
    return h;
}

void Connection::open(const QString& connInfo) {
    Guard g(m_lock);
    m_connInfo = connInfo;
    openLocked(connInfo);
}

void Connection::open() {
    Guard g(m_lock);
    openLocked(m_connInfo);
}

void Connection::openLocked(const QString& connInfo) {
    closeLocked();
    if (connInfo.isEmpty())
        throw DatabaseError(
            QStringLiteral("connection \"%1\" has no connection string to open").arg(m_name),
            QString::fromLatin1(DatabaseError::kNotConnected));
    // The layer reads and writes UTF-8 and ISO dates; the caller's string may
    // name anything else, so these come after it and win.
    const QByteArray info = connInfo.toUtf8();
    const char* keys[] = {"dbname", "client_encoding", "options", nullptr};
    const char* values[] = {info.constData(), "UTF8", "-c DateStyle=ISO", nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString msg = connectionMessage(c);
        PQfinish(c);
        throw DatabaseError(QStringLiteral("connection \"%1\" cannot open: %2").arg(m_name, msg),
                            QString::fromLatin1(DatabaseError::kConnectionFailure));
    }
    m_handle = c;
    m_adopted = false;
    if (m_afterConnect) {
        try {
            m_afterConnect(*this);
        } catch (...) {
            closeLocked();
            throw;
        }
    }
}

void Connection::close() {
    Guard g(m_lock);
    closeLocked();
}

void Connection::closeLocked() {
    if (m_handle && !m_adopted)
        PQfinish(m_handle);
    m_handle = nullptr;
    m_adopted = false;
}

bool Connection::isOpen() const {
    Guard g(m_lock);
    return m_handle != nullptr;
}

bool Connection::isAdopted() const {
    Guard g(m_lock);
    return m_adopted;
}

void Connection::setConnInfo(const QString& connInfo) {
    Guard g(m_lock);
    m_connInfo = connInfo;
}

QString Connection::connInfo() const {
    Guard g(m_lock);
    return m_connInfo;
}

void Connection::setParams(const QStringList& lines) {
    Guard g(m_lock);
    m_params = lines;
}

QStringList Connection::params() const {
    Guard g(m_lock);
    return m_params;
}

QString Connection::param(const QString& name) const {
    Guard g(m_lock);
    const QString wanted = name.trimmed();
    for (const QString& line : m_params) {
        const auto eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Connection::setAfterConnect(AfterConnect handler) {
    Guard g(m_lock);
    m_afterConnect = std::move(handler);
}

PGconn* Connection::handle() const {
    Guard g(m_lock);
    return m_handle;
}

ResultPtr Connection::execute(const Statement& st) {
    Guard g(m_lock);
    if (!m_handle) {
        if (m_connInfo.isEmpty())
            throw DatabaseError(QStringLiteral("connection \"%1\" is not open").arg(m_name),
                                QString::fromLatin1(DatabaseError::kNotConnected));
        openLocked(m_connInfo);
    }
    if (PQstatus(m_handle) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("connection \"%1\" was lost").arg(m_name),
                            QString::fromLatin1(DatabaseError::kConnectionFailure));

    const int n = int(st.values.size());
    std::vector<const char*> values(std::size_t(n), nullptr);
    std::vector<int> lengths(std::size_t(n), 0);
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        if (!st.nulls[i]) {
            values[i] = st.values[i].constData();
            lengths[i] = int(st.values[i].size());
        }
    }
    ResultPtr r(PQexecParams(m_handle, st.text.constData(), n, st.types.data(), values.data(),
                             lengths.data(), st.formats.data(), 0));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    if (status == PGRES_EMPTY_QUERY)
        throw DatabaseError(QStringLiteral("empty statement"),
                            QString::fromLatin1(DatabaseError::kUsage));

    const bool lost = PQstatus(m_handle) != CONNECTION_OK;
    DatabaseError e = DatabaseError::fromResult(r.get(), connectionMessage(m_handle));
    if (lost && !e.connectionLost())
        throw DatabaseError(
            QStringLiteral("connection \"%1\" was lost: %2").arg(m_name, e.message()),
            QString::fromLatin1(DatabaseError::kConnectionFailure), e.detail());
    throw e;
}

namespace {

struct Registry {
    std::mutex lock;
    QHash<QString, std::shared_ptr<Connection>> byName; // upper-case name
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

Connection& connection(const QString& name) {
    Registry& r = registry();
    std::lock_guard g(r.lock);
    auto& slot = r.byName[name.toUpper()];
    if (!slot)
        slot = std::make_shared<Connection>(name);
    return *slot;
}

Connection* findConnection(const QString& name) {
    Registry& r = registry();
    std::lock_guard g(r.lock);
    auto it = r.byName.find(name.toUpper());
    return it == r.byName.end() ? nullptr : it.value().get();
}

} // namespace korva::db
