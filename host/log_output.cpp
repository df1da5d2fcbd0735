#include "log_output.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(logHost, "korva.host", QtInfoMsg)

namespace {

bool g_journal = false;

// systemd sets JOURNAL_STREAM to "device:inode" of the stream it connected;
// standard error may have been redirected since (a shell in between).
bool stderrIsJournal() {
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const qsizetype colon = stream.indexOf(':');
    if (colon <= 0)
        return false;
    bool okDev = false;
    bool okIno = false;
    const qulonglong dev = stream.left(colon).toULongLong(&okDev);
    const qulonglong ino = stream.mid(colon + 1).toULongLong(&okIno);
    struct stat st {};
    return okDev && okIno && ::fstat(STDERR_FILENO, &st) == 0 && qulonglong(st.st_dev) == dev &&
           qulonglong(st.st_ino) == ino;
}

char syslogPriority(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return '7';
    case QtInfoMsg:
        return '6';
    case QtWarningMsg:
        return '4';
    case QtCriticalMsg:
        return '3';
    case QtFatalMsg:
        return '2';
    }
    return '6';
}

// The offscreen platform says this of every window with a size limit; a
// headless station has no window manager to tell, so it means nothing there.
bool offscreenNoise(const QString& message) {
    return message == QLatin1String("This plugin does not support propagateSizeHints()");
}

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (offscreenNoise(message))
        return;
    QByteArray prefix;
    if (g_journal)
        prefix = QByteArray("<") + syslogPriority(type) + '>';
    if (context.category && std::strcmp(context.category, "default") != 0)
        prefix += QByteArray(context.category) + ": ";
    // One journal entry per line: a message of several lines keeps its
    // priority and category on each.
    QByteArray out;
    for (const QByteArray& line : message.toUtf8().split('\n'))
        out += prefix + line + '\n';
    qsizetype written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(STDERR_FILENO, out.constData() + written, size_t(out.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
}

} // namespace

void installLogOutput() {
    g_journal = stderrIsJournal();
    qInstallMessageHandler(writeMessage);
}
