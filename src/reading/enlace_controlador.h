#pragma once
// The conveyor controllers' TCP links of Aplipack and Torfresma lines: the
// sockets, the framing of their byte streams into messages
// (EnquadradorControlador), the Torfresma replies on the connection each box
// came on, the Aplipack reconnection. Objects of the user-interface thread,
// where the sockets live: the reading thread queues what it needs done with
// them. Each framed message is handed on through the link's mensagem()
// signal (the console's handlers put it in the reading thread's queue);
// every connection, refusal, loss and reconnection is told through
// registro() (the monitor log) and written to the station's log (category
// korva.reading.enlace).
#include "reading/enquadrador_controlador.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace EnlaceControlador {

// Longest message of a controller (the framer's bound).
constexpr qsizetype kTamanhoMaximoMensagem = EnquadradorControlador::kTamanhoMaximo;

// Drops the connection and closes the socket; errors are swallowed.
void FecharPorta(QTcpSocket* socket);
// Stops listening and drops every connection of the server.
void FecharPorta(QTcpServer* servidor);

// A text received whole (the network scale's reads): single-byte characters,
// at most kTamanhoMaximoMensagem.
QString textoRecebido(const QByteArray& dados);

// TCP keep-alive with short timings on a connected socket: a peer that
// vanished without closing (powered off, cable cut) is noticed in about 15 s.
void manterVivo(QTcpSocket* socket);

// The framing's idle gap: korva.ini `automacao/silencio_mensagem_ms`
// (default EnquadradorControlador::kSilencioPadraoMs, 20 to 10000).
qint64 silencioMensagemMs();

// "host:port" of the socket's peer.
QString enderecoPar(const QTcpSocket* socket);

// Writes one line of the links' log (category korva.reading.enlace: the
// station's standard error, the service's journal); `aviso` for a warning.
void registrarNoLog(const QString& linha, bool aviso = false);

} // namespace EnlaceControlador

// One connection's byte stream: reads its socket, frames what comes and
// hands each message to `entrega`; runs the framer's idle gap on a timer.
class FluxoControlador {
public:
    using Entrega = std::function<void(const EnquadradorControlador::Mensagem&)>;
    FluxoControlador(QTcpSocket* socket, EnquadradorControlador::Protocolo protocolo,
                     qint64 silencioMs, Entrega entrega);
    ~FluxoControlador();
    FluxoControlador(const FluxoControlador&) = delete;
    FluxoControlador& operator=(const FluxoControlador&) = delete;

    // Reads what the socket has (its readyRead).
    void ler();
    // The stream ended: reads what is left and hands on the pending text.
    void encerrar();

private:
    void entregar(const QList<EnquadradorControlador::Mensagem>& mensagens);
    void agendarSilencio();

    QPointer<QTcpSocket> m_socket;
    EnquadradorControlador m_quadros;
    QElapsedTimer m_relogio;
    QTimer m_silencio;
    Entrega m_entrega;
};

// The Torfresma server: the controller connects to it and sends its boxes.
// One controller connection at a time: a new connection from an allowed
// address replaces the older one, which is closed (a controller that
// rebooted without closing its old connection). Connections are accepted
// for as long as the link lives.
class EnlaceTorfresma : public QObject {
    Q_OBJECT
public:
    explicit EnlaceTorfresma(QObject* parent = nullptr);
    ~EnlaceTorfresma() override;

    // The addresses a controller may connect from: addresses or networks
    // ("10.0.0.5", "10.0.1.0/24", "::1"); empty = any. Entries that are none
    // of these are reported and left out (a list of only such entries
    // accepts nobody).
    void definirPermitidos(const QStringList& enderecos);
    // korva.ini `automacao/controladores_permitidos`, split at commas, semicolons and blanks.
    static QStringList permitidosConfigurados();

    // Listens; false with erroEscuta() when the port cannot be taken, and
    // then tries again every few seconds while the link lives.
    bool escutar(const QHostAddress& endereco, quint16 porta);
    QString erroEscuta() const { return m_erroEscuta; }
    bool escutando() const;
    // Empty while the server listens; else what the line waits for.
    QString textoEspera() const;

    // Writes a reply on connection `conexao` (the number a message came
    // with); a reply whose connection is gone is reported and dropped.
    void responder(quint64 conexao, const QByteArray& dados);
    // Stops listening and closes the controller's connection.
    void fechar();

    // The current controller connection's number, 0 when none.
    quint64 conexaoAtual() const;

signals:
    void mensagem(const QString& texto, quint64 conexao);
    void registro(const QString& linha);
    void estadoMudou();

private:
    void aceitar();
    bool permitido(const QHostAddress& par) const;
    void encerrarAtual(const QString& motivo);
    void anotar(const QString& linha, bool aviso = false);
    void tentarEscutarDeNovo();

    QTcpServer* m_servidor;
    QHostAddress m_endereco;
    quint16 m_porta = 0;
    QString m_erroEscuta;
    QTimer m_reescuta;
    bool m_fechado = false;

    QPointer<QTcpSocket> m_conexao;
    std::unique_ptr<FluxoControlador> m_fluxo;
    quint64 m_idConexao = 0;
    quint64 m_ultimoId = 0;

    bool m_restrito = false;
    QList<QPair<QHostAddress, int>> m_permitidos;
};

// The Aplipack client: the module connects to the controller, which sends
// its boxes. Connects by itself again whenever the connection is lost or
// cannot be made, after a pause that grows with each failure (1 s, 2 s, 4 s,
// 8 s, then 10 s) and starts again at 1 s once connected.
class EnlaceAplipack : public QObject {
    Q_OBJECT
public:
    EnlaceAplipack(const QString& host, quint16 porta, QObject* parent = nullptr);
    ~EnlaceAplipack() override;

    // The first connection attempt; the link goes on by itself from there.
    void iniciar();
    // Disconnects and stops reconnecting.
    void fechar();

    bool conectado() const;
    // Empty while connected; else what the line waits for (the status line).
    QString textoEspera() const;
    QString destino() const;

    // The pause before attempt n+1 after n failures in a row (n >= 1).
    static int pausaReconexaoMs(int falhas);
    // Longest one connection attempt may take before it counts as failed.
    static constexpr int kPrazoConexaoMs = 5000;

signals:
    void mensagem(const QString& texto, quint64 conexao);
    void registro(const QString& linha);
    void estadoMudou();

private:
    void conectar();
    void aoMudarEstado();
    void anotar(const QString& linha, bool aviso = false);

    QString m_host;
    quint16 m_porta;
    QTcpSocket* m_socket;
    std::unique_ptr<FluxoControlador> m_fluxo;
    QTimer m_reconexao;
    QTimer m_prazoConexao;
    QString m_ultimoErro;
    int m_falhas = 0;
    bool m_fechado = false;
    bool m_estavaConectado = false;
    bool m_tentando = false;
    quint64 m_idConexao = 0;
};
