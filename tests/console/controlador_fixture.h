#pragma once
// The console running a conveyor line against a controller peer made of
// plain Qt sockets in the test.
#include "console/console_fixture.h"
#include "reading/thread_leitura.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <linux/sockios.h>
#include <sys/ioctl.h>

class ControladorTest : public ConsoleTest {
protected:
    // Recreates the console so it reads the line settings just changed.
    void reabrirConsole() {
        delete console;
        console = new TF_ProducaoAutomatizada();
        console->show();
        console->cbMonitorar->setChecked(true);
    }
    // The demo's Torfresma line (3) listening on `porta`, started.
    void iniciarLinhaTorfresma(quint16 porta) {
        exec("update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
             " where id_linha_producao = 3");
        reabrirConsole();
        selecionarLinha(3);
        console->btnInicio->click();
        ASSERT_TRUE(console->processoAtivo());
    }
    QString monitor() const { return console->mmMonitorar->toPlainText(); }
    bool monitorContem(const QString& texto, int ms = 10000) {
        return aguardar([&] { return monitor().contains(texto); }, ms);
    }
    // Runs the event loop until the console has read everything the peer
    // socket `enviado` wrote: nothing left in its buffer nor unacknowledged in
    // the kernel, nothing waiting on the console's controller sockets. What a
    // controller sends after this arrives in a read of its own.
    bool consoleLeuTudo(QTcpSocket& enviado, int ms = 10000) {
        const auto fila = [](qintptr descritor, unsigned long pedido) {
            int n = 0;
            return ::ioctl(int(descritor), pedido, &n) == 0 ? n : -1;
        };
        return aguardar(
            [&] {
                if (enviado.bytesToWrite() > 0 || fila(enviado.socketDescriptor(), SIOCOUTQ) != 0)
                    return false;
                for (const QTcpSocket* s : console->findChildren<QTcpSocket*>())
                    if (s->state() == QAbstractSocket::ConnectedState &&
                        (s->bytesAvailable() > 0 || fila(s->socketDescriptor(), FIONREAD) != 0))
                        return false;
                return true;
            },
            ms);
    }
    // Rows of the production log whose raw text is `stringPlc`.
    static std::string contar(const std::string& filtro) {
        return scalar("select count(*) from korva_pcp.producao_automatica where " + filtro);
    }
    static std::string aspas(const QString& texto) {
        QString t = texto;
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return "'" + t.toStdString() + "'";
    }
    // The pattern of a box: product code, pre-label, "R1", pieces, weight.
    static QString padrao(const QString& produto, qlonglong preEtiqueta, const QString& pecas, const QString& peso) {
        return produto + QStringLiteral("%1").arg(preEtiqueta, 10, 10, QLatin1Char('0')) + QStringLiteral("R1X") +
               pecas + QStringLiteral("%") + peso;
    }
};
