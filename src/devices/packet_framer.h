#pragma once
// Cuts the byte stream of a serial port into packets by a start text and a
// stop text, as the plant's barcode readers and scales frame their output.
//  - start and stop set: a packet runs from a start text to the next stop
//    text; bytes before a start text are dropped;
//  - only a start text: what arrived after a start text is one packet;
//  - only a stop text: everything up to each stop text is one packet;
//  - neither: every chunk received is a packet.
// `incluirTextos` decides whether the start and stop texts are part of the
// packet. Bytes map one to one to characters (Latin-1), so control
// characters such as STX/ETX frame as their codes.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>

namespace korva::devices {

class PacketFramer : public QObject {
    Q_OBJECT
public:
    explicit PacketFramer(QObject* parent = nullptr);

    // Attaches to a port (detaching from the previous one) and starts afresh.
    void setComPort(QSerialPort* porta);
    QSerialPort* comPort() const { return m_porta; }

    void setStartString(const QString& texto) { m_inicio = texto.toLatin1(); }
    QString startString() const { return QString::fromLatin1(m_inicio); }
    void setStopString(const QString& texto) { m_fim = texto.toLatin1(); }
    QString stopString() const { return QString::fromLatin1(m_fim); }
    void setIncludeStrings(bool incluir) { m_incluirTextos = incluir; }
    bool includeStrings() const { return m_incluirTextos; }

    // Drops what was received but not yet framed.
    void resetBuffer() { m_buffer.clear(); }

    // Feeds received bytes (what the port delivers; public for framing a
    // recorded stream).
    void receber(const QByteArray& dados);

signals:
    void packet(const QString& texto);

private:
    void lerPorta();

    QPointer<QSerialPort> m_porta;
    QMetaObject::Connection m_conexao;
    QByteArray m_inicio;
    QByteArray m_fim;
    bool m_incluirTextos = false;
    QByteArray m_buffer;
};

} // namespace korva::devices
