#pragma once
// The host status of a ZPL label printer: its answer to ~HS, three lines
// (each STX, comma-separated fields, ETX, CR LF), read into the flags that
// stop a label and the counters that say a label has left the printer.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace korva::labels {

struct EstadoImpressora {
    bool semPapel = false;
    bool pausada = false;
    bool bufferCheio = false;
    bool superaquecida = false;
    bool cabecaAberta = false;
    bool semFita = false;
    bool formatoParcial = false; // a label format begun and not yet ended
    int formatosNoBuffer = 0;    // formats received and not yet printed
    long etiquetasRestantes = 0; // labels of the current batch still to print

    // The faults that keep the printer from printing, as operator texts
    // ("sem papel", ...); empty when it can print.
    QStringList falhas() const;
    // Nothing of what it received is still waiting or printing.
    bool concluida() const {
        return !formatoParcial && formatosNoBuffer == 0 && etiquetasRestantes == 0;
    }
};

// The three status lines; nullopt when the answer is incomplete or not a
// host status (too few fields, a field that is not a number).
std::optional<EstadoImpressora> lerEstadoImpressora(const QByteArray& resposta);

// True once `resposta` holds all three lines of a status answer.
bool respostaEstadoCompleta(const QByteArray& resposta);

} // namespace korva::labels
