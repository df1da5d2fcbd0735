/*
 * Runs a private PostgreSQL cluster by handing each lifecycle step to scripts/pg and talking SQL
 * to it through libpq. The port is chosen at construction, and the folder and port go to the
 * script through its environment, so several clusters can exist side by side. One of the two
 * create calls has to come before any other step or statement. Failures of the script, a
 * connection or a statement are raised as std::runtime_error; only the destructor swallows them.
 */
#include "support/cluster_proprio.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <libpq-fe.h>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace korva::test {
namespace {

// A loopback port nothing listens on now (the kernel's pick).
quint16 portaLivre() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0; getsockname then tells which one was given. The port is
    // not reserved once the socket closes, so another process could still take it.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    quint16 porta = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    if (porta == 0)
        throw std::runtime_error("no free loopback port");
    return porta;
}

PGconn* conectar(const std::string& conninfo) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection and must be copied before PQfinish, which a failed
        // connection needs too. On success the caller has to finish it.
        const std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect (" + conninfo + "): " + msg);
    }
    return c;
}

} // namespace

ClusterProprio::ClusterProprio() : m_porta(portaLivre()) {
    // The cluster's own user must be able to enter the folder.
    QFile::setPermissions(m_pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
}

ClusterProprio::~ClusterProprio() {
    // Comes first because a process held by SIGSTOP does not handle an ordinary stop signal until
    // it is continued. The folder is a member, so it is removed only after this body has stopped
    // the server.
    retomarRecepcao();
    if (!m_criado)
        return;
    try {
        pg({QStringLiteral("crash")});
    } catch (...) {
        // removed below anyway
    }
}

void ClusterProprio::pg(const QStringList& argumentos) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_PG_DIR"), m_pasta.filePath(QStringLiteral("pg")));
    env.insert(QStringLiteral("KORVA_PG_PORT"), QString::number(m_porta));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KORVA_SOURCE_DIR "/scripts/pg"), argumentos);
    // A timeout after three minutes, a crash and a non-zero code all end in the same error, with
    // the script's merged output as its text.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("scripts/pg " + argumentos.join(QLatin1Char(' ')).toStdString() +
                                 " failed: " + p.readAll().toStdString());
}

void ClusterProprio::criarComDemo(const std::string& banco) {
    // Set before the script runs, so that a cluster left half made by a failure is still stopped
    // by the destructor.
    m_criado = true;
    pg({QStringLiteral("ensure-db"), QString::fromStdString(banco)});
}

void ClusterProprio::criarStandbyDe(const ClusterProprio& primario) {
    m_criado = true;
    pg({QStringLiteral("standby"), QString::number(primario.porta())});
}

void ClusterProprio::iniciar() { pg({QStringLiteral("start")}); }
void ClusterProprio::parar() { pg({QStringLiteral("stop")}); }
void ClusterProprio::derrubar() { pg({QStringLiteral("crash")}); }
void ClusterProprio::promover() { pg({QStringLiteral("promote")}); }

void ClusterProprio::suspenderRecepcao() {
    // max() gives one row even without a receiver, and coalesce turns its NULL into 0. Zero must
    // be refused before kill(), which would take it as the test's whole process group.
    m_receptor = std::stol(scalar("postgres", "SELECT coalesce(max(pid), 0) FROM pg_stat_wal_receiver"));
    if (m_receptor <= 0 || ::kill(pid_t(m_receptor), SIGSTOP) != 0)
        throw std::runtime_error("no WAL receiver to hold still");
}

void ClusterProprio::retomarRecepcao() {
    if (m_receptor > 0)
        ::kill(pid_t(m_receptor), SIGCONT);
    // Forgotten after the signal, so a second call, such as the destructor's, does nothing and
    // cannot reach a process that later got the same pid.
    m_receptor = 0;
}

std::string ClusterProprio::servidor() const {
    return "host=127.0.0.1 port=" + std::to_string(m_porta) + " user=postgres";
}

std::string ClusterProprio::connInfo(const std::string& banco) const {
    return servidor() + " dbname=" + banco;
}

void ClusterProprio::exec(const std::string& banco, const std::string& sql) const {
    PGconn* c = conectar(connInfo(banco));
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    // Status and message are copied and both handles freed before the throw, so a failed statement
    // leaks nothing.
    const std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + msg);
}

std::string ClusterProprio::scalar(const std::string& banco, const std::string& sql) const {
    PGconn* c = conectar(connInfo(banco));
    PGresult* r = PQexec(c, sql.c_str());
    std::string out;
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    const std::string msg = PQresultErrorMessage(r);
    // No rows and a NULL both return an empty string. A statement that yields no result set, such
    // as an UPDATE without RETURNING, raises an error here although exec accepts it.
    if (ok && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        out = PQgetvalue(r, 0, 0);
    PQclear(r);
    PQfinish(c);
    if (!ok)
        throw std::runtime_error(sql + ": " + msg);
    return out;
}

} // namespace korva::test
