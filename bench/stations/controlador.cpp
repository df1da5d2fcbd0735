/*
 * Plays the controller of one Torfresma line: it sends boxes over TCP to the module and times each
 * reply. A phase begins with iniciar, after conectar; from there agendar arms a timer, enviar
 * writes one box, and lerResposta judges the reply and calls agendar again, so at most one box is
 * outstanding. Failures are collected as text, and some of them stop the controller for good.
 * Timers and socket signals drive it, so an event loop has to run during a phase.
 */
#include "controlador.h"

#include "processos_bench.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>

Controlador::Controlador(QString nome, quint16 porta, int codigoProduto,
                         qlonglong primeiraPreEtiqueta)
    : m_nome(std::move(nome)), m_porta(porta), m_codigoProduto(codigoProduto),
      m_proxima(primeiraPreEtiqueta) {
    m_envio.setSingleShot(true);
    m_envio.setTimerType(Qt::PreciseTimer);
    m_limite.setSingleShot(true);
    connect(&m_envio, &QTimer::timeout, this, &Controlador::enviar);
    connect(&m_limite, &QTimer::timeout, this, [this] {
        falhar(QStringLiteral("box %1: no reply within %2 ms")
                   .arg(m_proxima - 1)
                   .arg(m_plano.limiteRespostaMs),
               true);
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &Controlador::lerResposta);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        falhar(QStringLiteral("the module closed the controller's connection"), true);
    });
}

bool Controlador::conectar(int limiteMs) {
    // Blocks the thread between attempts. The deadline is tested only after a failed attempt, so
    // even a limit of 0 tries once.
    const QDeadlineTimer prazo(limiteMs);
    for (;;) {
        m_socket.connectToHost(QHostAddress::LocalHost, m_porta);
        if (m_socket.waitForConnected(500))
            return true;
        m_socket.abort();
        if (prazo.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

void Controlador::fechar() {
    // Comes first, because abort would otherwise raise the disconnected signal and record a
    // failure for a wanted close.
    disconnect(&m_socket, nullptr, this, nullptr);
    m_envio.stop();
    m_limite.stop();
    m_socket.abort();
}

void Controlador::iniciar(const Plano& plano, const QElapsedTimer& relogio) {
    m_plano = plano;
    // Only the address is kept, so the caller's clock must outlive the phase. Totals, failures and
    // a stop carry over from earlier phases.
    m_relogio = &relogio;
    m_enviadas = 0;
    m_primeiraDaFase = m_proxima;
    m_tempos.clear();
    agendar();
}

void Controlador::agendar() {
    if (m_parou || m_aguardando || m_enviadas >= m_plano.caixas)
        return;
    // Times count from the phase clock, not from the last reply, so delays do not add up. With
    // faseMs 200 and intervaloMs 1000, the box after three sent ones is due at 3200 ms; if the
    // clock already shows 3500, it goes at once.
    const qint64 quando = m_enviadas == 0
                              ? m_plano.primeiraMs
                              : m_plano.faseMs + qint64(m_enviadas) * m_plano.intervaloMs;
    m_envio.start(int(std::max<qint64>(0, quando - m_relogio->elapsed())));
}

void Controlador::enviar() {
    if (m_parou)
        return;
    const qlonglong pre = m_proxima++;
    m_buffer.clear();
    m_aguardando = true;
    ++m_enviadas;
    ++m_totalEnviadas;
    m_caixa.start();
    m_socket.write(bench::padraoTorfresma(m_codigoProduto, pre));
    m_socket.flush();
    m_limite.start(m_plano.limiteRespostaMs);
}

void Controlador::lerResposta() {
    m_buffer += m_socket.readAll();
    if (!m_aguardando) {
        // A second reply to an answered box: its label was refused.
        falhar(QStringLiteral("box %1: reply after its reply: %2")
                   .arg(m_proxima - 1)
                   .arg(QString::fromLatin1(m_buffer)),
               false);
        m_buffer.clear();
        return;
    }
    // The module answers in Latin-1.
    static const QByteArray ok = QStringLiteral("200: Transação OK").toLatin1();
    // TCP may deliver a reply in pieces. The accepted text is 17 bytes in Latin-1, so a "200: "
    // start waits for that many before it is judged.
    if (m_buffer.size() < 5 || (m_buffer.startsWith("200: ") && m_buffer.size() < ok.size()))
        return; // the rest of the reply is on its way
    const double ms = double(m_caixa.nsecsElapsed()) / 1e6;
    m_limite.stop();
    m_aguardando = false;
    if (m_buffer.startsWith(ok)) {
        ++m_totalAceitas;
        // Warm-up boxes count as accepted but not in the times: with aquecimento 2, the third box
        // is the first one timed.
        if (m_enviadas > m_plano.aquecimento)
            m_tempos << ms;
        m_buffer.remove(0, ok.size());
        // Bytes beyond the accepted text are a second reply. As `m_aguardando` is already false,
        // this call records them as a failure.
        if (!m_buffer.isEmpty())
            lerResposta();
    } else {
        falhar(QStringLiteral("box %1: %2").arg(m_proxima - 1).arg(QString::fromLatin1(m_buffer)),
               false);
        m_buffer.clear();
    }
    agendar();
    emit mudou();
}

void Controlador::falhar(const QString& texto, bool parar) {
    m_falhas << texto;
    if (parar) {
        m_parou = true;
        m_aguardando = false;
        m_envio.stop();
        m_limite.stop();
    }
    emit mudou();
}
