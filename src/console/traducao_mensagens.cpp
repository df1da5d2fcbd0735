#include "console/traducao_mensagens.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace TraducaoMensagens {

namespace {

const QString kSeparador = QStringLiteral(": ");

// The translation of `texto`, or nothing when the catalogues do not have it.
QString traduzido(const QString& texto) {
    const QByteArray origem = texto.toUtf8();
    const QString t = QCoreApplication::translate("MensagensErro", origem.constData());
    return t == texto ? QString() : t;
}

} // namespace

QString exibir(const QString& armazenada) {
    static const QRegularExpression codigo(QStringLiteral("^\\s*ERROR_\\d{4}: "));
    const QRegularExpressionMatch m = codigo.match(armazenada);
    const qsizetype inicio = m.hasMatch() ? m.capturedEnd() : 0;
    // A description may itself hold ": ", and a general error is followed
    // by what went wrong: the longest run of parts the catalogues know is
    // translated as one.
    const QStringList partes = armazenada.mid(inicio).split(kSeparador);
    QStringList exibidas;
    for (qsizetype i = 0; i < partes.size();) {
        qsizetype fim = partes.size();
        QString t;
        for (; fim > i + 1; --fim) {
            t = traduzido(partes.mid(i, fim - i).join(kSeparador));
            if (!t.isEmpty())
                break;
        }
        if (fim == i + 1) {
            t = traduzido(partes[i]);
            if (t.isEmpty())
                t = partes[i];
        }
        exibidas << t;
        i = fim;
    }
    return armazenada.left(inicio) + exibidas.join(kSeparador);
}

} // namespace TraducaoMensagens
