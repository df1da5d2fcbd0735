#include "printer_sink.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTextStream>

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

struct ModeName {
    PrinterMode mode;
    const char* name;
};

constexpr ModeName kModeNames[] = {
    {PrinterMode::Store, "store"},
    {PrinterMode::Refuse, "refuse"},
    {PrinterMode::Stall, "stall"},
    {PrinterMode::PaperOut, "paper-out"},
    {PrinterMode::RibbonOut, "ribbon-out"},
    {PrinterMode::HeadOpen, "head-open"},
    {PrinterMode::Pause, "pause"},
    {PrinterMode::BufferFull, "buffer-full"},
    {PrinterMode::OverTemperature, "over-temperature"},
    {PrinterMode::Unfinished, "unfinished"},
    {PrinterMode::Mute, "mute"},
};

// One connection's stream: the label bytes kept so far and a tail that may
// be the start of a status request split across reads.
struct Connection {
    QByteArray job;
    QByteArray tail;
};

const QByteArray kStatusRequest = QByteArrayLiteral("~HS");

int countCommand(const QByteArray& upper, const char* command) {
    return int(upper.count(command));
}

QByteArray field(int value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray statusLine(const QByteArray& fields) {
    return '\x02' + fields + QByteArrayLiteral("\x03\r\n");
}

} // namespace

std::optional<PrinterMode> printerModeFromName(const QString& name) {
    for (const ModeName& m : kModeNames)
        if (name == QLatin1String(m.name))
            return m.mode;
    return std::nullopt;
}

QStringList printerModeNames() {
    QStringList names;
    for (const ModeName& m : kModeNames)
        names << QLatin1String(m.name);
    return names;
}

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

bool PrinterSink::setMode(PrinterMode mode) {
    const auto fixed = [](PrinterMode m) {
        return m == PrinterMode::Refuse || m == PrinterMode::Stall;
    };
    if (fixed(mode) || fixed(m_mode))
        return false;
    m_mode = mode;
    return true;
}

QByteArray PrinterSink::hostStatus(int formats, bool partial) const {
    const auto flag = [this](PrinterMode m) { return m_mode == m ? '1' : '0'; };
    // Formats wait in the receive buffer (and count as labels remaining)
    // while the printer cannot print them.
    const bool printing = m_mode == PrinterMode::Store || m_mode == PrinterMode::Mute;
    const int waiting = printing ? 0 : formats;
    // 1: interface settings, paper out, pause, label length, formats in the
    // receive buffer, buffer full, diagnostic mode, partial format, unused,
    // corrupt RAM, under temperature, over temperature.
    QByteArray line1 = "030,";
    line1 += flag(PrinterMode::PaperOut);
    line1 += ',';
    line1 += flag(PrinterMode::Pause);
    line1 += ",0609," + field(waiting + (partial ? 1 : 0), 3) + ',';
    line1 += flag(PrinterMode::BufferFull);
    line1 += ",0,";
    line1 += partial ? '1' : '0';
    line1 += ",000,0,0,";
    line1 += flag(PrinterMode::OverTemperature);
    // 2: function settings, unused, head up, ribbon out, thermal transfer,
    // print mode, print width mode, label waiting, labels remaining, format
    // while printing, graphics stored.
    QByteArray line2 = "001,0,";
    line2 += flag(PrinterMode::HeadOpen);
    line2 += ',';
    line2 += flag(PrinterMode::RibbonOut);
    line2 += ",1,2,6,0," + field(waiting, 8) + ",1,000";
    // 3: password, static RAM installed.
    return statusLine(line1) + statusLine(line2) + statusLine("1234,0");
}

void PrinterSink::receive(qintptr fd) {
    ::fcntl(int(fd), F_SETFL, ::fcntl(int(fd), F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto conn = std::make_shared<Connection>();
    const auto answer = [this, fd, conn] {
        const QByteArray upper = conn->job.toUpper();
        const int begun = countCommand(upper, "^XA");
        const int ended = countCommand(upper, "^XZ");
        const QByteArray status = hostStatus(ended, begun > ended);
        // A few hundred bytes on a fresh socket buffer: written whole.
        if (::send(int(fd), status.constData(), std::size_t(status.size()), MSG_NOSIGNAL) < 0)
            return;
    };
    connect(notifier, &QSocketNotifier::activated, this, [this, fd, notifier, conn, answer] {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(int(fd), buf, sizeof buf);
            if (n > 0) {
                // Status requests are answered as they arrive and kept out of the job.
                QByteArray data = conn->tail + QByteArray(buf, n);
                for (;;) {
                    const qsizetype i = data.toUpper().indexOf(kStatusRequest);
                    if (i < 0)
                        break;
                    conn->job += data.left(i);
                    data.remove(0, i + kStatusRequest.size());
                    if (m_mode != PrinterMode::Mute)
                        answer();
                    else
                        QTextStream(stdout) << "~HS ignored" << Qt::endl;
                }
                const qsizetype keep = qMin<qsizetype>(data.size(), kStatusRequest.size() - 1);
                conn->job += data.left(data.size() - keep);
                conn->tail = data.right(keep);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            // End of the job: the client closed its side (or dropped the connection).
            notifier->setEnabled(false);
            conn->job += conn->tail;
            // A connection that only asked for status is no job.
            if (!conn->job.trimmed().isEmpty())
                storeJob(conn->job);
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
