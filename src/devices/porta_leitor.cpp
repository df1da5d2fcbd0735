// ConfigurarPortaLeitor: the barcode reader's serial port and its framer.
#include "devices/avisos.h"
#include "devices/configuracao_serial.h"
#include "devices/log.h"
#include "devices/mapa_portas.h"
#include "devices/packet_framer.h"
#include "devices/rotinas.h"
#include "devices/textos_avisos.h"

#include <QDir>
#include <QSerialPort>
#include <exception>

namespace korva::devices {

// Works like the scale's routine, but also takes the port name from PORT.INI when there is no
// parameter row, so a reader can open from its last saved settings.
bool ConfigurarPortaLeitor(QObject* componente, PacketFramer* framer, TParametrizacaoPeriferico p) {
    const QString pasta = DiretorioTemporario();
    // The port has to be released here, or PortaSerialExiste below would find it held by this very
    // program.
    FecharPorta(componente);
    auto* porta = qobject_cast<QSerialPort*>(componente);
    if (!porta) {
        mostrarAdvertencia(textoDispositivoDesconhecido());
        return false;
    }
    if (!p.Parametrizado) {
        carregarConfiguracaoPorta(*porta, QDir(pasta).filePath(QStringLiteral("PORT.INI")));
        // The name is copied into the local record so that the probe, the warning and the log
        // lines use the same field in both cases.
        p.SerialLeitor.porta = nomePorta(*porta);
    }
    // Checked before any setting is applied.
    if (!PortaSerialExiste(p.SerialLeitor.porta)) {
        mostrarAdvertencia(textoPortaIndisponivel(p.SerialLeitor.porta));
        return false;
    }
    // With a parameter row, a failed probe leaves the port's earlier settings untouched. Without
    // one, the PORT.INI values are already loaded by then.
    if (p.Parametrizado) {
        definirNomePorta(*porta, p.SerialLeitor.porta);
        aplicarConfiguracaoLeitor(*porta, p);
    }
    try {
        // The framer is optional. It gets its port and delimiters before the open, so it is ready
        // when the first bytes arrive, and it stays attached if the open fails.
        if (framer) {
            framer->setComPort(porta);
            framer->setStartString(p.StringInicioLeitor);
            framer->setStopString(p.StringFimLeitor);
        }
        if (!porta->open(QIODevice::ReadWrite)) {
            qCWarning(logDevices, "reader port %s (%s) not opened: %s",
                      qUtf8Printable(p.SerialLeitor.porta), qUtf8Printable(porta->portName()),
                      qUtf8Printable(porta->errorString()));
            return false;
        }
        porta->clear(QSerialPort::AllDirections);
        qCInfo(logDevices, "reader port %s (%s) open", qUtf8Printable(p.SerialLeitor.porta),
               qUtf8Printable(porta->portName()));
        return true;
    } catch (const std::exception& e) {
        qCWarning(logDevices, "reader port %s not opened: %s", qUtf8Printable(p.SerialLeitor.porta),
                  e.what());
        return false;
    }
}

} // namespace korva::devices
