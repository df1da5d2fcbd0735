#pragma once
// Sends one box to a controller line's reading thread over the controller's
// socket and waits for the box's cycle to end, on the thread's own counters
// rather than on its monitor texts: the box goes once the thread waits for
// one, and the replies the thread handed to its link are read back.
#include "reading/thread_leitura.h"
#include "support/ambiente_linha.h"

#include <QPointer>
#include <QTcpSocket>

namespace korva::test {

// What enviarCaixa returns when the thread never waited for the box, or
// never ended its cycle.
inline const QString kSemCiclo = QStringLiteral("<thread sem ciclo>");
inline const QString kSemResposta = QStringLiteral("<sem resposta>");

// `respostas`: what the controller socket has received so far (the caller's
// readyRead handler appends to it). Returns what came for this box.
inline QString enviarCaixa(TThreadLeitura& thread, QTcpSocket& controlador,
                           const QByteArray& respostas, const QString& texto, int ms = 30000) {
    const QPointer<TThreadLeitura> t(&thread);
    if (!aguardarComEventos([&] { return t && t->ciclosIniciados() > t->ciclosConcluidos(); }))
        return kSemCiclo;
    const quint64 concluidos = t->ciclosConcluidos();
    const quint64 respondido = t->respondido();
    const qsizetype antes = respostas.size();
    controlador.write(texto.toLatin1());
    controlador.flush();
    if (!aguardarComEventos([&] { return !t || t->ciclosConcluidos() > concluidos; }, ms) || !t)
        return kSemResposta;
    const auto bytes = qsizetype(t->respondido() - respondido);
    aguardarComEventos([&] { return respostas.size() - antes >= bytes; });
    return QString::fromLatin1(respostas.mid(antes));
}

} // namespace korva::test
