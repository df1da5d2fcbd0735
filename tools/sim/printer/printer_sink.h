#pragma once
// A raw network printer as label printers offer it on port 9100: a client
// connects, sends the printer code and closes its side; the printer keeps
// what arrived as one job and closes the connection. It answers the host
// status request (~HS) at once, with the three status lines of its current
// state, wherever the request falls in the stream; the request is not part of
// the stored job. For failure tests it can refuse every connection, accept
// and never read (a jammed printer), report a fault (paper out, ribbon out,
// head open, pause, receive buffer full, over temperature), take labels and
// never finish them, or ignore ~HS (a printer without status).
#include <QDir>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QTcpServer;

enum class PrinterMode {
    Store,
    Refuse,
    Stall,
    PaperOut,
    RibbonOut,
    HeadOpen,
    Pause,
    BufferFull,
    OverTemperature,
    Unfinished, // takes every label, prints none: labels remaining never goes back to 0
    Mute,       // stores jobs, never answers ~HS
};

// The mode named on the command line ("store", "paper-out", ...).
std::optional<PrinterMode> printerModeFromName(const QString& name);
QStringList printerModeNames();

class PrinterSink : public QObject {
    Q_OBJECT
public:
    PrinterSink(QDir jobDir, PrinterMode mode, QObject* parent = nullptr);
    ~PrinterSink() override;

    // Binds the address; port 0 picks a free one. False with `error` set on failure.
    bool start(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const { return m_port; }

    // Changes the state while running (connections already open included).
    // Refuse and Stall are fixed at start; false for them.
    bool setMode(PrinterMode mode);

    // The three host status lines (each STX ... ETX CR LF) for the state of
    // the printer with `formats` complete label formats received and not yet
    // printed and `partial` when a format has begun but not ended.
    QByteArray hostStatus(int formats, bool partial) const;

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
