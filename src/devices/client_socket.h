#pragma once
// A TCP client that knows the host and port it is meant to reach, before and
// after connecting (the device routines report them in their warnings).
#include <QTcpSocket>

namespace korva::devices {

class ClientSocket : public QTcpSocket {
    Q_OBJECT
public:
    explicit ClientSocket(QObject* parent = nullptr) : QTcpSocket(parent) {}

    void setHost(const QString& host) { m_host = host; }
    const QString& host() const { return m_host; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }

    // Starts connecting to host:port (non-blocking).
    void open() { connectToHost(m_host, m_port); }
    bool active() const { return state() == ConnectedState; }

private:
    QString m_host;
    quint16 m_port = 0;
};

// Host and port a socket is meant to reach: the ClientSocket's own, otherwise
// the peer's.
QString hostSocket(const QTcpSocket& socket);
quint16 portaSocket(const QTcpSocket& socket);

} // namespace korva::devices
