#pragma once
// What became of a box, and whether the same text sent again is a new try.
//
// A controller sends the identical text again when it did not get the answer
// to it (a reply lost with its connection, a controller that retries after
// its own time limit). What the line does with that repeat depends only on
// how the text's previous try ended, its outcome kind:
//
//   Aceita             recorded and labelled ("200: Transação OK").      final
//   RecusadaPelaCaixa  refused by one of the box's own checks: its
//                      pre-label, line, weight, pieces, order, sample, the
//                      controller's reading ("400: ERROR_00nn ...").     final
//   FalhaExterna       failed for a cause outside the box: its label did
//                      not print (ERROR_9992), the database could not be
//                      reached (ERROR_9991), an exception ended the cycle,
//                      a system fault of the station (ERROR_999n).       not final
//
// A repeat of a text whose outcome was final is not processed again: no new
// row, nothing recorded twice; a Torfresma controller gets the stored reply
// again, on the connection the repeat came on. A repeat of a text whose try
// failed outside the box is processed again as a new box, so a diverted box
// put back on the line is labelled or recorded then. Only the text just
// before counts (the controller's retry follows its first try); a
// controller's failure word (ERRO1, NO LEIDO...) is an event of its own
// every time and is never taken for a repeat.
//
// How a path plugs in: the cycle classifies a box's outcome at its end with
// desfechoDoErro(vERRO), unless the box was marked as failed outside it
// (CicloCaixa::falhaExterna, for a path whose error text alone would not say
// so); it then records the text with its outcome kind and its reply in the
// line's MemoriaTexto (TThreadLeitura::registrarDesfecho), which answers the
// next text. A path that ends the box outside the cycle's own end (the
// database outage of banco_leitura.cpp) calls registrarDesfecho itself.
#include <QString>
#include <optional>

enum class DesfechoCaixa {
    Aceita,
    RecusadaPelaCaixa,
    FalhaExterna,
};

// The outcome kind a box's error text stands for: empty is Aceita; the
// database away (ERROR_9991), the label (ERROR_9992) and the station's own
// faults (ERROR_9993 to ERROR_9999) are FalhaExterna; every other code is one
// of the box's checks.
DesfechoCaixa desfechoDoErro(const QString& erro);

// True for the kinds after which the same text is answered, not processed.
constexpr bool desfechoFinal(DesfechoCaixa d) { return d != DesfechoCaixa::FalhaExterna; }

// "aceita", "recusada", "falha externa": for the monitor log.
QString nomeDesfecho(DesfechoCaixa d);

// The last text a line processed, with its outcome kind and its reply.
// Used by the reading thread only.
class MemoriaTexto {
public:
    // The text's try ended with `desfecho`; `resposta` is what the controller
    // was answered (empty where the controller gets no reply).
    void registrar(const QString& texto, DesfechoCaixa desfecho, const QString& resposta);
    // A text that is never a repeat (a failure word): forgets the last one.
    void esquecer();

    // When `texto` repeats the last text and that try was final: the reply it
    // got (empty on lines without replies). Otherwise nothing: process it.
    std::optional<QString> repeticaoFinal(const QString& texto) const;

    const QString& ultimoTexto() const { return m_texto; }
    std::optional<DesfechoCaixa> ultimoDesfecho() const { return m_desfecho; }

private:
    QString m_texto;
    std::optional<DesfechoCaixa> m_desfecho;
    QString m_resposta;
};
