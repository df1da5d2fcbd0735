#include "service_notify.h"

#include "log_output.h"

#include <QByteArray>
#include <QString>
#include <systemd/sd-daemon.h>

namespace {

void notify(const QByteArray& state) {
    if (qEnvironmentVariableIsEmpty("NOTIFY_SOCKET"))
        return;
    if (const int r = sd_notify(0, state.constData()); r < 0)
        qCWarning(logHost, "service manager not told %s: %s", state.left(state.indexOf('=')).constData(),
                  qUtf8Printable(QString::fromLocal8Bit(strerror(-r))));
}

} // namespace

ServiceNotifier::ServiceNotifier(ThreadSteps steps, QObject* parent)
    : QObject(parent), m_steps(std::move(steps)) {
    connect(&m_timer, &QTimer::timeout, this, &ServiceNotifier::look);
}

void ServiceNotifier::ready() {
    notify("READY=1");
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return;
    // Twice per interval, as the service manager asks.
    const qint64 ms = qMax<qint64>(1, qint64(usec / 2000));
    qCInfo(logHost, "service watchdog: %lld ms, kept by the reading thread's steps", qint64(usec / 1000));
    m_last = m_steps();
    m_timer.start(int(qMin<qint64>(ms, 24 * 3600 * 1000)));
}

void ServiceNotifier::status(const QString& text) {
    // One line, as the service manager shows it.
    notify("STATUS=" + text.simplified().toUtf8());
}

void ServiceNotifier::stopping() {
    m_timer.stop();
    notify("STOPPING=1");
}

void ServiceNotifier::look() {
    const auto now = m_steps();
    // A thread that has not moved since the last look, or none at all, gets
    // no ping: the service manager's interval then runs out.
    const bool moved = now && (!m_last || now->first != m_last->first || now->second != m_last->second);
    m_last = now;
    if (moved)
        notify("WATCHDOG=1");
    else
        qCDebug(logHost, "service watchdog: the reading thread %s", now ? "did not move" : "is not running");
}
