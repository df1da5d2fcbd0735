/*
 * Connects the station to its controllers over TCP and turns the bytes received into messages.
 * Both links share one path: readyRead calls FluxoControlador::ler, the EnquadradorControlador
 * cuts the bytes into messages, and each is emitted as mensagem with the id of its connection.
 * EnlaceTorfresma listens, keeps one connection at a time and sends replies by that id.
 * EnlaceAplipack connects outwards and tries again after growing pauses. In both, m_fechado marks
 * the end: once it is set, retries and new connections are turned away.
 */
#include "reading/enlace_controlador.h"

#include "module/metricas_estacao.h"
#include "module/module_settings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

Q_LOGGING_CATEGORY(logEnlace, "korva.reading.enlace", QtInfoMsg)

namespace EnlaceControlador {

void FecharPorta(QTcpSocket* socket) {
    if (!socket)
        return;
    socket->abort();
    socket->close();
}

// Closing the server only stops it listening. Connections it accepted live on as its children, so
// they are ended one by one.
void FecharPorta(QTcpServer* servidor) {
    if (!servidor)
        return;
    servidor->close();
    const auto conexoes = servidor->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* conexao : conexoes) {
        conexao->abort();
        conexao->deleteLater();
    }
}

// Latin-1 turns each byte into exactly one character, so no input fails to convert, and the limit
// in bytes is also the limit in characters.
QString textoRecebido(const QByteArray& dados) {
    return QString::fromLatin1(dados.left(kTamanhoMaximoMensagem));
}

// A controller that loses power sends no closing packet, and without probes its connection would
// look open indefinitely. On an idle connection the loss shows after about 5 + 3 × 3 = 14 s. The
// socket must already be connected, since before that it has no descriptor to set the times on.
void manterVivo(QTcpSocket* socket) {
    if (!socket)
        return;
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int descritor = int(socket->socketDescriptor());
    if (descritor < 0)
        return;
    // Idle 5 s, then a probe every 3 s; 3 unanswered probes end the connection.
    const int ocioso = 5, intervalo = 3, sondas = 3;
    ::setsockopt(descritor, IPPROTO_TCP, TCP_KEEPIDLE, &ocioso, sizeof ocioso);
    ::setsockopt(descritor, IPPROTO_TCP, TCP_KEEPINTVL, &intervalo, sizeof intervalo);
    ::setsockopt(descritor, IPPROTO_TCP, TCP_KEEPCNT, &sondas, sizeof sondas);
}

// A value that is not a number gives the default, while a number out of range is moved to the
// nearest bound: 5 becomes 20 and 60000 becomes 10000. Both links ask for it at each new
// connection.
qint64 silencioMensagemMs() {
    bool ok = false;
    const qint64 ms = korva::ModuleSettings::instance()
                          .value(QStringLiteral("automacao/silencio_mensagem_ms"),
                                 EnquadradorControlador::kSilencioPadraoMs)
                          .toLongLong(&ok);
    if (!ok)
        return EnquadradorControlador::kSilencioPadraoMs;
    return std::clamp<qint64>(ms, 20, 10000);
}

QString enderecoPar(const QTcpSocket* socket) {
    if (!socket)
        return QString();
    // A socket listening on IPv6 and IPv4 together reports an IPv4 peer in mapped form,
    // ::ffff:a.b.c.d; this brings it back to a.b.c.d for the log.
    QHostAddress a = socket->peerAddress();
    bool v4 = false;
    const quint32 ipv4 = a.toIPv4Address(&v4);
    if (v4)
        a = QHostAddress(ipv4);
    return QStringLiteral("%1:%2").arg(a.toString()).arg(socket->peerPort());
}

void registrarNoLog(const QString& linha, bool aviso) {
    if (aviso)
        qCWarning(logEnlace).noquote() << linha;
    else
        qCInfo(logEnlace).noquote() << linha;
}

} // namespace EnlaceControlador

// ---------------------------------------------------------------------------

FluxoControlador::FluxoControlador(QTcpSocket* socket, EnquadradorControlador::Protocolo protocolo,
                                   qint64 silencioMs, Entrega entrega)
    : m_socket(socket), m_quadros(protocolo, silencioMs), m_entrega(std::move(entrega)) {
    // Times given to m_quadros all come from this one clock, so a deadline it returns can be
    // compared with a later reading.
    m_relogio.start();
    m_silencio.setSingleShot(true);
    QObject::connect(&m_silencio, &QTimer::timeout, [this] {
        // Silence can be what ends a message: the framer gets the current time and returns
        // whatever is now complete. The timer fires once, so it is set again in case another
        // deadline remains.
        entregar(m_quadros.silencio(m_relogio.elapsed()));
        agendarSilencio();
    });
}

FluxoControlador::~FluxoControlador() = default;

// Setting the timer after each read makes it follow the newest deadline, so bytes that arrive in
// time replace the old wait.
void FluxoControlador::ler() {
    if (!m_socket)
        return;
    const QByteArray dados = m_socket->readAll();
    entregar(m_quadros.receber(dados, m_relogio.elapsed()));
    agendarSilencio();
}

// Unread bytes go to the framer before it is told to finish, so that they join the text it already
// holds. The timer is stopped because no more silence is to be measured. Owners call this before
// dropping the flow when the leftover text still counts; the destructor delivers nothing.
void FluxoControlador::encerrar() {
    if (m_socket && m_socket->bytesAvailable() > 0)
        entregar(m_quadros.receber(m_socket->readAll(), m_relogio.elapsed()));
    m_silencio.stop();
    entregar(m_quadros.encerrar());
}

// Delivery is synchronous: m_entrega runs inside this loop, and ler and the timer use the members
// again afterwards, so the object has to outlive the call.
void FluxoControlador::entregar(const QList<EnquadradorControlador::Mensagem>& mensagens) {
    for (const EnquadradorControlador::Mensagem& m : mensagens)
        m_entrega(m);
}

void FluxoControlador::agendarSilencio() {
    const std::optional<qint64> prazo = m_quadros.prazo();
    if (!prazo) {
        m_silencio.stop();
        return;
    }
    // prazo is a point on m_relogio, while the timer wants a delay: a deadline of 1500 read at
    // 1380 gives 120 ms. One already past, say read at 1510, gives 0 and fires on the next pass of
    // the event loop.
    m_silencio.start(int(std::max<qint64>(0, *prazo - m_relogio.elapsed())));
}

// ---------------------------------------------------------------------------

namespace {

// The pause between two attempts to listen on a port that was taken.
constexpr int kPausaReescutaMs = 2000;

QString textoMensagem(const EnquadradorControlador::Mensagem& m) {
    return QString::fromLatin1(m.texto);
}

} // namespace

EnlaceTorfresma::EnlaceTorfresma(QObject* parent)
    : QObject(parent), m_servidor(new QTcpServer(this)) {
    connect(m_servidor, &QTcpServer::newConnection, this, [this] { aceitar(); });
    m_reescuta.setSingleShot(true);
    connect(&m_reescuta, &QTimer::timeout, this, [this] { tentarEscutarDeNovo(); });
}

EnlaceTorfresma::~EnlaceTorfresma() {
    // The flag is set first so that nothing still running starts over. The server and its sockets
    // are child objects that outlive the members, so the flow that reads from them is dropped
    // here.
    m_fechado = true;
    m_fluxo.reset();
}

// Accepts commas, semicolons and white space alike: "a, b;c" gives three parts. A missing setting
// gives an empty list, which definirPermitidos takes as no restriction.
QStringList EnlaceTorfresma::permitidosConfigurados() {
    const QVariant v =
        korva::ModuleSettings::instance().value(QStringLiteral("automacao/controladores_permitidos"));
    QStringList partes;
    // An INI value with commas comes as a list; one without, as one text.
    const QStringList brutos = v.typeId() == QMetaType::QStringList ? v.toStringList()
                                                                    : QStringList{v.toString()};
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    for (const QString& b : brutos)
        partes << b.split(separadores, Qt::SkipEmptyParts);
    return partes;
}

void EnlaceTorfresma::definirPermitidos(const QStringList& enderecos) {
    m_permitidos.clear();
    m_restrito = false;
    for (const QString& e : enderecos) {
        const QString t = e.trimmed();
        if (t.isEmpty())
            continue;
        // Set before the entry is parsed, on purpose for the rules of permitido: a list whose
        // entries are all unreadable admits nobody, while an empty list admits everyone. Setting
        // it only after a successful parse would let a typing error open the port to all.
        m_restrito = true;
        QPair<QHostAddress, int> rede = QHostAddress::parseSubnet(t);
        if (rede.first.isNull()) {
            const QHostAddress unico(t);
            if (unico.isNull()) {
                anotar(QStringLiteral("Torfresma: endereço \"%1\" de automacao/controladores_permitidos "
                          "ignorado: não é um endereço IP nem uma rede")
                           .arg(t),
                      true);
                continue;
            }
            // A single address is stored as a network of full prefix length, 32 or 128 bits, so
            // that permitido needs only one kind of test.
            rede = {unico, unico.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        m_permitidos << rede;
    }
}

bool EnlaceTorfresma::permitido(const QHostAddress& par) const {
    if (!m_restrito)
        return true;
    // isInSubnet does not match addresses of different protocols, so an IPv4 peer reported in
    // mapped IPv6 form must be reduced to IPv4 before it is compared with an IPv4 network.
    QHostAddress a = par;
    bool v4 = false;
    const quint32 ipv4 = a.toIPv4Address(&v4);
    if (v4)
        a = QHostAddress(ipv4);
    for (const auto& rede : m_permitidos)
        if (a.isInSubnet(rede))
            return true;
    return false;
}

// False is not final: the address and port are kept and m_reescuta goes on trying, so the caller
// need not call again. Success here is told by the return value alone, while a later success is
// announced by estadoMudou.
bool EnlaceTorfresma::escutar(const QHostAddress& endereco, quint16 porta) {
    m_endereco = endereco;
    m_porta = porta;
    if (m_servidor->listen(endereco, porta)) {
        m_erroEscuta.clear();
        anotar(QStringLiteral("Torfresma: aguardando o controlador na porta %1 (%2)")
                   .arg(m_servidor->serverPort())
                   .arg(endereco.toString()));
        return true;
    }
    m_erroEscuta = m_servidor->errorString();
    anotar(QStringLiteral("Torfresma: porta %1 indisponível: %2; nova tentativa a cada %3 s")
               .arg(porta)
               .arg(m_erroEscuta)
               .arg(kPausaReescutaMs / 1000),
           true);
    m_reescuta.start(kPausaReescutaMs);
    emit estadoMudou();
    return false;
}

void EnlaceTorfresma::tentarEscutarDeNovo() {
    if (m_fechado || m_servidor->isListening())
        return;
    // A repeated failure only renews the error text and the timer. Logging it as well would add a
    // line every 2 s for as long as the port is taken.
    if (!m_servidor->listen(m_endereco, m_porta)) {
        m_erroEscuta = m_servidor->errorString();
        m_reescuta.start(kPausaReescutaMs);
        return;
    }
    m_erroEscuta.clear();
    anotar(QStringLiteral("Torfresma: aguardando o controlador na porta %1 (%2)")
               .arg(m_servidor->serverPort())
               .arg(m_endereco.toString()));
    emit estadoMudou();
}

bool EnlaceTorfresma::escutando() const { return m_servidor->isListening(); }

QString EnlaceTorfresma::textoEspera() const {
    if (m_fechado || m_servidor->isListening())
        return QString();
    return tr("Porta %1 do controlador Torfresma indisponível (nova tentativa em %2 s)...")
        .arg(m_porta)
        .arg(kPausaReescutaMs / 1000);
}

quint64 EnlaceTorfresma::conexaoAtual() const { return m_conexao ? m_idConexao : 0; }

void EnlaceTorfresma::anotar(const QString& linha, bool aviso) {
    EnlaceControlador::registrarNoLog(linha, aviso);
    emit registro(linha);
}

// Ends the current connection, whether the controller closed it or a newer one replaces it. The
// pointer and the id are copied first because the members are cleared before the log line and the
// abort that still need them.
void EnlaceTorfresma::encerrarAtual(const QString& motivo) {
    if (!m_conexao)
        return;
    QTcpSocket* antiga = m_conexao.data();
    const quint64 id = m_idConexao;
    // Cut off before the abort below, whose disconnected signal would otherwise come back into
    // this object.
    antiga->disconnect(this);
    // What the connection left is still its controller's: handed on first.
    if (m_fluxo)
        m_fluxo->encerrar();
    m_fluxo.reset();
    m_conexao.clear();
    m_idConexao = 0;
    anotar(QStringLiteral("Torfresma: conexão %1 de %2 %3").arg(id).arg(EnlaceControlador::enderecoPar(antiga), motivo));
    korva::MetricasEstacao::instancia().enlaceControlador(false);
    antiga->abort();
    antiga->deleteLater();
}

// One newConnection signal may stand for several waiting sockets, so the loop takes them all. The
// newest permitted one wins, since a controller that lost its link may return while its old socket
// still looks open. With connection 4 current, a new one gets id 5, the leftover text of 4 is
// emitted under id 4, and only then does 5 become current.
void EnlaceTorfresma::aceitar() {
    while (QTcpSocket* nova = m_servidor->nextPendingConnection()) {
        const QString par = EnlaceControlador::enderecoPar(nova);
        if (m_fechado || !permitido(nova->peerAddress())) {
            anotar(QStringLiteral("Torfresma: conexão de %1 recusada: endereço fora de "
                      "automacao/controladores_permitidos")
                       .arg(par),
                   true);
            nova->abort();
            nova->deleteLater();
            continue;
        }
        // Refused sockets take no number. Ids only grow and are not given out again, which is what
        // lets responder tell a late reply from a current one.
        const quint64 id = ++m_ultimoId;
        if (m_conexao)
            encerrarAtual(QStringLiteral("substituída pela conexão %1 de %2").arg(id).arg(par));
        m_conexao = nova;
        m_idConexao = id;
        EnlaceControlador::manterVivo(nova);
        // The id is captured by value, so a message carries the number of the connection it came
        // on even if m_idConexao changes later. The flow is built before readyRead is connected,
        // since that handler needs it.
        m_fluxo = std::make_unique<FluxoControlador>(
            nova, EnquadradorControlador::Protocolo::Torfresma, EnlaceControlador::silencioMensagemMs(),
            [this, id](const EnquadradorControlador::Mensagem& m) { emit mensagem(textoMensagem(m), id); });
        connect(nova, &QTcpSocket::readyRead, this, [this, nova] {
            if (nova == m_conexao && m_fluxo)
                m_fluxo->ler();
        });
        // Only the current socket may end the connection; a signal from another one must not close
        // its successor.
        connect(nova, &QTcpSocket::disconnected, this, [this, nova] {
            if (nova == m_conexao)
                encerrarAtual(QStringLiteral("encerrada pelo controlador"));
        });
        anotar(QStringLiteral("Torfresma: conexão %1 do controlador %2 aceita").arg(id).arg(par));
        korva::MetricasEstacao::instancia().enlaceControlador(true);
        // Bytes that came with the connection.
        if (nova->bytesAvailable() > 0)
            m_fluxo->ler();
    }
}

// Sends a reply only on the connection its box came on. If the box came on 4 and 5 is now current,
// the reply is logged as undelivered, because the controller on 5 would take it for the answer to
// another text. write only queues the bytes, so returning does not mean they arrived.
void EnlaceTorfresma::responder(quint64 conexao, const QByteArray& dados) {
    if (m_conexao && conexao == m_idConexao && m_conexao->state() == QAbstractSocket::ConnectedState) {
        m_conexao->write(dados);
        return;
    }
    anotar(QStringLiteral("Torfresma: resposta \"%1\" não entregue: a conexão %2 da caixa já foi encerrada")
               .arg(QString::fromLatin1(dados))
               .arg(conexao),
           true);
}

// Final for this object. Unlike encerrarAtual, it drops the flow without calling its encerrar, so
// unfinished text is not emitted.
void EnlaceTorfresma::fechar() {
    if (m_fechado)
        return;
    m_fechado = true;
    m_reescuta.stop();
    // Asked before the close, after which the answer would be false.
    const bool escutava = m_servidor->isListening();
    m_servidor->close();
    if (m_conexao) {
        QTcpSocket* s = m_conexao.data();
        s->disconnect(this);
        m_fluxo.reset();
        m_conexao.clear();
        s->abort();
        s->deleteLater();
    }
    if (escutava)
        anotar(QStringLiteral("Torfresma: porta %1 fechada").arg(m_porta));
}

// ---------------------------------------------------------------------------

EnlaceAplipack::EnlaceAplipack(const QString& host, quint16 porta, QObject* parent)
    : QObject(parent), m_host(host.trimmed()), m_porta(porta), m_socket(new QTcpSocket(this)) {
    m_reconexao.setSingleShot(true);
    m_prazoConexao.setSingleShot(true);
    connect(&m_reconexao, &QTimer::timeout, this, [this] { conectar(); });
    // Limits how long one attempt may take. The error text is set before the abort because the
    // abort changes the socket's state, and aoMudarEstado then logs that text and plans the next
    // attempt.
    connect(&m_prazoConexao, &QTimer::timeout, this, [this] {
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            return;
        m_ultimoErro = QStringLiteral("o controlador não respondeu em %1 s").arg(kPrazoConexaoMs / 1000);
        m_socket->abort();
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { m_ultimoErro = m_socket->errorString(); });
    connect(m_socket, &QAbstractSocket::stateChanged, this, [this] { aoMudarEstado(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_fluxo)
            m_fluxo->ler();
    });
}

EnlaceAplipack::~EnlaceAplipack() {
    m_fechado = true;
    // The socket is a child and is destroyed after the members of this class. Without this, its
    // last state change could call aoMudarEstado on members that are gone.
    m_socket->disconnect(this);
    m_fluxo.reset();
}

// Doubles from one second: 1, 2, 4 and 8 s after failures 1 to 4, then 10 s. The early return from
// 5 on also keeps the shift small however long the controller stays away.
int EnlaceAplipack::pausaReconexaoMs(int falhas) {
    if (falhas <= 1)
        return 1000;
    if (falhas >= 5)
        return 10000;
    return std::min(10000, 1000 << (falhas - 1));
}

QString EnlaceAplipack::destino() const { return QStringLiteral("%1:%2").arg(m_host).arg(m_porta); }

bool EnlaceAplipack::conectado() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

// The order of the tests matters: a running m_reconexao means a pause between attempts, and
// without it an attempt is under way. The seconds shown are the whole pause, not what is left of
// it; after 3 failures they read 4.
QString EnlaceAplipack::textoEspera() const {
    if (m_fechado || conectado())
        return QString();
    if (m_host.isEmpty() || m_porta == 0)
        return tr("Endereço do controlador Aplipack não parametrizado");
    if (m_reconexao.isActive())
        return tr("Aguardando o controlador Aplipack %1 (nova tentativa em %2 s)...")
            .arg(destino())
            .arg(pausaReconexaoMs(m_falhas) / 1000);
    return tr("Conectando ao controlador Aplipack %1...").arg(destino());
}

void EnlaceAplipack::anotar(const QString& linha, bool aviso) {
    EnlaceControlador::registrarNoLog(linha, aviso);
    emit registro(linha);
}

// Without a host or port no attempt is made and no timer is started, so the link stays idle until
// this is called again.
void EnlaceAplipack::iniciar() {
    if (m_host.isEmpty() || m_porta == 0) {
        anotar(QStringLiteral("Aplipack: endereço do controlador não parametrizado"));
        emit estadoMudou();
        return;
    }
    conectar();
}

void EnlaceAplipack::conectar() {
    if (m_fechado)
        return;
    m_ultimoErro.clear();
    // aoMudarEstado counts an unconnected socket as a failed attempt only while this is set, so it
    // has to be raised before the socket starts connecting.
    m_tentando = true;
    m_socket->abort();
    m_socket->connectToHost(m_host, m_porta);
    m_prazoConexao.start(kPrazoConexaoMs);
    emit estadoMudou();
}

// Runs at each state change of the socket but acts on two: connected, and unconnected after an
// attempt or a connection. The steps between, such as the host lookup, are passed over.
void EnlaceAplipack::aoMudarEstado() {
    if (m_fechado)
        return;
    const QAbstractSocket::SocketState estado = m_socket->state();
    if (estado == QAbstractSocket::ConnectedState) {
        m_prazoConexao.stop();
        m_tentando = false;
        // A connection that was made resets the count, so the first retry after a loss waits 1 s
        // again.
        m_falhas = 0;
        m_estavaConectado = true;
        ++m_idConexao;
        EnlaceControlador::manterVivo(m_socket);
        const quint64 id = m_idConexao;
        // Each connection gets a new flow, so half a message from the previous one cannot be
        // joined to the first bytes of this one.
        m_fluxo = std::make_unique<FluxoControlador>(
            m_socket, EnquadradorControlador::Protocolo::Aplipack, EnlaceControlador::silencioMensagemMs(),
            [this, id](const EnquadradorControlador::Mensagem& m) { emit mensagem(textoMensagem(m), id); });
        anotar(QStringLiteral("Aplipack: conectado ao controlador %1").arg(destino()));
        korva::MetricasEstacao::instancia().enlaceControlador(true);
        emit estadoMudou();
        if (m_socket->bytesAvailable() > 0)
            m_fluxo->ler();
        return;
    }
    // Both flags are cleared further down, so a second unconnected report for the same loss stops
    // here and does not raise m_falhas twice.
    if (estado != QAbstractSocket::UnconnectedState || (!m_tentando && !m_estavaConectado))
        return;
    // The connection was lost, or the attempt failed: what it left is handed
    // on, and the next attempt comes after a pause that grows.
    m_prazoConexao.stop();
    if (m_fluxo) {
        m_fluxo->encerrar();
        m_fluxo.reset();
    }
    // Saved before the flag is cleared: it chooses between the message for a lost connection and
    // the one for a controller that was never reached in this attempt.
    const bool perdida = m_estavaConectado;
    m_estavaConectado = false;
    m_tentando = false;
    ++m_falhas;
    const int pausa = pausaReconexaoMs(m_falhas);
    // The socket may tell its state before its error (a refused connection).
    if (m_ultimoErro.isEmpty() && m_socket->error() != QAbstractSocket::UnknownSocketError)
        m_ultimoErro = m_socket->errorString();
    // When neither the handlers nor the socket recorded an error, the log still gets a reason.
    const QString erro = m_ultimoErro.isEmpty() ? QStringLiteral("conexão encerrada") : m_ultimoErro;
    anotar((perdida ? QStringLiteral("Aplipack: conexão com o controlador %1 perdida (%2); nova tentativa em %3 s")
                    : QStringLiteral("Aplipack: controlador %1 indisponível (%2); nova tentativa em %3 s"))
               .arg(destino(), erro)
               .arg(pausa / 1000),
           true);
    korva::MetricasEstacao::instancia().enlaceControlador(false);
    m_reconexao.start(pausa);
    emit estadoMudou();
}

// Stops both timers and cuts the signals before the abort, so that closing is not taken for a loss
// and no new attempt is planned. Text the flow still holds is not emitted.
void EnlaceAplipack::fechar() {
    if (m_fechado)
        return;
    m_fechado = true;
    m_reconexao.stop();
    m_prazoConexao.stop();
    // Read before the abort, since only a link that was up gets the closing line in the log.
    const bool estava = conectado();
    m_socket->disconnect(this);
    m_fluxo.reset();
    m_socket->abort();
    m_socket->close();
    if (estava)
        anotar(QStringLiteral("Aplipack: conexão com o controlador %1 fechada").arg(destino()));
}
