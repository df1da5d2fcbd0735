#pragma once
// What a printer port designation of a station names.
#include <QString>

namespace korva::labels {

enum class TipoPorta {
    Generic,              // "GENERIC" in any case: raw job on the first spooler queue named like it
    ImpressoraAtualTexto, // "TSPRN" (and "PRN" for print files): text on the current printer
    Rede,                 // "tcp://host[:port]": raw network label printer, port 9100 by default
    Arquivo,              // anything else: a device or file path, written as a file
};

struct DesignacaoPorta {
    TipoPorta tipo = TipoPorta::Arquivo;
    QString host;      // Rede
    quint16 porta = 0; // Rede
};

constexpr quint16 kPortaRawPadrao = 9100;

// `aceitaPrn`: "PRN" means the current printer (print files) instead of a
// file of that name (label texts).
DesignacaoPorta interpretarPorta(const QString& porta, bool aceitaPrn);

} // namespace korva::labels
