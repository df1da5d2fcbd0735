#pragma once
// Keeps a serial port of the line open for as long as the line runs. A port
// whose device goes away (a USB adapter unplugged, a read error, the device
// behind its name replaced by another) is closed at once, reported once, and
// opened again as soon as a device is back under its name; a port that could
// not be opened at the start is waited for the same way.
//
// The device is looked at once a second (the name's device and the open one
// are the same, and the open one has not hung up); a read error is seen at
// once. Runs on the thread of the port (the user-interface thread).
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>
#include <functional>

namespace korva::devices {

class VigiaPortaSerial : public QObject {
    Q_OBJECT
public:
    // Configures and opens the port; true when it is open.
    using Abrir = std::function<bool()>;

    // `nome`: the plant port name (COM3), resolved through the port map.
    VigiaPortaSerial(QSerialPort* porta, const QString& nome, Abrir abrir,
                     QObject* parent = nullptr);

    // Starts watching: an open port is watched, a closed one is waited for
    // (no report: whoever failed to open it told the operator already).
    void iniciar();
    // Stops watching (the line stops and closes its ports itself).
    void parar();

    bool disponivel() const { return m_disponivel; }
    const QString& nome() const { return m_nome; }

    // Between two looks at the device, ms.
    static constexpr int kIntervaloMs = 1000;

signals:
    // The port went away (once per outage); `motivo` says how, for the log.
    void perdida(const QString& motivo);
    // The port is open again.
    void recuperada();

private:
    void verificar();
    void aoErro(QSerialPort::SerialPortError erro);
    void perder(const QString& motivo);
    void tentarAbrir();
    void lembrarDispositivo();
    // Why the open port is no longer the device of its name; empty while it is.
    QString motivoPerda() const;

    QPointer<QSerialPort> m_porta;
    QString m_nome;
    Abrir m_abrir;
    QTimer m_relogio;
    bool m_ativo = false;
    bool m_disponivel = false;
    quint64 m_dispositivo = 0; // st_rdev of the device opened
};

// Opens `porta` again under `nome` once the device can be opened: with the
// settings it already has when it was open under that name before, else
// through `configurar` (the station's configuration routine). True when open.
bool reabrirPortaSerial(QSerialPort* porta, const QString& nome,
                        const std::function<bool()>& configurar);

} // namespace korva::devices
