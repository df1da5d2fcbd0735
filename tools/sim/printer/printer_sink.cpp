#include "printer_sink.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A QTcpServer that hands over raw descriptors: a job is read with plain
// reads, and a stalled connection is kept without anything reading it.
class RawServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;
    std::function<void(qintptr)> onDescriptor;

protected:
    void incomingConnection(qintptr fd) override { onDescriptor(fd); }
};

} // namespace

PrinterSink::PrinterSink(QDir jobDir, PrinterMode mode, QObject* parent)
    : QObject(parent), m_jobDir(std::move(jobDir)), m_mode(mode) {}

PrinterSink::~PrinterSink() {
    for (qintptr fd : m_stalledFds)
        ::close(int(fd));
    if (m_refusingFd >= 0)
        ::close(m_refusingFd);
}

bool PrinterSink::start(const QHostAddress& address, quint16 port, QString* error) {
    if (!m_jobDir.exists() && !m_jobDir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create job folder %1").arg(m_jobDir.path());
        return false;
    }
    if (m_mode == PrinterMode::Refuse) {
        // Bound but not listening: the port is ours and every connect gets a reset.
        m_refusingFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(address.toIPv4Address());
        socklen_t len = sizeof sa;
        if (m_refusingFd < 0 || ::bind(m_refusingFd, reinterpret_cast<sockaddr*>(&sa), len) != 0 ||
            ::getsockname(m_refusingFd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
            *error = QStringLiteral("cannot bind %1:%2").arg(address.toString()).arg(port);
            return false;
        }
        m_port = ntohs(sa.sin_port);
        return true;
    }
    auto* server = new RawServer(this);
    if (m_mode == PrinterMode::Stall)
        server->onDescriptor = [this](qintptr fd) { m_stalledFds.append(fd); };
    else
        server->onDescriptor = [this](qintptr fd) { receive(fd); };
    m_server = server;
    if (!m_server->listen(address, port)) {
        *error = m_server->errorString();
        return false;
    }
    m_port = m_server->serverPort();
    return true;
}

void PrinterSink::receive(qintptr fd) {
    ::fcntl(int(fd), F_SETFL, ::fcntl(int(fd), F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto job = std::make_shared<QByteArray>();
    connect(notifier, &QSocketNotifier::activated, this, [this, fd, notifier, job] {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(int(fd), buf, sizeof buf);
            if (n > 0) {
                job->append(buf, n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            // End of the job: the client closed its side (or dropped the connection).
            notifier->setEnabled(false);
            storeJob(*job);
            ::close(int(fd));
            notifier->deleteLater();
            return;
        }
    });
}

void PrinterSink::storeJob(const QByteArray& job) {
    const QString path = nextJobPath();
    // Written under a temporary name and renamed, so a reader never sees half a job.
    QFile file(path + QStringLiteral(".part"));
    if (file.open(QIODevice::WriteOnly) && file.write(job) == job.size() && file.flush()) {
        file.close();
        QFile::rename(file.fileName(), path);
    }
}

QString PrinterSink::nextJobPath() {
    ++m_jobCount;
    return m_jobDir.filePath(QStringLiteral("job-%1.prn").arg(m_jobCount, 4, 10, QLatin1Char('0')));
}
