#pragma once
// The equipment's end of a serial line: a pseudo-terminal whose other end is
// reachable under a plant port name (a symlink such as DIR/COM4). The master
// stays open for the simulator's whole life, so the module can open and close
// its end as often as it likes.
#include <QByteArray>
#include <QString>

namespace korva::sim {

class PtyPeer {
public:
    PtyPeer() = default;
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // Creates the pty in raw mode and the symlink `linkPath` to its device
    // (an existing symlink is replaced). False with `erro` set on failure.
    // On a peer already open it replaces the device: the new pty takes the
    // name, then the old one hangs up (a device swapped under its name).
    bool abrir(const QString& linkPath, QString* erro);

    // The device is unplugged: the pty hangs up and its name goes away.
    void desligar();
    bool ligado() const { return m_master >= 0; }

    // True while some program holds the port's end open.
    bool portaAberta() const;

    // Writes without blocking; what the line cannot take is dropped, as a
    // device with nobody listening loses its output.
    void enviar(const QByteArray& dados);

    // Reads and returns whatever the module wrote to the device.
    QByteArray drenar();

    const QString& dispositivo() const { return m_dispositivo; }

private:
    void fechar();

    int m_master = -1;
    QString m_link;
    QString m_dispositivo;
};

// The cable commands of a simulator's standard input: "unplug" (the device
// hangs up and its name goes away) and "plug" (a new device under the name;
// when one is there, it replaces it). Prints "unplugged <link>" or "plugged
// <link> <device>". False for any other line.
bool comandoCabo(PtyPeer& porta, const QString& linkPath, const QString& linha);

} // namespace korva::sim
