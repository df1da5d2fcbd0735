#include "labels/impressora_rede.h"

#include "labels/espera_descritor.h"
#include "labels/estado_impressora.h"
#include "labels/parada_impressao.h"
#include "module/module_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva::labels {

namespace {

constexpr int kTempoLimitePadraoMs = 10000;
std::atomic<int> g_tempoLimiteMs{0};

// Between two status requests while a label prints.
constexpr int kIntervaloEstadoMs = 100;

ResultadoSaida conectar(const QString& host, quint16 porta, Descritor& sock, int limiteMs) {
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const QByteArray nomeHost = host.toUtf8();
    const QByteArray servico = QByteArray::number(porta);
    if (host.isEmpty() || porta == 0)
        return {FalhaSaida::Abrir, QStringLiteral("endereço de impressora inválido")};
    const int r = ::getaddrinfo(nomeHost.constData(), servico.constData(), &dicas, &enderecos);
    if (r != 0)
        return {FalhaSaida::Abrir, QString::fromLocal8Bit(::gai_strerror(r))};
    QString causa;
    for (addrinfo* a = enderecos; a; a = a->ai_next) {
        sock.reset(
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (sock.get() < 0) {
            causa = erroSistema("socket", errno);
            continue;
        }
        if (::connect(sock.get(), a->ai_addr, a->ai_addrlen) == 0)
            break;
        if (errno != EINPROGRESS) {
            causa = erroSistema("connect", errno);
            sock.reset();
            continue;
        }
        if (const Espera e = aguardarDescritor(sock.get(), POLLOUT, QDeadlineTimer(limiteMs));
            e != Espera::Pronto) {
            causa = textoEspera("connect", e);
            sock.reset();
            if (e == Espera::Parada)
                break;
            continue;
        }
        int erro = 0;
        socklen_t len = sizeof erro;
        ::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &erro, &len);
        if (erro == 0)
            break;
        causa = erroSistema("connect", erro);
        sock.reset();
    }
    ::freeaddrinfo(enderecos);
    if (sock.get() < 0)
        return {FalhaSaida::Abrir, causa};
    // Each send is a whole job or status command: without this, a status
    // request right after a label waits for the printer's delayed ACK of the
    // label (40 ms on Linux) before it leaves.
    const int um = 1;
    ::setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
    return {};
}

// The printer took the connection and then stopped taking data or
// answering: that is what the operator is told, not that the port could not
// be opened. A stop of the print is no fault of the printer.
ResultadoSaida esperaFalhou(const char* etapa, Espera e, const QString& impressora) {
    if (e == Espera::Parada)
        return {FalhaSaida::Escrever, textoEspera(etapa, e)};
    return {FalhaSaida::Escrever, textoEspera(etapa, e),
            QCoreApplication::translate("ImpressoraRede",
                                        "Etiqueta não impressa! A impressora %1 aceitou a "
                                        "conexão mas parou de responder. Verifique a impressora.")
                .arg(impressora)};
}

ResultadoSaida enviar(int fd, const QByteArray& dados, int limiteMs, const QString& impressora) {
    const QDeadlineTimer prazo(limiteMs);
    qsizetype enviado = 0;
    while (enviado < dados.size()) {
        const ssize_t n = ::send(fd, dados.constData() + enviado,
                                 std::size_t(dados.size() - enviado), MSG_NOSIGNAL);
        if (n > 0) {
            enviado += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return {FalhaSaida::Escrever, erroSistema("send", errno)};
        if (const Espera e = aguardarDescritor(fd, POLLOUT, prazo); e != Espera::Pronto)
            return esperaFalhou("send", e, impressora);
    }
    return {};
}

// The end of the job: our side is closed for writing, and the printer closes
// its side once it has taken everything. Bytes it sends back (status) are
// dropped. A reset means it threw data away.
ResultadoSaida aguardarConfirmacao(int fd, int limiteMs, const QString& impressora) {
    if (::shutdown(fd, SHUT_WR) != 0)
        return {FalhaSaida::Escrever, erroSistema("shutdown", errno)};
    const QDeadlineTimer prazo(limiteMs);
    char descarte[512];
    for (;;) {
        const ssize_t n = ::recv(fd, descarte, sizeof descarte, 0);
        if (n == 0)
            return {};
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return {FalhaSaida::Escrever, erroSistema("recv", errno)};
        if (const Espera e = aguardarDescritor(fd, POLLIN, prazo); e != Espera::Pronto)
            return esperaFalhou("confirmação do recebimento", e, impressora);
    }
}

QString nomeImpressora(const QString& host, quint16 porta) {
    return QStringLiteral("tcp://%1:%2").arg(host).arg(porta);
}

ResultadoSaida falhaEstado(const QString& detalhe, const QString& causa) {
    return {FalhaSaida::Estado, detalhe, causa};
}

// Asks the printer its host status and reads the three lines of the answer.
// No complete answer within the limit is a fault: the printer cannot be
// trusted to print.
ResultadoSaida consultarEstado(int fd, int limiteMs, const QString& impressora,
                               EstadoImpressora& estado) {
    ResultadoSaida r = enviar(fd, QByteArrayLiteral("~HS"), limiteMs, impressora);
    if (!r.ok())
        return r;
    const QDeadlineTimer prazo(limiteMs);
    QByteArray resposta;
    const auto semResposta = [&](const QString& detalhe) {
        return falhaEstado(detalhe, QCoreApplication::translate(
                                        "ImpressoraRede",
                                        "Etiqueta não impressa! A impressora %1 não respondeu à "
                                        "consulta de estado. Verifique se está ligada e conectada.")
                                        .arg(impressora));
    };
    while (!respostaEstadoCompleta(resposta)) {
        char buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            resposta.append(buf, n);
            continue;
        }
        if (n == 0)
            return semResposta(QStringLiteral("~HS: a impressora fechou a conexão"));
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return {FalhaSaida::Escrever, erroSistema("recv", errno)};
        if (const Espera e = aguardarDescritor(fd, POLLIN, prazo); e == Espera::Parada)
            return {FalhaSaida::Escrever, textoEspera("~HS", e)};
        else if (e == Espera::TempoEsgotado)
            return semResposta(textoEspera("~HS", e));
    }
    const std::optional<EstadoImpressora> lido = lerEstadoImpressora(resposta);
    if (!lido)
        return semResposta(QStringLiteral("~HS: resposta inválida: %1")
                               .arg(QString::fromLatin1(resposta.toPercentEncoding())));
    estado = *lido;
    return {};
}

ResultadoSaida falhaDoEstado(const EstadoImpressora& estado, const QString& impressora) {
    const QStringList falhas = estado.falhas();
    return falhaEstado(QStringLiteral("~HS: %1").arg(falhas.join(QStringLiteral(", "))),
                       QCoreApplication::translate("ImpressoraRede",
                                                   "Etiqueta não impressa! Impressora %1: %2. "
                                                   "Verifique a impressora.")
                           .arg(impressora, falhas.join(QStringLiteral(", "))));
}

// The printer's status, which must show no fault.
ResultadoSaida consultarSemFalha(int fd, int limiteMs, const QString& impressora,
                                 EstadoImpressora& estado) {
    ResultadoSaida r = consultarEstado(fd, limiteMs, impressora, estado);
    if (r.ok() && !estado.falhas().isEmpty())
        return falhaDoEstado(estado, impressora);
    return r;
}

// After the label: asks again until nothing waits in the receive buffer and
// no label of the batch remains, so a label taken in and never printed is a
// failure. A fault met meanwhile (paper running out) ends the wait.
ResultadoSaida aguardarImpressao(int fd, int limiteMs, const QString& impressora) {
    const QDeadlineTimer prazo(limiteMs);
    for (;;) {
        EstadoImpressora estado;
        ResultadoSaida r = consultarSemFalha(fd, limiteMs, impressora, estado);
        if (!r.ok())
            return r;
        if (estado.concluida())
            return {};
        const Espera e = aguardarDescritor(
            fd, 0, QDeadlineTimer(qMin<qint64>(kIntervaloEstadoMs, prazo.remainingTime())));
        if (e == Espera::Parada)
            return {FalhaSaida::Escrever, textoEspera("impressão", e)};
        if (prazo.hasExpired())
            return falhaEstado(
                QStringLiteral("~HS: %1 formato(s) no buffer, %2 etiqueta(s) restante(s)")
                    .arg(estado.formatosNoBuffer)
                    .arg(estado.etiquetasRestantes),
                QCoreApplication::translate("ImpressoraRede",
                                            "A impressora %1 recebeu a etiqueta mas não concluiu "
                                            "a impressão. Etiqueta não impressa! Verifique a "
                                            "impressora.")
                    .arg(impressora));
    }
}

} // namespace

int tempoLimiteImpressoraRede() {
    const int definido = g_tempoLimiteMs.load();
    if (definido > 0)
        return definido;
    bool ok = false;
    const int ambiente = qEnvironmentVariableIntValue("KORVA_PRINTER_TIMEOUT_MS", &ok);
    return ok && ambiente > 0 ? ambiente : kTempoLimitePadraoMs;
}

void definirTempoLimiteImpressoraRede(int milissegundos) {
    g_tempoLimiteMs.store(milissegundos);
}

bool consultaEstadoImpressora(const QString& host, quint16 porta) {
    const QString chave = QStringLiteral("EstadoImpressora/%1:%2").arg(host).arg(porta);
    return ModuleSettings::instance().value(chave, true).toBool();
}

ResultadoSaida enviarImpressoraRede(const QString& host, quint16 porta, const QByteArray& dados) {
    const int limite = tempoLimiteImpressoraRede();
    const bool consultar = consultaEstadoImpressora(host, porta);
    const QString impressora = nomeImpressora(host, porta);
    Descritor sock;
    ResultadoSaida r = conectar(host, porta, sock, limite);
    if (!r.ok())
        return r;
    if (consultar) {
        // Before the label: the printer must be able to print it.
        EstadoImpressora estado;
        r = consultarSemFalha(sock.get(), limite, impressora, estado);
        if (!r.ok())
            return r;
    }
    r = enviar(sock.get(), dados, limite, impressora);
    if (!r.ok())
        return r;
    if (consultar) {
        r = aguardarImpressao(sock.get(), limite, impressora);
        if (!r.ok())
            return r;
    }
    r = aguardarConfirmacao(sock.get(), limite, impressora);
    if (!r.ok())
        return r;
    sock.reset();
    return {};
}

} // namespace korva::labels
