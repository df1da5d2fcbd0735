// The status line's colour and the monitor log.
#include "console/producao_automatizada.h"
#include "console/grade_producao.h"
#include "db/connection.h"
#include "module/data_module.h"
#include "reading/evento_banco.h"
#include "reading/regras_thread.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

void TF_ProducaoAutomatizada::edtprogressoChange() {
    QPalette p = edtprogresso->palette();
    // A line that waits for the database takes no box either.
    const bool parada =
        edtprogresso->text() == tr("Parado") ||
        edtprogresso->text() == tr("Aguardando o banco de dados para iniciar a linha...") ||
        edtprogresso->text().startsWith(
            QCoreApplication::translate("TThreadLeitura", "Aguardando o banco de dados..."));
    p.setColor(QPalette::Text, parada ? QColor(Qt::red) : QColor(Qt::black));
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
    KORVA_METODO_UI(this);
    if (!cbMonitorar->isChecked())
        return;
    mmMonitorar->appendPlainText(
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) +
        QStringLiteral(": ") + FMsg);
}

void TF_ProducaoAutomatizada::limparMonitor() {
    KORVA_METODO_UI(this);
    mmMonitorar->clear();
}

void TF_ProducaoAutomatizada::estadoBanco(const EventoBanco& evento) {
    KORVA_METODO_UI(this);
    Monitoragem(evento.mensagem());
    setProperty("estadoBanco", evento.texto());
    m_bancoFora = evento.indisponivel();
    if (evento.tipo == EventoBanco::Restabelecido || evento.tipo == EventoBanco::Trocado) {
        // The window's session goes where the line's went: opened anew on
        // the server that answers now (after a failover, the new primary).
        if (korva::db::Connection* janela = korva::db::findConnection(QString::fromLatin1(korva::kConexaoJanela)))
            janela->close();
    }
    // Rows of the outage (the journal's among them, with their own times)
    // are listed from the day's first page again.
    if (evento.tipo == EventoBanco::Restabelecido || evento.tipo == EventoBanco::Trocado ||
        evento.tipo == EventoBanco::DiarioGravado)
        MainTable->fechar();
}
