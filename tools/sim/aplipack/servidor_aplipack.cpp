/*
 * Carries out the steps one after another on a single thread, with one client socket at a time and
 * each event printed as it happens. escutar must succeed before executar, because the steps wait
 * on the port it opened. A message step first makes sure of a client, then writes, then spends its
 * pause reading, so input from the module is printed between messages. m_cliente is the state they
 * share: aceitarPendentes fills it, largarCliente empties it, and either can happen during a read,
 * so code that writes must obtain a client first.
 */
#include "servidor_aplipack.h"

#include "texto_visivel.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>

namespace korva::sim {

namespace {

// Slice of the read loop: short enough to notice a reconnection at once.
constexpr int kFatiaMs = 50;

} // namespace

ServidorAplipack::ServidorAplipack(OpcoesServidor opcoes) : m_op(std::move(opcoes)) {}

void ServidorAplipack::imprimir(const QString& linha) {
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so a program reading this output through a pipe sees each event at
    // once.
    std::fflush(stdout);
}

bool ServidorAplipack::escutar(QString* erro) {
    if (!m_servidor.listen(m_op.host, m_op.porta)) {
        *erro = m_servidor.errorString();
        return false;
    }
    // A restart listens on the same port again.
    m_op.porta = m_servidor.serverPort();
    imprimir(QStringLiteral("ready %1:%2")
                 .arg(m_servidor.serverAddress().toString())
                 .arg(m_servidor.serverPort()));
    return true;
}

// Does nothing and prints nothing without a client, so callers need not check. The text tells who
// ended the link: "dropped" for this side, "disconnected" for the module.
void ServidorAplipack::largarCliente(const char* aviso) {
    if (!m_cliente)
        return;
    // Closes at once and discards unsent data, where a normal close would first try to deliver it.
    m_cliente->abort();
    m_cliente.reset();
    imprimir(QString::fromLatin1(aviso));
}

void ServidorAplipack::aceitarPendentes() {
    // With several connections queued, each one pushes out the one before it, and the last stays
    // as the client.
    while (m_servidor.hasPendingConnections()) {
        std::unique_ptr<QTcpSocket> novo(m_servidor.nextPendingConnection());
        // The socket arrives as a child of the server; without a parent, the unique_ptr is its
        // sole owner.
        novo->setParent(nullptr);
        largarCliente("client dropped");
        m_cliente = std::move(novo);
        imprimir(QStringLiteral("client connected %1:%2")
                     .arg(m_cliente->peerAddress().toString())
                     .arg(m_cliente->peerPort()));
    }
}

bool ServidorAplipack::garantirCliente() {
    aceitarPendentes();
    if (m_cliente && m_cliente->state() == QAbstractSocket::ConnectedState)
        return true;
    if (m_cliente)
        largarCliente("client disconnected");
    // Qt takes -1 as no limit and 0 as do not wait, so the option's 0 has to be turned into -1;
    // 5000 passes unchanged.
    const int prazo = m_op.prazoClienteMs > 0 ? m_op.prazoClienteMs : -1;
    if (!m_servidor.waitForNewConnection(prazo)) {
        imprimir(QStringLiteral("no client"));
        return false;
    }
    // The wait merely puts the connection in the server's queue; this call makes it the client.
    aceitarPendentes();
    return m_cliente != nullptr;
}

// Makes at least one pass, so even 0 ms picks up input that has already arrived. A period of 120
// ms is read in slices of about 50, 50 and 20.
void ServidorAplipack::ler(int ms) {
    const QDeadlineTimer prazo(ms);
    do {
        const int fatia =
            int(std::min<qint64>(kFatiaMs, std::max<qint64>(0, prazo.remainingTime())));
        if (m_cliente) {
            // Writing may already have buffered input that no new wait reports.
            if (m_cliente->bytesAvailable() > 0 || m_cliente->waitForReadyRead(fatia)) {
                QByteArray dados = m_cliente->readAll();
                imprimir(QStringLiteral("received ") + textoVisivel(dados));
            } else if (m_cliente->state() != QAbstractSocket::ConnectedState) {
                largarCliente("client disconnected");
            }
        } else {
            // Without a client this wait is also what paces the loop, which would otherwise spin
            // until the deadline.
            m_servidor.waitForNewConnection(fatia);
        }
        aceitarPendentes();
    } while (!prazo.hasExpired());
}

// Needs a client: the pointer is used unchecked. write() just fills Qt's buffer, and the loop
// pushes it out for up to 10 s, giving up early when the connection is lost.
bool ServidorAplipack::escrever(const QByteArray& dados) {
    m_cliente->write(dados);
    const QDeadlineTimer prazo(10000);
    while (m_cliente->bytesToWrite() > 0 && !prazo.hasExpired())
        if (!m_cliente->waitForBytesWritten(kFatiaMs) &&
            m_cliente->state() != QAbstractSocket::ConnectedState)
            break;
    // True means that the system took all the bytes, not that the module has read them.
    return m_cliente->bytesToWrite() == 0;
}

bool ServidorAplipack::executar(const QList<Passo>& passos) {
    for (const Passo& p : passos) {
        switch (p.tipo) {
        case Passo::Tipo::Mensagem: {
            if (!garantirCliente())
                return false;
            const QByteArray dados = p.bytes(m_op.terminador);
            // One step can hold several messages that go out in one write; each gets its own line
            // and adds to the count.
            for (const QByteArray& m : p.mensagens()) {
                imprimir(QStringLiteral("sent ") + textoVisivel(m));
                ++m_enviadas;
            }
            bool ok = true;
            // With 30 bytes and a split at 10, 10 bytes go out, then after p.ms the other 20. A
            // negative split, or one at or past the end, sends everything in one piece.
            if (p.divisao >= 0 && p.divisao < dados.size()) {
                ok = escrever(dados.left(p.divisao));
                QThread::msleep(p.ms);
                ok = ok && m_cliente && escrever(dados.mid(p.divisao));
            } else {
                ok = escrever(dados);
            }
            // A stalled write does not end the run: the next message step checks the client again
            // and waits for a new one if needed.
            if (!ok)
                imprimir(QStringLiteral("write stalled"));
            ler(m_op.intervaloMs);
            break;
        }
        case Passo::Tipo::Pausa:
            ler(p.ms);
            break;
        case Passo::Tipo::Desconectar:
            // Takes in a queued connection first, so that it is dropped too and does not become
            // the client of the next step.
            aceitarPendentes();
            largarCliente("client dropped");
            break;
        case Passo::Tipo::Reinicio:
            // A controller that restarts: its port is closed meanwhile, so
            // the module's attempts are refused until it listens again.
            aceitarPendentes();
            largarCliente("client dropped");
            m_servidor.close();
            imprimir(QStringLiteral("restarting %1 ms").arg(p.ms));
            QThread::msleep(p.ms);
            if (!m_servidor.listen(m_op.host, m_op.porta)) {
                imprimir(QStringLiteral("listen failed after restart: ") + m_servidor.errorString());
                return false;
            }
            imprimir(QStringLiteral("ready %1:%2")
                         .arg(m_servidor.serverAddress().toString())
                         .arg(m_servidor.serverPort()));
            break;
        case Passo::Tipo::Obsoleta:
            break;
        case Passo::Tipo::CicloConexao:
            // The server's side of a flapping link: accept and drop at once.
            for (int i = 0; i < p.vezes; ++i) {
                // Each round waits for the module to come back, so three rounds need three
                // connections; if one does not come in time, the whole run fails.
                if (!garantirCliente())
                    return false;
                largarCliente("client dropped");
                if (p.ms > 0)
                    QThread::msleep(p.ms);
            }
            break;
        }
    }
    imprimir(QStringLiteral("done sent=%1").arg(m_enviadas));
    if (m_op.sairAoTerminar) {
        ler(m_op.esperaFinalMs);
        largarCliente("client dropped");
        return true;
    }
    for (;;)
        ler(1000);
}

} // namespace korva::sim
