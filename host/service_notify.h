#pragma once
// What a headless station tells the service manager (systemd's notify
// protocol, Type=notify): READY=1 once the line runs, STATUS= with the
// line's status text at every change, STOPPING=1 when it is asked to stop,
// and WATCHDOG=1 every half watchdog interval (WATCHDOG_USEC) as long as the
// reading thread moves on: its step count grew since the last look. A
// reading thread stuck in one step longer than the interval sends nothing,
// and the service manager restarts the line. Outside a service
// (no NOTIFY_SOCKET) nothing is sent.
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class ServiceNotifier : public QObject {
public:
    // The running reading thread (any identity) and its step count;
    // nullopt while no reading thread runs.
    using ThreadSteps = std::function<std::optional<std::pair<const void*, quint64>>()>;

    explicit ServiceNotifier(ThreadSteps steps, QObject* parent = nullptr);

    void ready();
    void status(const QString& text);
    void stopping();

private:
    void look();

    ThreadSteps m_steps;
    QTimer m_timer;
    std::optional<std::pair<const void*, quint64>> m_last;
};
