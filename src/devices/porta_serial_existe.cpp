#include "devices/mapa_portas.h"
#include "devices/rotinas.h"

#include <QSerialPort>

namespace korva::devices {

// Opening is the only reliable test: the device must exist and nobody may hold
// it (Qt's lock file in /run/lock and the tty's exclusive mode tell).
bool PortaSerialExiste(const QString& nome) {
    if (nome.trimmed().isEmpty())
        return false;
    QSerialPort teste;
    teste.setPortName(MapaPortas::global().caminho(nome));
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    teste.close();
    return true;
}

} // namespace korva::devices
