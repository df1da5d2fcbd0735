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
    bool abrir(const QString& linkPath, QString* erro);

    // True while some program holds the port's end open.
    bool portaAberta() const;

    // Writes without blocking; what the line cannot take is dropped, as a
    // device with nobody listening loses its output.
    void enviar(const QByteArray& dados);

    // Reads and returns whatever the module wrote to the device.
    QByteArray drenar();

    const QString& dispositivo() const { return m_dispositivo; }

private:
    int m_master = -1;
    QString m_link;
    QString m_dispositivo;
};

} // namespace korva::sim
