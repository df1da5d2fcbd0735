#include "reading/enlace_controlador.h"

#include "reading/console_leitura.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace EnlaceControlador {

void FecharPorta(QTcpSocket* socket) {
    if (!socket)
        return;
    socket->abort();
    socket->close();
}

void FecharPorta(QTcpServer* servidor) {
    if (!servidor)
        return;
    servidor->close();
    const auto conexoes = servidor->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* conexao : conexoes) {
        conexao->abort();
        conexao->deleteLater();
    }
}

bool VerificarConexaoSocket(QTcpSocket* socket, const QString& host, quint16 porta,
                            ConsoleLeitura& console) {
    if (!socket)
        return false;
    // Up to 600 ms with the event queue running, as the two 300 ms pauses of
    // the device routines, but done as soon as the connection is there.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        QEventLoop espera;
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::connected, &espera, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, &espera, &QEventLoop::quit);
        limite.start(600);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    console.advertencia(QCoreApplication::translate("EnlaceControlador",
                                                    "Porta de Comunicação parametrizada \"%1:%2\" "
                                                    "não existe ou está indisponível.")
                            .arg(host)
                            .arg(porta));
    return false;
}

QTcpSocket* primeiraConexao(QTcpServer* servidor) {
    if (!servidor)
        return nullptr;
    const auto conexoes = servidor->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* conexao : conexoes) {
        if (conexao->state() == QAbstractSocket::ConnectedState)
            return conexao;
    }
    return nullptr;
}

QString textoRecebido(const QByteArray& dados) {
    return QString::fromLatin1(dados.left(kTamanhoMaximoMensagem));
}

} // namespace EnlaceControlador
