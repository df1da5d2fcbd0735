#include "db/connection.h"

#include "db/database_error.h"
#include "db/log.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <poll.h>

namespace korva::db {

void ResultDeleter::operator()(pg_result* r) const {
    PQclear(r);
}

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

QString connectionMessage(PGconn* c) {
    return c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
}

// Where a session runs, for the log: server, port, database and user (never
// the connection string, which may hold a password).
QString sessionPlace(PGconn* c) {
    const auto texto = [](const char* s) { return s ? QString::fromUtf8(s) : QString(); };
    return QStringLiteral("%1:%2/%3 as %4")
        .arg(texto(PQhost(c)), texto(PQport(c)), texto(PQdb(c)), texto(PQuser(c)));
}

// The start of a statement on one line, for the debug log.
QByteArray statementSummary(const QByteArray& text) {
    QByteArray s = text.simplified();
    if (s.size() > 160)
        s = s.left(157) + "...";
    return s;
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
    noteServerLocked();
}

PGconn* Connection::release() {
    Guard g(m_lock);
    if (!m_adopted)
        return nullptr;
    PGconn* h = m_handle;
    m_handle = nullptr;
    m_adopted = false;
    m_prepared.clear();
    m_vistas.clear();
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
    // A server that does not answer must not hold the caller forever; a
    // connect_timeout in the caller's string comes later and wins.
    const char* keys[] = {"connect_timeout", "dbname", "client_encoding", "options", nullptr};
    const char* values[] = {"10", info.constData(), "UTF8", "-c DateStyle=ISO", nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString msg = connectionMessage(c);
        PQfinish(c);
        qCWarning(logDb, "connection \"%s\" cannot open: %s", qUtf8Printable(m_name), qUtf8Printable(msg));
        throw DatabaseError(QStringLiteral("connection \"%1\" cannot open: %2").arg(m_name, msg),
                            QString::fromLatin1(DatabaseError::kConnectionFailure));
    }
    m_handle = c;
    m_adopted = false;
    qCInfo(logDb, "connection \"%s\": session open on %s (server process %d)", qUtf8Printable(m_name),
           qUtf8Printable(sessionPlace(c)), PQbackendPID(c));
    noteServerLocked();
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
    m_prepared.clear();
    m_vistas.clear();
    if (m_handle && !m_adopted)
        PQfinish(m_handle);
    m_handle = nullptr;
    m_adopted = false;
}

bool Connection::isOpen() const {
    Guard g(m_lock);
    return m_handle != nullptr;
}

int Connection::serverProcessId() const {
    Guard g(m_lock);
    return m_handle ? PQbackendPID(m_handle) : 0;
}

QString Connection::serverAddress() const {
    Guard g(m_lock);
    return m_serverAddress;
}

void Connection::noteServerLocked() {
    if (!m_handle || PQstatus(m_handle) != CONNECTION_OK)
        return;
    // With several hosts in the connection string this is the one libpq
    // settled on (the first that answered as asked).
    m_serverAddress = QString::fromUtf8(PQhost(m_handle)) + QLatin1Char(':') +
                      QString::fromUtf8(PQport(m_handle));
    QString info = connInfoOf(m_handle);
    std::lock_guard<std::mutex> g(m_sessionInfoLock);
    m_sessionInfo = std::move(info);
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

namespace {

// A value of a connection string, quoted as libpq reads it.
QString quotedConnValue(const char* value) {
    QString v = QString::fromUtf8(value);
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

QString connInfoOf(pg_conn* handle) {
    if (!handle)
        return {};
    PQconninfoOption* options = PQconninfo(handle);
    if (!options)
        return {};
    QStringList parts;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        // The layer's own additions are set again by every open.
        if (!o->val || !*o->val || std::strcmp(o->keyword, "client_encoding") == 0 ||
            std::strcmp(o->keyword, "options") == 0)
            continue;
        parts << QString::fromLatin1(o->keyword) + QLatin1Char('=') + quotedConnValue(o->val);
    }
    PQconninfoFree(options);
    return parts.join(QLatin1Char(' '));
}

QString Connection::sessionConnInfo() const {
    std::lock_guard<std::mutex> g(m_sessionInfoLock);
    return m_sessionInfo;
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

void Connection::setStatementTimeout(int milliseconds) {
    Guard g(m_lock);
    m_timeoutMs = milliseconds < 0 ? 0 : milliseconds;
}

int Connection::statementTimeout() const {
    Guard g(m_lock);
    return m_timeoutMs;
}

bool Connection::inTransaction() const {
    Guard g(m_lock);
    return m_transactionDepth > 0;
}

bool Connection::sessionGoneLocked() {
    if (m_broken || PQstatus(m_handle) != CONNECTION_OK)
        return true;
    // An idle session has nothing to say; when its socket is readable the
    // server has ended it (a restart, a terminated backend): reading tells.
    const int fd = PQsocket(m_handle);
    if (fd < 0)
        return true;
    // The server's goodbye (a FATAL message) can come a moment before the
    // close itself: once something arrived, wait briefly for the rest.
    bool arrived = false;
    for (int i = 0; i < 4; ++i) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, arrived ? 100 : 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        arrived = true;
        if (!PQconsumeInput(m_handle))
            return true;
        while (PGnotify* n = PQnotifies(m_handle))
            PQfreemem(n);
    }
    return PQstatus(m_handle) != CONNECTION_OK;
}

void Connection::reviveLocked() {
    qCWarning(logDb, "connection \"%s\": the database session was lost; opening a new one",
              qUtf8Printable(m_name));
    m_broken = false;
    m_prepared.clear(); // a new session has none of the old one's statements
    if (m_adopted) {
        // The host's handle stays the host's: reset it in place.
        PQreset(m_handle);
        if (PQstatus(m_handle) != CONNECTION_OK) {
            qCWarning(logDb, "connection \"%s\": no new session: %s", qUtf8Printable(m_name),
                      qUtf8Printable(connectionMessage(m_handle)));
            throw DatabaseError(QStringLiteral("connection \"%1\" was lost and cannot be reopened: %2")
                                    .arg(m_name, connectionMessage(m_handle)),
                                QString::fromLatin1(DatabaseError::kConnectionFailure));
        }
        qCInfo(logDb, "connection \"%s\": database back, new session on %s (server process %d)",
               qUtf8Printable(m_name), qUtf8Printable(sessionPlace(m_handle)), PQbackendPID(m_handle));
        noteServerLocked();
        if (m_afterConnect)
            m_afterConnect(*this);
        return;
    }
    if (m_connInfo.isEmpty())
        throw DatabaseError(QStringLiteral("connection \"%1\" was lost").arg(m_name),
                            QString::fromLatin1(DatabaseError::kConnectionFailure));
    openLocked(m_connInfo);
}

ResultPtr Connection::execute(const Statement& st) {
    Guard g(m_lock);
    if (!m_handle) {
        if (m_connInfo.isEmpty())
            throw DatabaseError(QStringLiteral("connection \"%1\" is not open").arg(m_name),
                                QString::fromLatin1(DatabaseError::kNotConnected));
        openLocked(m_connInfo);
    } else if (sessionGoneLocked()) {
        if (m_transactionDepth > 0)
            throw DatabaseError(QStringLiteral("connection \"%1\" was lost").arg(m_name),
                                QString::fromLatin1(DatabaseError::kConnectionFailure));
        reviveLocked();
    }
    if (!logDb().isDebugEnabled())
        return runLocked(st);
    QElapsedTimer tempo;
    tempo.start();
    ResultPtr r = runLocked(st);
    qCDebug(logDb, "%s: %lld ms [%s]", statementSummary(st.text).constData(), tempo.elapsed(),
            qUtf8Printable(m_name));
    return r;
}

namespace {

// A statement's parameter values as libpq takes them (null: no value).
struct Valores {
    explicit Valores(const Statement& st)
        : n(int(st.values.size())), values(std::size_t(n), nullptr), lengths(std::size_t(n), 0) {
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            if (!st.nulls[i]) {
                values[i] = st.values[i].constData();
                lengths[i] = int(st.values[i].size());
            }
        }
    }
    int n;
    std::vector<const char*> values;
    std::vector<int> lengths;
};

} // namespace

ResultPtr Connection::runLocked(const Statement& st) {
    const Valores v(st);
    const QByteArray nome = preparedNameLocked(st);
    const int enviado =
        nome.isEmpty()
            ? PQsendQueryParams(m_handle, st.text.constData(), v.n, st.types.data(),
                                v.values.data(), v.lengths.data(), st.formats.data(), 0)
            : PQsendQueryPrepared(m_handle, nome.constData(), v.n, v.values.data(),
                                  v.lengths.data(), st.formats.data(), 0);
    if (!enviado)
        throwSendFailureLocked();
    if (nome.isEmpty())
        return awaitResultLocked();
    try {
        return awaitResultLocked();
    } catch (const DatabaseError& e) {
        // The session lost the statement (a DISCARD or DEALLOCATE of the
        // host's) or a table under it changed its columns: it is prepared
        // afresh, and run again when no transaction was spoiled by the error.
        const QString estado = e.sqlState();
        if (estado != QLatin1String("26000") && estado != QLatin1String("0A000"))
            throw;
        if (estado == QLatin1String("26000")) {
            m_prepared.clear();
            // Lost again right after preparing it: the session is not ours
            // from one statement to the next (a pooler between us and the
            // server), so statements run unprepared from now on.
            if (m_preparedRetry && !m_preparedOff) {
                m_preparedOff = true;
                qCInfo(logDb, "connection \"%s\": the session does not keep prepared statements "
                       "(a pooler?); statements run unprepared from now on", qUtf8Printable(m_name));
            }
            qCDebug(logDb, "connection \"%s\": the session lost its prepared statements",
                    qUtf8Printable(m_name));
        } else {
            qCDebug(logDb, "connection \"%s\": a statement's tables changed; preparing it again",
                    qUtf8Printable(m_name));
            m_prepared.remove(preparedKey(st));
        }
        if (m_transactionDepth > 0 || PQtransactionStatus(m_handle) != PQTRANS_IDLE)
            throw;
        if (m_preparedRetry && !m_preparedOff)
            throw;
        m_preparedRetry = true;
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{m_preparedRetry};
        return runLocked(st);
    }
}

QByteArray Connection::preparedKey(const Statement& st) {
    QByteArray chave = st.text;
    chave.append('\0');
    chave.append(reinterpret_cast<const char*>(st.types.data()),
                 qsizetype(st.types.size() * sizeof(unsigned int)));
    return chave;
}

bool Connection::repetidaSemParametrosLocked(const Statement& st, const QByteArray& chave) {
    // Only what the server plans is worth keeping: BEGIN, COMMIT and other
    // commands cost as little to send whole.
    const QByteArray inicio = st.text.trimmed().left(7).toLower();
    static const char* const planejadas[] = {"select", "insert", "update", "delete", "with", "values"};
    bool planejada = false;
    for (const char* p : planejadas)
        planejada = planejada || inicio.startsWith(p);
    if (!planejada)
        return false;
    if (m_vistas.contains(chave))
        return true;
    if (m_vistas.size() >= kMaxVistas)
        m_vistas.clear();
    m_vistas.insert(chave);
    return false;
}

QByteArray Connection::preparedNameLocked(const Statement& st) {
    // A query is parsed and planned once per session instead of on every
    // box: one with parameters from its first run, one without (the clock,
    // the sequences, fixed lookups) from its second.
    // KORVA_DB_PREPARE=0 runs every statement unprepared (a pooler that
    // cannot keep a session's statements, or to compare).
    static const bool desligado = qEnvironmentVariable("KORVA_DB_PREPARE") == QLatin1String("0");
    if (m_preparedOff || desligado)
        return {};
    const QByteArray chave = preparedKey(st);
    const auto achado = m_prepared.constFind(chave);
    if (achado != m_prepared.constEnd())
        return achado.value();
    if (m_prepared.size() >= kMaxPrepared)
        return {};
    if (st.values.empty() && !repetidaSemParametrosLocked(st, chave))
        return {};
    const QByteArray nome = "korva_s" + QByteArray::number(++m_preparedCount);
    if (!PQsendPrepare(m_handle, nome.constData(), st.text.constData(), int(st.values.size()),
                       st.types.data()))
        throwSendFailureLocked();
    awaitResultLocked(); // a statement the server refuses fails here, as it would when run
    m_prepared.insert(chave, nome);
    return nome;
}

void Connection::throwSendFailureLocked() {
    const bool lost = PQstatus(m_handle) != CONNECTION_OK;
    throw DatabaseError(QStringLiteral("connection \"%1\": %2").arg(m_name, connectionMessage(m_handle)),
                        QString::fromLatin1(lost ? DatabaseError::kConnectionFailure
                                                 : DatabaseError::kUsage));
}

struct Connection::Espera {
    QDeadlineTimer prazo;
    QDeadlineTimer prazoCancelamento{QDeadlineTimer::Forever};
    bool cancelado = false;
};

Connection::Espera Connection::esperaNoLimiteLocked() const {
    return Espera{m_timeoutMs > 0 ? QDeadlineTimer(m_timeoutMs)
                                  : QDeadlineTimer(QDeadlineTimer::Forever)};
}

DatabaseError Connection::erroNoLimiteLocked(const DatabaseError& e, const Espera& espera) const {
    if (!espera.cancelado || e.sqlState() != QLatin1String("57014"))
        return e;
    return DatabaseError(QStringLiteral("connection \"%1\": statement time limit (%2 ms) exceeded")
                             .arg(m_name)
                             .arg(m_timeoutMs),
                         QStringLiteral("57014"));
}

void Connection::waitReadableLocked(Espera& espera) {
    const int fd = PQsocket(m_handle);
    while (PQisBusy(m_handle)) {
        const QDeadlineTimer& atual = espera.cancelado ? espera.prazoCancelamento : espera.prazo;
        if (atual.hasExpired()) {
            if (espera.cancelado) {
                // No answer even to the cancel: this session is of no more use.
                m_broken = true;
                qCWarning(logDb, "connection \"%s\": the server did not answer the cancel of a "
                          "statement over its time limit; the session is given up",
                          qUtf8Printable(m_name));
                // To the caller the session is lost: the next statement runs
                // on a new one.
                throw DatabaseError(
                    QStringLiteral("connection \"%1\": statement time limit exceeded; the server did not answer")
                        .arg(m_name),
                    QString::fromLatin1(DatabaseError::kConnectionFailure));
            }
            qCWarning(logDb, "connection \"%s\": statement time limit (%d ms) exceeded; cancelling it",
                      qUtf8Printable(m_name), m_timeoutMs);
            if (PGcancel* c = PQgetCancel(m_handle)) {
                char erro[256];
                PQcancel(c, erro, int(sizeof erro));
                PQfreeCancel(c);
            }
            espera.cancelado = true;
            espera.prazoCancelamento = QDeadlineTimer(5000);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        const qint64 resta = atual.remainingTime();
        const int r = ::poll(&p, 1, resta < 0 ? -1 : int(qMin<qint64>(resta, 1000)));
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0 && !PQconsumeInput(m_handle))
            break; // the session is gone: PQgetResult reports it
    }
}

ResultPtr Connection::awaitResultLocked() {
    // Waits for the whole result, at most the statement's time limit; then
    // the server is asked to cancel it and gets a little longer to answer.
    Espera espera = esperaNoLimiteLocked();
    waitReadableLocked(espera);

    // Every result of the statement is read, so the session is ready for the
    // next one; the last one (or the first error) is the answer.
    ResultPtr answer;
    ResultPtr failure;
    while (PGresult* raw = PQgetResult(m_handle)) {
        ResultPtr r(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
            answer = std::move(r);
        else if (!failure)
            failure = std::move(r);
        if (PQstatus(m_handle) != CONNECTION_OK)
            break;
    }
    if (!failure && answer && PQresultStatus(answer.get()) != PGRES_EMPTY_QUERY)
        return answer;
    if (!failure && answer)
        throw DatabaseError(QStringLiteral("empty statement"),
                            QString::fromLatin1(DatabaseError::kUsage));

    const bool lost = PQstatus(m_handle) != CONNECTION_OK;
    DatabaseError e = DatabaseError::fromResult(failure.get(), connectionMessage(m_handle));
    if (espera.cancelado && e.sqlState() == QLatin1String("57014"))
        throw erroNoLimiteLocked(e, espera);
    if (lost && !e.connectionLost())
        throw DatabaseError(
            QStringLiteral("connection \"%1\" was lost: %2").arg(m_name, e.message()),
            QString::fromLatin1(DatabaseError::kConnectionFailure), e.detail());
    throw e;
}

void Connection::runSimple(const char* sql) {
    Statement st;
    st.text = sql;
    execute(st);
}

void Connection::beginTransaction() {
    Guard g(m_lock);
    if (m_transactionDepth > 0)
        throw DatabaseError(QStringLiteral("connection \"%1\": a transaction is already open").arg(m_name),
                            QString::fromLatin1(DatabaseError::kUsage));
    // Inside a transaction the host keeps open, ours is a savepoint of it:
    // committing must not commit the host's work.
    const bool hostTransaction =
        m_handle && PQstatus(m_handle) == CONNECTION_OK && PQtransactionStatus(m_handle) == PQTRANS_INTRANS;
    runSimple(hostTransaction ? "SAVEPOINT korva_unidade" : "BEGIN");
    m_savepoint = hostTransaction;
    m_transactionDepth = 1;
}

void Connection::commitTransaction() {
    Guard g(m_lock);
    m_transactionDepth = 0;
    runSimple(m_savepoint ? "RELEASE SAVEPOINT korva_unidade" : "COMMIT");
}

void Connection::commitTransactionAfter(const std::vector<Statement>& last) {
    Guard g(m_lock);
    if (last.empty()) {
        commitTransaction();
        return;
    }
    if (m_transactionDepth == 0)
        throw DatabaseError(QStringLiteral("connection \"%1\": no transaction is open").arg(m_name),
                            QString::fromLatin1(DatabaseError::kUsage));
    if (!m_handle || sessionGoneLocked()) {
        m_transactionDepth = 0;
        throw DatabaseError(QStringLiteral("connection \"%1\" was lost").arg(m_name),
                            QString::fromLatin1(DatabaseError::kConnectionFailure));
    }

    // Each statement is its own step on the server (a lock one takes is
    // granted before the next one reads), the commit comes right after, and
    // one sync closes the lot; after a failure the server skips the rest.
    const QByteArray fim = m_savepoint ? "RELEASE SAVEPOINT korva_unidade" : "COMMIT";
    // A session that cannot take them all is given up, and the server ends
    // its transaction with it.
    bool enviado = PQenterPipelineMode(m_handle) != 0;
    for (const Statement& st : last) {
        const Valores v(st);
        enviado = enviado && PQsendQueryParams(m_handle, st.text.constData(), v.n, st.types.data(),
                                               v.values.data(), v.lengths.data(),
                                               st.formats.data(), 0);
    }
    enviado = enviado &&
              PQsendQueryParams(m_handle, fim.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
              PQpipelineSync(m_handle);
    if (!enviado) {
        m_broken = true;
        m_transactionDepth = 0;
        throwSendFailureLocked();
    }
    m_transactionDepth = 0;

    // Reads every step's result up to the sync; the first error explains.
    Espera espera = esperaNoLimiteLocked();
    ResultPtr failure;
    bool sincronizado = false;
    while (!sincronizado) {
        waitReadableLocked(espera);
        PGresult* raw = PQgetResult(m_handle);
        if (!raw) {
            if (PQstatus(m_handle) != CONNECTION_OK)
                break;
            continue; // between one step's results and the next
        }
        ResultPtr r(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_PIPELINE_SYNC)
            sincronizado = true;
        else if (status == PGRES_FATAL_ERROR && !failure)
            failure = std::move(r);
    }
    if (sincronizado)
        PQexitPipelineMode(m_handle);
    else
        m_broken = true;

    if (!failure && sincronizado)
        return;
    const DatabaseError e = failure
                                ? DatabaseError::fromResult(failure.get(), connectionMessage(m_handle))
                                : DatabaseError(QStringLiteral("connection \"%1\" was lost").arg(m_name),
                                                QString::fromLatin1(DatabaseError::kConnectionFailure));
    if (sincronizado && PQtransactionStatus(m_handle) != PQTRANS_IDLE) {
        m_transactionDepth = 1;
        rollbackTransaction();
    }
    throw erroNoLimiteLocked(e, espera);
}

void Connection::rollbackTransaction() {
    Guard g(m_lock);
    m_transactionDepth = 0;
    // A session that is gone rolled the transaction back by itself.
    if (!m_handle || PQstatus(m_handle) != CONNECTION_OK || m_broken)
        return;
    if (m_savepoint) {
        runSimple("ROLLBACK TO SAVEPOINT korva_unidade");
        runSimple("RELEASE SAVEPOINT korva_unidade");
    } else {
        runSimple("ROLLBACK");
    }
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection), m_lock(connection.lock()) {
    m_connection.beginTransaction();
    m_active = true;
}

Transaction::~Transaction() {
    if (!m_active)
        return;
    try {
        m_connection.rollbackTransaction();
    } catch (const std::exception& e) {
        // the session is gone; so is the transaction
        qCDebug(logDb, "rollback of an unfinished transaction failed: %s", e.what());
    }
}

void Transaction::commit() {
    finish(true);
}

void Transaction::commitAfter(const std::vector<Statement>& last) {
    finish(true, last);
}

void Transaction::rollback() {
    finish(false);
}

void Transaction::finish(bool keep, const std::vector<Statement>& last) {
    m_active = false;
    // The connection is let go whatever the outcome.
    struct Release {
        std::unique_lock<std::recursive_mutex>& lock;
        ~Release() { lock.unlock(); }
    } release{m_lock};
    if (keep)
        m_connection.commitTransactionAfter(last);
    else
        m_connection.rollbackTransaction();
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
