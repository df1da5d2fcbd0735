#pragma once
// A script of what a controller does on its link, one step a line:
//
//   # comment (blank lines are skipped too)
//   @wait MS             pause; replies and other input are still printed
//   @disconnect          drop the connection (the next message opens a new one)
//   @connect-loop N [MS] open and drop the connection N times, MS apart
//   @split N MS          the next message goes in two writes: N bytes, MS pause, the rest
//   @merge N             the next N messages go in one write (each with its terminator)
//   @repeat [N]          send the previous message again, N times (default 1)
//   @restart MS          Aplipack: the controller restarts: stops listening and
//                        drops the connection, MS later listens again
//   @stale               Torfresma: leave the connection open and silent (a
//                        controller that rebooted without closing it); the
//                        next message goes on a new connection
//   @noreply             do not wait for a reply to the next message
//   @big N [TEXT]        a message of N bytes repeating TEXT (default "X")
//   @garbage N [SEED]    N messages of random bytes
//   anything else        a message, with C escapes (\r \n \t \xNN \\);
//                        "\@" starts a message with "@"
//
// The line terminator given to the simulator is appended to every message.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace korva::sim {

// The format above, for the simulators' --help.
extern const char* const kAjudaRoteiro;

struct Passo {
    enum class Tipo { Mensagem, Pausa, Desconectar, CicloConexao, Reinicio, Obsoleta };
    Tipo tipo = Tipo::Mensagem;
    QByteArray dados;           // Mensagem: the bytes, terminator not included
    int ms = 0;                 // Pausa, Reinicio; CicloConexao: pause between rounds; Mensagem: split pause
    qsizetype divisao = -1;     // Mensagem: bytes of the first write, -1 = one write
    bool esperaResposta = true; // Mensagem (Torfresma): wait for the module's reply
    int vezes = 0;              // CicloConexao
    // Mensagem (@merge): several messages sent in one write, each followed by
    // the terminator; `dados` is then empty.
    QList<QByteArray> juntas;

    // The messages this step sends (one, or the merged ones).
    QList<QByteArray> mensagens() const { return juntas.isEmpty() ? QList<QByteArray>{dados} : juntas; }
    // The bytes of the step's write, terminators included.
    QByteArray bytes(const QByteArray& terminador) const {
        QByteArray b;
        for (const QByteArray& m : mensagens())
            b += m + terminador;
        return b;
    }
};

// Parses a script; nothing with `erro` set ("line 3: ...") when a line is wrong.
std::optional<QList<Passo>> lerRoteiro(const QString& texto, QString* erro);

Passo passoMensagem(QByteArray dados);
Passo passoPausa(int ms);
Passo passoCicloConexao(int vezes, int ms);

// Random messages of 1..64 bytes (any byte but the line terminators), the same
// for the same seed.
QList<QByteArray> mensagensLixo(int quantidade, quint32 semente);

// A message of `tamanho` bytes repeating `unidade`.
QByteArray mensagemGrande(qsizetype tamanho, const QByteArray& unidade = QByteArrayLiteral("X"));

} // namespace korva::sim
