#pragma once
// What a printer port designation of a station names.
#include <QString>

namespace korva::labels {

enum class TipoPorta {
    Generic,              // "GENERIC" in any case: raw job on the first spooler queue named like it
    ImpressoraAtualTexto, // "TSPRN" (and "PRN" for print files): text on the current printer
    Rede,                 // "tcp://host[:port]": raw network label printer, port 9100 by default
    Arquivo,              // an absolute device or file path, written as a file
    Fila,                 // the name of a spooler queue: raw job on that queue
    Desconhecida,         // none of these (e.g. "LPT1" of an old station): never written
};

struct DesignacaoPorta {
    TipoPorta tipo = TipoPorta::Desconhecida;
    QString caminho;   // Arquivo: the path; Fila: the queue's name
    QString host;      // Rede
    quint16 porta = 0; // Rede
};

constexpr quint16 kPortaRawPadrao = 9100;

// `aceitaPrn`: "PRN" means the current printer (print files) instead of a
// port of that name (label texts).
// A station's port may be configured in the module settings, group
// [Impressoras]: key = the designation as the station stores it (e.g. LPT1),
// value = the device path, tcp:// address or queue it stands for. A name that
// is neither configured, nor an absolute path, nor a spooler queue is
// Desconhecida: opening it relative to the working folder would write a
// stray file and report a label printed.
DesignacaoPorta interpretarPorta(const QString& porta, bool aceitaPrn);

// The operator message for a port that names no printer.
QString mensagemPortaDesconhecida(const QString& porta);

} // namespace korva::labels
