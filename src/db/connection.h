#pragma once
// A named database connection. It either adopts a handle the host already
// opened (and hands it back untouched on release) or opens its own session
// from a libpq connection string. All statements on it are serialised: one
// statement and its whole result at a time, whichever thread issues it.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pg_conn;
struct pg_result;

namespace korva::db {

class DatabaseError;

// Owns one libpq result and clears it.
struct ResultDeleter {
    void operator()(pg_result* r) const;
};
using ResultPtr = std::unique_ptr<pg_result, ResultDeleter>;

// One statement ready to send: text with $n placeholders and its bound values.
struct Statement {
    QByteArray text;
    std::vector<unsigned int> types; // type OIDs, 0 = let the server infer
    std::vector<QByteArray> values;  // text (or binary) forms
    std::vector<int> formats;        // 0 text, 1 binary
    std::vector<bool> nulls;
};

// A connection string with the options of the open session `handle` (its
// server list, user, database and settings), to open another like it; empty
// for none.
QString connInfoOf(pg_conn* handle);

class Connection {
public:
    // Called after the connection opened a session of its own (not after adopt).
    using AfterConnect = std::function<void(Connection&)>;

    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return m_name; }

    // Takes over the host's open handle. The host keeps ownership: `release`
    // gives it back and nothing here ever closes it. The after-connect handler
    // does not run, since no new session is opened. Any session of our own is
    // closed first.
    void adopt(pg_conn* handle);
    // Gives back the adopted handle (nullptr when none) without closing it.
    pg_conn* release();

    // Opens a session of our own and runs the after-connect handler; when the
    // handler throws, the session is closed again and the error propagates.
    void open(const QString& connInfo);
    // Opens with the stored connection string (setConnInfo).
    void open();
    // Closes a session of our own; an adopted handle is only let go.
    void close();
    bool isOpen() const;
    bool isAdopted() const;
    // The server process serving the session (0 when closed). No two live
    // sessions of one server share it.
    int serverProcessId() const;
    // "host:port" of the server the last session was opened on (adopted, or
    // opened again after a loss); kept while the connection is down, so the
    // server a failover moved it from can still be named. Empty before any.
    QString serverAddress() const;

    // When set, a statement on a closed connection opens it with this string.
    void setConnInfo(const QString& connInfo);
    QString connInfo() const;
    // A connection string that opens another session like this one: the
    // options of the last session opened or adopted (its server list, user
    // and settings), kept while the connection is down. Empty before any.
    // Never waits for a statement running on the connection.
    QString sessionConnInfo() const;

    // The replaceable parameter list, lines of the form NAME=value.
    void setParams(const QStringList& lines);
    QStringList params() const;
    // Value of NAME (matched without regard to case, surrounding blanks ignored);
    // a null QString when absent.
    QString param(const QString& name) const;

    void setAfterConnect(AfterConnect handler);

    // Runs one statement under the connection's lock and returns its result.
    // Errors (server, lost or missing connection, time limit) raise
    // DatabaseError.
    //
    // A session found gone before a statement is sent (the server restarted
    // or ended it while the connection was idle) is opened again first: a
    // handle of our own is reopened, an adopted one is reset on the host's
    // parameters, and in both cases the after-connect handler runs, since the
    // new session has none of the old one's settings. Inside a transaction a
    // lost session is never replaced: the statement fails.
    ResultPtr execute(const Statement& statement);

    // The longest one statement may take before it is cancelled and fails
    // (SQLSTATE 57014); 0 = no limit. 60000 until set.
    void setStatementTimeout(int milliseconds);
    int statementTimeout() const;

    // Transactions (see Transaction): BEGIN / COMMIT / ROLLBACK with the
    // reconnection above held off between them. Use Transaction instead.
    void beginTransaction();
    void commitTransaction();
    // Runs `last` and then commits, all sent at once: the server goes from
    // one to the next without waiting on this side, so a lock they take is
    // held for the server's time alone. When one fails, the transaction is
    // rolled back and its error raised.
    void commitTransactionAfter(const std::vector<Statement>& last);
    void rollbackTransaction();
    bool inTransaction() const;

    // The raw handle (nullptr when closed). Use only under lock() when other
    // threads may be issuing statements.
    pg_conn* handle() const;
    // The statement lock, recursive so an after-connect handler can run
    // queries. Hold it to keep several statements together.
    std::recursive_mutex& lock() const { return m_lock; }

private:
    void openLocked(const QString& connInfo);
    void closeLocked();
    // Replaces a session that is gone (see execute).
    void reviveLocked();
    bool sessionGoneLocked();
    ResultPtr runLocked(const Statement& statement);
    // The session's prepared statement for `statement` (prepared now when
    // new), or empty to run it unprepared.
    QByteArray preparedNameLocked(const Statement& statement);
    static QByteArray preparedKey(const Statement& statement);
    bool repetidaSemParametrosLocked(const Statement& statement, const QByteArray& chave);
    // Waits for the statement sent and reads all its results (see execute).
    ResultPtr awaitResultLocked();
    // Waits until a result can be read without blocking, within the
    // statement time limit (`espera` carries it over the results of a
    // pipeline); past it the server is asked to cancel.
    struct Espera;
    Espera esperaNoLimiteLocked() const;
    void waitReadableLocked(Espera& espera);
    // A cancel that the time limit caused, told as such; any other error as is.
    DatabaseError erroNoLimiteLocked(const DatabaseError& e, const Espera& espera) const;
    [[noreturn]] void throwSendFailureLocked();
    void runSimple(const char* sql);
    void noteServerLocked();

    const QString m_name;
    mutable std::recursive_mutex m_lock;
    pg_conn* m_handle = nullptr;
    bool m_adopted = false;
    QString m_serverAddress;
    // sessionConnInfo(), under a lock of its own: read while a statement
    // holds m_lock.
    mutable std::mutex m_sessionInfoLock;
    QString m_sessionInfo;
    QString m_connInfo;
    QStringList m_params;
    AfterConnect m_afterConnect;
    int m_timeoutMs = 60000;
    int m_transactionDepth = 0;
    bool m_savepoint = false; // the transaction is a savepoint of the host's
    // A statement was abandoned with its result still coming: the session
    // cannot carry another one and is replaced before the next.
    bool m_broken = false;
    // Statements prepared in the current session: text and parameter types
    // to the statement's name. Emptied whenever the session changes.
    static constexpr qsizetype kMaxPrepared = 500;
    QHash<QByteArray, QByteArray> m_prepared;
    quint64 m_preparedCount = 0;
    bool m_preparedRetry = false; // running a statement again after its loss
    bool m_preparedOff = false;   // the server keeps losing them: run unprepared
    // Queries without parameters run once so far in this session: the
    // second run prepares them (one built with its values in the text runs
    // once and is never kept).
    static constexpr qsizetype kMaxVistas = 2000;
    QSet<QByteArray> m_vistas;
};

// Statements of one thread as one unit. It holds the connection's lock from
// BEGIN to COMMIT or ROLLBACK (and lets it go right after them), so no other
// thread's statement can land inside it (they wait), and rolls back when it
// goes out of scope unfinished.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Runs `last` and commits in one exchange with the server (see
    // Connection::commitTransactionAfter); rolled back when one fails.
    void commitAfter(const std::vector<Statement>& last);
    void rollback();
    bool active() const { return m_active; }

private:
    void finish(bool keep, const std::vector<Statement>& last = {});

    Connection& m_connection;
    std::unique_lock<std::recursive_mutex> m_lock;
    bool m_active = false;
};

// The process-wide registry of named connections. A name (matched without
// regard to case) is created on first use and lives until the process ends.
Connection& connection(const QString& name);
// nullptr when no connection of that name was ever made.
Connection* findConnection(const QString& name);

// The module's own connection.
inline constexpr const char* kDataBase = "Data_Base";

} // namespace korva::db
