/*
 * Plays a list of steps over TCP against a peer and prints each event as a flushed line.
 * executar() walks the steps in order; enviar() connects when needed, writes the message and
 * collects replies through ler(). The calls block, with socket waits in place of an event loop,
 * and pause steps are spent reading. Connections left open on purpose move to m_obsoletas, which
 * ler() and the pauses keep polling, and the counters gathered on the way end up in a closing
 * summary.
 */
#include "cliente_torfresma.h"

#include "respostas.h"
#include "texto_visivel.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace korva::sim {

namespace {

// Bytes arriving closer together than this belong to the same read.
constexpr int kSilencioMs = 30;

} // namespace

ClienteTorfresma::ClienteTorfresma(OpcoesCliente opcoes) : m_op(std::move(opcoes)) {}

void ClienteTorfresma::imprimir(const QString& linha) {
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Returns at once when already connected, so consecutive messages share one connection. Otherwise
// it retries until the deadline, which lets the peer start later than this client. At least one
// attempt is made even with a deadline of 0, and the last one may run past it.
bool ClienteTorfresma::conectar() {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    const QDeadlineTimer prazo(m_op.prazoConexaoMs);
    QString erro;
    do {
        m_socket->abort();
        m_socket->connectToHost(m_op.host, m_op.porta);
        if (m_socket->waitForConnected(1000)) {
            imprimir(QStringLiteral("connected %1:%2 from %3")
                         .arg(m_op.host.toString())
                         .arg(m_op.porta)
                         .arg(m_socket->localPort()));
            return true;
        }
        // Fetched before abort() resets the socket, so the final message shows why the last
        // attempt failed.
        erro = m_socket->errorString();
        m_socket->abort();
        QThread::msleep(100);
    } while (!prazo.hasExpired());
    imprimir(QStringLiteral("connect failed %1:%2: %3")
                 .arg(m_op.host.toString())
                 .arg(m_op.porta)
                 .arg(erro));
    return false;
}

void ClienteTorfresma::desconectar(bool avisar) {
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket->disconnectFromHost();
    // With nothing left to write the socket may already be closed, and waiting is only valid while
    // it is not. abort() then drops whatever a second was not enough to finish.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->waitForDisconnected(1000);
    m_socket->abort();
    if (avisar)
        imprimir(QStringLiteral("disconnected"));
}

// Reads for up to `ms`, or until `ate` replies have come; 0 means no such limit. A batch is
// handled whole, so with `ate` 1 and two replies arriving together both are printed and 2 is
// returned. A peer that keeps sending without a quiet gap can hold the call beyond `ms`.
int ClienteTorfresma::ler(int ms, int ate) {
    const QDeadlineTimer prazo(ms);
    int chegaram = 0;
    while (!prazo.hasExpired() && m_socket->state() == QAbstractSocket::ConnectedState) {
        lerObsoletas();
        // Writing may already have buffered a reply that no new wait reports.
        // Short slices, so the connections left open are looked at too.
        const int fatia = int(std::clamp<qint64>(prazo.remainingTime(), 1, 100));
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(fatia)) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                break;
            continue;
        }
        // Collect until the line goes quiet, then cut into replies.
        QByteArray dados = m_socket->readAll();
        while (m_socket->waitForReadyRead(kSilencioMs))
            dados += m_socket->readAll();
        for (const QByteArray& r : separarRespostas(dados)) {
            imprimir(QStringLiteral("reply ") + textoVisivel(r));
            ++m_respostas;
            ++chegaram;
        }
        if (ate > 0 && chegaram >= ate)
            break;
    }
    lerObsoletas();
    // The abort leaves the socket unconnected, so the next message opens a new connection and
    // desconectar() does not report the same ending twice.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        imprimir(QStringLiteral("disconnected by peer"));
        m_socket->abort();
    }
    return chegaram;
}

void ClienteTorfresma::lerObsoletas() {
    for (auto it = m_obsoletas.begin(); it != m_obsoletas.end();) {
        QTcpSocket& s = **it;
        // A wait of zero polls the socket without delaying the caller, which may be in the middle
        // of awaiting a reply.
        s.waitForReadyRead(0);
        const QByteArray dados = s.readAll();
        for (const QByteArray& r : separarRespostas(dados)) {
            imprimir(QStringLiteral("stale reply %1 ").arg(s.localPort()) + textoVisivel(r));
            ++m_respostasObsoletas;
        }
        // Checked after reading, so the last bytes of a peer that closed are printed before its
        // connection is dropped from the list.
        if (s.state() != QAbstractSocket::ConnectedState) {
            imprimir(QStringLiteral("stale connection closed by peer %1").arg(s.localPort()));
            it = m_obsoletas.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns false only when no connection could be made, which ends the script. A stalled write is
// reported and returns true, so the following steps still run.
bool ClienteTorfresma::enviar(const Passo& passo) {
    if (!conectar())
        return false;
    const QByteArray dados = passo.bytes(m_op.terminador);
    const QDeadlineTimer prazo(std::max(m_op.prazoRespostaMs, 1000));
    auto escrever = [&](const QByteArray& parte) {
        m_socket->write(parte);
        // write() mostly just queues the data; these waits push it out. An empty queue means the
        // system took the bytes, not that the peer has read them.
        while (m_socket->bytesToWrite() > 0 && !prazo.hasExpired())
            if (!m_socket->waitForBytesWritten(int(std::max<qint64>(1, prazo.remainingTime()))))
                break;
        return m_socket->bytesToWrite() == 0;
    };
    const QList<QByteArray> mensagens = passo.mensagens();
    for (const QByteArray& m : mensagens) {
        imprimir(QStringLiteral("sent ") + textoVisivel(m));
        ++m_enviadas;
    }
    bool ok = true;
    // With divisao 4 and 10 bytes, 4 go out, the line is read for passo.ms, and the other 6 follow
    // if the peer is still connected. A negative value, or one not below the size, sends
    // everything at once.
    if (passo.divisao >= 0 && passo.divisao < dados.size()) {
        ok = escrever(dados.left(passo.divisao));
        if (ok) {
            ler(passo.ms, 0);
            ok = m_socket->state() == QAbstractSocket::ConnectedState &&
                 escrever(dados.mid(passo.divisao));
        }
    } else {
        ok = escrever(dados);
    }
    if (!ok) {
        imprimir(QStringLiteral("write stalled"));
        return true;
    }
    if (m_op.esperaRespostas && passo.esperaResposta) {
        const int esperadas = int(mensagens.size());
        const int chegaram = ler(m_op.prazoRespostaMs, esperadas);
        // Three messages with one reply give two timeout lines. Replies missing because the peer
        // hung up early are counted the same way.
        for (int i = chegaram; i < esperadas; ++i) {
            imprimir(QStringLiteral("timeout waiting for reply"));
            ++m_semResposta;
        }
    }
    // The gap is spent reading, so late replies are still printed and counted.
    if (m_op.intervaloMs > 0)
        ler(m_op.intervaloMs, 0);
    return true;
}

// True when a message step or a connection cycle got its connection, or when there were no steps;
// a script of pauses alone gives false. A failed connection returns early, without the summary
// line.
bool ClienteTorfresma::executar(const QList<Passo>& passos) {
    bool alcancou = false;
    for (const Passo& p : passos) {
        switch (p.tipo) {
        case Passo::Tipo::Mensagem:
            if (!enviar(p))
                return false;
            alcancou = true;
            break;
        case Passo::Tipo::Pausa:
            if (m_socket->state() == QAbstractSocket::ConnectedState) {
                ler(p.ms, 0);
            } else {
                const QDeadlineTimer prazo(p.ms);
                // With no current connection the pause is slept in slices of at most 50 ms, so the
                // old connections are still polled.
                while (!prazo.hasExpired()) {
                    lerObsoletas();
                    QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, prazo.remainingTime())));
                }
            }
            break;
        case Passo::Tipo::Obsoleta:
            // A controller that rebooted: its old connection stays open and
            // silent, the next message goes on a new one.
            if (m_socket->state() == QAbstractSocket::ConnectedState) {
                imprimir(QStringLiteral("stale connection left open %1").arg(m_socket->localPort()));
                // The move leaves m_socket null, and the other methods use it unchecked, so a
                // fresh socket must take its place before the next step.
                m_obsoletas.push_back(std::move(m_socket));
                // Remembered separately because the list shrinks when peers close; the summary
                // then shows stale_replies even if it is 0.
                m_deixouObsoleta = true;
                m_socket = std::make_unique<QTcpSocket>();
            }
            break;
        case Passo::Tipo::Reinicio:
            break;
        case Passo::Tipo::Desconectar:
            desconectar(true);
            break;
        case Passo::Tipo::CicloConexao:
            for (int i = 0; i < p.vezes; ++i) {
                // Each cycle starts from a closed socket, otherwise conectar() would reuse the
                // connection of an earlier step and open nothing.
                desconectar(true);
                if (!conectar())
                    return false;
                alcancou = true;
                desconectar(true);
                if (p.ms > 0)
                    QThread::msleep(p.ms);
            }
            break;
        }
    }
    // A last chance for late replies before the connection closes. The old connections are read
    // once more and aborted only afterwards, so the totals below include what they sent.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        ler(m_op.esperaFinalMs, 0);
    lerObsoletas();
    desconectar(true);
    for (auto& s : m_obsoletas)
        s->abort();
    imprimir(QStringLiteral("done sent=%1 replies=%2 timeouts=%3")
                 .arg(m_enviadas)
                 .arg(m_respostas)
                 .arg(m_semResposta) +
             (m_deixouObsoleta ? QStringLiteral(" stale_replies=%1").arg(m_respostasObsoletas)
                               : QString()));
    return alcancou || passos.isEmpty();
}

} // namespace korva::sim
