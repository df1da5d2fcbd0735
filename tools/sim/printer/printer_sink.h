#pragma once
// A raw network printer as label printers offer it on port 9100: a client
// connects, sends the printer code and closes its side; the printer keeps
// what arrived as one job and closes the connection. For failure tests it can
// refuse every connection or accept and never read (a jammed printer).
#include <QDir>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;

enum class PrinterMode { Store, Refuse, Stall };

class PrinterSink : public QObject {
    Q_OBJECT
public:
    PrinterSink(QDir jobDir, PrinterMode mode, QObject* parent = nullptr);
    ~PrinterSink() override;

    // Binds the address; port 0 picks a free one. False with `error` set on failure.
    bool start(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const { return m_port; }

private:
    void receive(qintptr fd);
    // Stores the job before the connection closes: once the client sees the
    // close, the job file is there.
    void storeJob(const QByteArray& job);
    QString nextJobPath();

    QDir m_jobDir;
    PrinterMode m_mode;
    quint16 m_port = 0;
    int m_jobCount = 0;
    QTcpServer* m_server = nullptr;
    int m_refusingFd = -1;       // bound, never listening: connects are refused
    QList<qintptr> m_stalledFds; // accepted, never read, never closed
};
