#pragma once
// The console running a conveyor line against a controller peer made of
// plain Qt sockets in the test.
#include "console/console_fixture.h"
#include "reading/thread_leitura.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>

class ControladorTest : public ConsoleTest {
protected:
    // Recreates the console so it reads the line settings just changed.
    void reabrirConsole() {
        delete console;
        console = new TF_ProducaoAutomatizada();
        console->show();
        console->cbMonitorar->setChecked(true);
    }
    QString monitor() const { return console->mmMonitorar->toPlainText(); }
    bool monitorContem(const QString& texto, int ms = 10000) {
        return aguardar([&] { return monitor().contains(texto); }, ms);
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
