#include "devices/avisos.h"
#include "devices/client_socket.h"
#include "devices/rotinas.h"
#include "devices/textos_avisos.h"

#include <QEventLoop>
#include <QTimer>

namespace korva::devices {

// Two pauses of 300 ms during which the thread's events run, so the socket's
// connection (and lookup) events are delivered.
bool VerificarConexaoSocket(QTcpSocket* socket) {
    for (int i = 0; i < 2; ++i) {
        QEventLoop laco;
        QTimer::singleShot(300, &laco, &QEventLoop::quit);
        laco.exec();
    }
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        return true;
    mostrarAdvertencia(socket ? textoSocketIndisponivel(hostSocket(*socket), portaSocket(*socket))
                              : textoDispositivoDesconhecido());
    return false;
}

} // namespace korva::devices
