#pragma once
// The Torfresma controller of one station, played over TCP: it sends the
// station's boxes on a fixed schedule (a box every interval, from its phase)
// and times each box to the module's reply. A box is sent only once the
// previous one is answered, as the conveyor does; a box due earlier waits.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

class Controlador : public QObject {
    Q_OBJECT
public:
    struct Plano {
        int caixas = 0;        // boxes to send
        int aquecimento = 0;   // first boxes left out of the times
        qint64 primeiraMs = 0; // the first box, from the start of the phase
        qint64 faseMs = 0;     // the following ones: phase + k * interval
        qint64 intervaloMs = 0;
        int limiteRespostaMs = 30000;
    };

    // Boxes of product `codigoProduto` on the pre-labels from `primeiraPreEtiqueta` on.
    Controlador(QString nome, quint16 porta, int codigoProduto, qlonglong primeiraPreEtiqueta);

    // Connects to the module's port, retrying until `limiteMs`; false when
    // the station never listened.
    bool conectar(int limiteMs);
    // Closes the connection without counting it as a failure.
    void fechar();
    // Starts the schedule; `relogio` is the phase's common clock.
    void iniciar(const Plano& plano, const QElapsedTimer& relogio);

    bool terminou() const { return m_enviadas == m_plano.caixas && !m_aguardando; }
    bool parou() const { return m_parou; }
    int respondidasNaFase() const { return m_enviadas - (m_aguardando ? 1 : 0); }
    // Over every phase so far.
    int enviadas() const { return m_totalEnviadas; }
    int aceitas() const { return m_totalAceitas; }
    // The first box this station sent in its last phase.
    qlonglong primeiraDaFase() const { return m_primeiraDaFase; }
    // Of the last phase, the warm-up left out.
    const QList<double>& temposMs() const { return m_tempos; }
    const QStringList& falhas() const { return m_falhas; }
    const QString& nome() const { return m_nome; }

signals:
    void mudou();

private:
    void agendar();
    void enviar();
    void lerResposta();
    void falhar(const QString& texto, bool parar);

    QString m_nome;
    quint16 m_porta;
    int m_codigoProduto;
    qlonglong m_proxima;
    qlonglong m_primeiraDaFase = 0;
    int m_totalEnviadas = 0;
    int m_totalAceitas = 0;
    QTcpSocket m_socket;
    QTimer m_envio;
    QTimer m_limite;
    Plano m_plano;
    const QElapsedTimer* m_relogio = nullptr;
    QElapsedTimer m_caixa;
    QByteArray m_buffer;
    int m_enviadas = 0;
    bool m_aguardando = false;
    bool m_parou = false;
    QList<double> m_tempos;
    QStringList m_falhas;
};
