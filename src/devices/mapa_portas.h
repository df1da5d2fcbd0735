#pragma once
// The plant's serial port names (COM1 .. COM20, as stored in the database)
// resolved to device paths. A name found in the map's entries wins; otherwise,
// when a folder is set, the port is the entry of that name in the folder
// (symlinks made by the simulators or by udev rules); otherwise COMn is the
// n-th standard serial port (/dev/ttyS<n-1>). An absolute path is taken as is.
// Loaded first from the [Portas] group of $KORVA_SETTINGS; the environment
// variable KORVA_PORT_DIR, when set, gives the folder.
#include <QHash>
#include <QSerialPort>
#include <QString>
#include <mutex>

class QSettings;

namespace korva::devices {

class MapaPortas {
public:
    static MapaPortas& global();

    QString caminho(const QString& nome) const;

    void definirPasta(const QString& pasta);
    QString pasta() const;
    void definirPorta(const QString& nome, const QString& caminho);
    void limparPortas();
    // Entries of the [Portas] group of a settings file: "Pasta" sets the
    // folder, every other key is a port name and its value the device path.
    void carregar(QSettings& configuracao);

private:
    MapaPortas();

    mutable std::mutex m_mutex;
    QString m_pasta;
    QHash<QString, QString> m_portas; // upper-case name -> path
};

// Points the port at the device of a plant port name and remembers that name.
void definirNomePorta(QSerialPort& porta, const QString& nome);
// The plant port name the port was given (Qt's own name when set otherwise).
QString nomePorta(const QSerialPort& porta);

} // namespace korva::devices
