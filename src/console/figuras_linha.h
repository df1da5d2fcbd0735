#pragma once
// The line's figures of one production day, read from the production log in
// one statement: boxes accepted, boxes refused by error code, boxes per minute
// over the last ten minutes and the median cycle time (box received to reply).
//
// A box is accepted when the cycle wrote its "Gerado Lote Entrada" row with
// its box record and the record's label printed; a recorded box whose label
// has not printed (yet: a box labelled when it comes back is accepted) counts
// apart, "sem etiqueta". A box is refused when the cycle wrote an error row
// without a box record (one row per refused box). The error rows of a
// recorded box whose label failed, the row of a box labelled again, and the
// row of an exception that ended the thread, are not boxes of their own. Each answered box has its cycle time on exactly one
// row (the last one it wrote).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

class FigurasLinha {
public:
    static constexpr int kJanelaMinutos = 10;

    struct Recusa {
        QString codigo; // "ERROR_0005"
        qlonglong caixas = 0;
    };

    // Line `idLinha` (0: every line) on `dia`; the rate counts the boxes of
    // the kJanelaMinutos minutes up to `referencia` (the server's clock when
    // not given).
    // Read on `conexao` ("Data_Base" when not given).
    static FigurasLinha ler(const QDate& dia, double idLinha,
                            const std::optional<QDateTime>& referencia = std::nullopt,
                            korva::db::Connection* conexao = nullptr);
    static FigurasLinha ler(const QDate& dia, double idLinha, const std::optional<QDateTime>& referencia,
                            korva::db::Connection& conexao) {
        return ler(dia, idLinha, referencia, &conexao);
    }

    qlonglong aceitas = 0;
    qlonglong semEtiqueta = 0; // recorded, label not printed
    std::vector<Recusa> recusas; // by code, in code order
    // Boxes (accepted and refused) in the window.
    qlonglong caixasJanela = 0;
    // None when no box of the day has a cycle time.
    std::optional<double> cicloMedianoMs;

    qlonglong recusadas() const;
    double caixasPorMinuto() const { return double(caixasJanela) / kJanelaMinutos; }
    // One line of key=value pairs, decimals with a point:
    // "aceitas=3 sem_etiqueta=1 recusadas=2 ERROR_0005=2 caixas_min=0.5
    // ciclo_mediano_s=0.650".
    QString resumo() const;
};
