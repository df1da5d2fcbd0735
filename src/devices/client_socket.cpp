/*
 * Chooses the address to show by the socket's runtime type, so a ClientSocket can name its target
 * even before it connects.
 */
#include "devices/client_socket.h"

namespace korva::devices {

QString hostSocket(const QTcpSocket& socket) {
    if (auto* cliente = qobject_cast<const ClientSocket*>(&socket))
        return cliente->host();
    return socket.peerName();
}

quint16 portaSocket(const QTcpSocket& socket) {
    if (auto* cliente = qobject_cast<const ClientSocket*>(&socket))
        return cliente->port();
    return socket.peerPort();
}

} // namespace korva::devices
