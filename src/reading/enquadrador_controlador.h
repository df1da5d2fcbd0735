#pragma once
// Cuts the byte stream of a conveyor controller's TCP link into messages.
// TCP keeps no message boundaries: one read may hold half a message, or
// several. A pure class: bytes and the time in, messages out; no socket, no
// timer, no clock of its own (the link feeds it and calls silencio() when
// the idle gap it asks for, prazo(), has passed).
//
// The rule, applied byte by byte, so the same bytes give the same messages
// however the reads cut them (only the idle gap depends on time):
//  1. A line end (CR or LF; CR LF is one) ends the message.
//  2. The message's layout ends it:
//     Torfresma: a pattern ends at the first "g" after its "%" (the weight
//       in grams is followed by "g"); a failure word ends where no further
//       digit could make another one: ERRO2, ERRO10 and ERRO11 at once,
//       ERRO1 at the next character that is not a digit (ERRO1 followed by
//       0 or 1 is ERRO10 or ERRO11; by any other digit, no failure word).
//       Failure words are recognised at the start of a message, in any case.
//     Aplipack: a box message ends at its 25th character when its 10th and
//       20th are ";" (weight in positions 21-25). "NO LEIDO" reports have no
//       fixed length: a line end or the idle gap ends them.
//  3. The idle gap: a text left without an end for silencioMs() after its
//     last byte counts as received.
//  4. The bounded buffer: a text that reaches kTamanhoMaximo bytes without an
//     end is a message of those bytes; what follows is dropped up to the next
//     line end or idle gap (it is the rest of the same oversized text).
//  5. The stream's end (connection closed or replaced): a pending text counts
//     as received.
// Blanks before a message and after it are dropped; NUL bytes are dropped
// (no text column can hold them); a message of blanks only is no message.
// Whether a message is a box is for the reading thread to decide (a text
// that cannot be a box still gets its error row).
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class EnquadradorControlador {
public:
    enum class Protocolo { Aplipack, Torfresma };
    // What ended a message.
    enum class Fim { FimDeLinha, Layout, PalavraFalha, Silencio, Tamanho, Encerramento };
    struct Mensagem {
        QByteArray texto;
        Fim fim = Fim::FimDeLinha;
        bool operator==(const Mensagem&) const = default;
    };

    // The longest message; also the bound of the pending text.
    static constexpr qsizetype kTamanhoMaximo = 1024;
    // The idle gap after which a pending text counts as received.
    static constexpr qint64 kSilencioPadraoMs = 500;

    explicit EnquadradorControlador(Protocolo protocolo, qint64 silencioMs = kSilencioPadraoMs);

    // The bytes of one read, received at `agoraMs` (any monotonic clock in
    // milliseconds, the same for every call): the messages they complete.
    QList<Mensagem> receber(QByteArrayView dados, qint64 agoraMs);
    // The idle tick: the pending text, when nothing came for the idle gap
    // up to `agoraMs`; nothing otherwise.
    QList<Mensagem> silencio(qint64 agoraMs);
    // The stream ended: the pending text, as received. The framer is empty
    // afterwards and can take a new stream.
    QList<Mensagem> encerrar();

    // When the pending text (or the oversized text being dropped) counts as
    // received by the idle gap, on the clock of receber(); nothing when no
    // text is pending.
    std::optional<qint64> prazo() const;
    // Bytes held for the message not yet complete (at most kTamanhoMaximo).
    qsizetype pendentes() const { return m_atual.size(); }
    qint64 silencioMs() const { return m_silencioMs; }
    Protocolo protocolo() const { return m_protocolo; }

    // "fim de linha", "formato", ... for the monitor log.
    static QString nomeFim(Fim fim);

private:
    void receberByte(char c, QList<Mensagem>& saida);
    void emitir(Fim fim, QList<Mensagem>& saida);
    bool palavraFalhaCompleta() const;
    bool aguardaDigitoErro1() const;

    Protocolo m_protocolo;
    qint64 m_silencioMs;
    QByteArray m_atual;
    qsizetype m_percentual = -1; // index of the first "%" in m_atual (Torfresma)
    bool m_descartando = false;
    qint64 m_ultimoByte = 0;
};
