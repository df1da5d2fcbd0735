#include "cliente_torfresma.h"

#include "respostas.h"
#include "texto_visivel.h"

#include <QDeadlineTimer>
#include <QThread>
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

bool ClienteTorfresma::conectar() {
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        return true;
    const QDeadlineTimer prazo(m_op.prazoConexaoMs);
    QString erro;
    do {
        m_socket.abort();
        m_socket.connectToHost(m_op.host, m_op.porta);
        if (m_socket.waitForConnected(1000)) {
            imprimir(QStringLiteral("connected %1:%2").arg(m_op.host.toString()).arg(m_op.porta));
            return true;
        }
        erro = m_socket.errorString();
        m_socket.abort();
        QThread::msleep(100);
    } while (!prazo.hasExpired());
    imprimir(QStringLiteral("connect failed %1:%2: %3")
                 .arg(m_op.host.toString())
                 .arg(m_op.porta)
                 .arg(erro));
    return false;
}

void ClienteTorfresma::desconectar(bool avisar) {
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket.disconnectFromHost();
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(1000);
    m_socket.abort();
    if (avisar)
        imprimir(QStringLiteral("disconnected"));
}

bool ClienteTorfresma::ler(int ms, bool ateResposta) {
    const QDeadlineTimer prazo(ms);
    bool chegou = false;
    while (!prazo.hasExpired() && m_socket.state() == QAbstractSocket::ConnectedState) {
        // Writing may already have buffered a reply that no new wait reports.
        if (m_socket.bytesAvailable() == 0 &&
            !m_socket.waitForReadyRead(int(std::max<qint64>(1, prazo.remainingTime()))))
            break;
        // Collect until the line goes quiet, then cut into replies.
        QByteArray dados = m_socket.readAll();
        while (m_socket.waitForReadyRead(kSilencioMs))
            dados += m_socket.readAll();
        for (const QByteArray& r : separarRespostas(dados)) {
            imprimir(QStringLiteral("reply ") + textoVisivel(r));
            ++m_respostas;
            chegou = true;
        }
        if (chegou && ateResposta)
            return true;
    }
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        imprimir(QStringLiteral("disconnected by peer"));
        m_socket.abort();
    }
    return chegou;
}

bool ClienteTorfresma::enviar(const Passo& passo) {
    if (!conectar())
        return false;
    const QByteArray dados = passo.dados + m_op.terminador;
    const QDeadlineTimer prazo(std::max(m_op.prazoRespostaMs, 1000));
    auto escrever = [&](const QByteArray& parte) {
        m_socket.write(parte);
        while (m_socket.bytesToWrite() > 0 && !prazo.hasExpired())
            if (!m_socket.waitForBytesWritten(int(std::max<qint64>(1, prazo.remainingTime()))))
                break;
        return m_socket.bytesToWrite() == 0;
    };
    imprimir(QStringLiteral("sent ") + textoVisivel(passo.dados));
    ++m_enviadas;
    bool ok = true;
    if (passo.divisao >= 0 && passo.divisao < dados.size()) {
        ok = escrever(dados.left(passo.divisao));
        if (ok) {
            ler(passo.ms, false);
            ok = m_socket.state() == QAbstractSocket::ConnectedState &&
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
        if (!ler(m_op.prazoRespostaMs, true)) {
            imprimir(QStringLiteral("timeout waiting for reply"));
            ++m_semResposta;
        }
    }
    if (m_op.intervaloMs > 0)
        ler(m_op.intervaloMs, false);
    return true;
}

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
            if (m_socket.state() == QAbstractSocket::ConnectedState)
                ler(p.ms, false);
            else
                QThread::msleep(p.ms);
            break;
        case Passo::Tipo::Desconectar:
            desconectar(true);
            break;
        case Passo::Tipo::CicloConexao:
            for (int i = 0; i < p.vezes; ++i) {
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
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        ler(m_op.esperaFinalMs, false);
    desconectar(true);
    imprimir(QStringLiteral("done sent=%1 replies=%2 timeouts=%3")
                 .arg(m_enviadas)
                 .arg(m_respostas)
                 .arg(m_semResposta));
    return alcancou || passos.isEmpty();
}

} // namespace korva::sim
