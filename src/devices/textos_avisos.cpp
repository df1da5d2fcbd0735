/*
 * Builds the operator's warnings by looking up a translatable template and then filling in its
 * numbered places.
 */
#include "devices/textos_avisos.h"

#include <QCoreApplication>

namespace korva::devices {

namespace {
// The source text is the lookup key within the "Rotinas" context, so rewording a template also
// needs its translation entry updated. Without a translation, the source text itself is returned.
QString tr(const char* texto) {
    return QCoreApplication::translate("Rotinas", texto);
}
} // namespace

QString textoPortaIndisponivel(const QString& porta) {
    return tr("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.")
        .arg(porta);
}

QString textoSocketIndisponivel(const QString& host, quint16 porta) {
    // Host and port are joined into one name, such as "balanca:4001", to reuse the serial port's
    // message.
    return textoPortaIndisponivel(QStringLiteral("%1:%2").arg(host).arg(porta));
}

QString textoFalhaAbrirSocket(const QString& host, quint16 porta, const QString& erro) {
    return tr("Não foi possível abrir a porta de comunicação \"%1:%2\n%3")
        .arg(host)
        .arg(porta)
        .arg(erro);
}

QString textoDispositivoDesconhecido() {
    return tr("Dispositivo desconhecido.") + '\n' + tr("Entre em contato com o suporte técnico!");
}

QString textoBalancaNaoLocalizada() {
    return tr("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
              "Estação de Trabalho!!");
}

} // namespace korva::devices
