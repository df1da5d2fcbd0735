#pragma once
// A TCP port free on loopback now, for a server a test is about to start
// (the module's controller port, a simulator, a metrics endpoint).
#include <QTcpServer>

namespace korva::test {

inline quint16 portaTcpLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace korva::test
