#pragma once
// The read side of the Asuan handshake: wait for the controller's DTR = "1",
// then take the box pattern from the 32 data items, one character code each.
#include "reading/opc_vinculo.h"

#include <QString>
#include <functional>

struct LeituraAsuan {
    QString padrao; // empty: no new box (or asked to end)
    QString erro;   // ERROR_9996 (DTR read) or ERROR_9997 (data read), or empty
    // The server did not answer (not a box whose data is wrong): the box, if
    // any, is still in the controller and is read once the server is back.
    bool falhaEnlace = false;
};

// Pause between two reads of DTR, ms: the setting "opc/intervalo_dtr_ms"
// (korva.ini), 50 when absent, kept within 5..50.
int intervaloLeituraDtrMs();

// Whether a waiting line takes DTR's changes from the server's reports (a
// subscription): the setting "opc/assinatura_dtr" (korva.ini), on when absent.
bool assinaturaDtrLigada();

// Reads DTR once; while it is not "1" waits for the server's report of a "1"
// (read again before it counts) when the binding offers reports, else reads
// DTR every `intervaloMs`. Ends when DTR reads "1" (empty result), a read
// fails (ERROR_9996, after a pause of a second) or `parar()` holds (empty
// result; seen within 50 ms). A failed wait for a report is no failure of
// its own: DTR is read again (the reports come back by themselves).
// `dtrUm`, when given, tells whether DTR read "1" (not a stop).
QString aguardarDtrAsuan(VinculoOpc& opc, const std::function<void(const QString&)>& monitor,
                         const std::function<bool()>& parar, int intervaloMs,
                         bool* dtrUm = nullptr);

// The 32 data items of a box whose DTR is "1": see lerCaixaAsuan.
LeituraAsuan lerPadraoAsuan(VinculoOpc& opc, const QString& anterior,
                            const std::function<void(const QString&)>& monitor,
                            const std::function<bool()>& parar, int intervaloMs);

// aguardarDtrAsuan, then lerPadraoAsuan. Reads DTR every `intervaloMs` until it is "1", a read
// fails or `parar()` holds. With DTR "1" reads the 32 data items: a non-empty, non-zero text is the
// code of the pattern's next character. The pattern equal to `anterior` (the same box as last time)
// gives an empty result. A failed read gives its error after a pause of a second. `monitor`
// receives the log lines.
LeituraAsuan lerCaixaAsuan(VinculoOpc& opc, const QString& anterior,
                           const std::function<void(const QString&)>& monitor,
                           const std::function<bool()>& parar, int intervaloMs);
