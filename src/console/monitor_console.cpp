// The status line's colour and the monitor log.
#include "console/producao_automatizada.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

void TF_ProducaoAutomatizada::edtprogressoChange() {
    QPalette p = edtprogresso->palette();
    p.setColor(QPalette::Text, edtprogresso->text() == tr("Parado") ? QColor(Qt::red) : QColor(Qt::black));
    edtprogresso->setPalette(p);
}

void TF_ProducaoAutomatizada::cbMonitorarClick() {
    if (cbMonitorar->isChecked()) {
        mmMonitorar->clear();
        mmMonitorar->show();
        pnlLog->show();
    } else {
        mmMonitorar->hide();
        pnlLog->hide();
    }
}

void TF_ProducaoAutomatizada::Monitoragem(const QString& FMsg) {
    if (!cbMonitorar->isChecked())
        return;
    mmMonitorar->appendPlainText(
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) +
        QStringLiteral(": ") + FMsg);
}

void TF_ProducaoAutomatizada::limparMonitor() { mmMonitorar->clear(); }
