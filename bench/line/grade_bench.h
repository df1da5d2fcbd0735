#pragma once
// The console's grid as the operator's window reads it: a refresh (the first
// page of the day and the line's figures, what the window does after every
// box) and the first page alone, timed in this process on the module's own
// database layer.
#include <QDate>
#include <QString>

namespace bench {

struct MedidaGrade {
    double atualizacaoMediana = 0, atualizacaoP99 = 0;
    double paginaMediana = 0, paginaP99 = 0;
    int linhasPagina = 0;
};

// `vezes` refreshes of line `linha` on `dia` against the database of `conninfo`.
MedidaGrade medirGrade(const QString& conninfo, const QDate& dia, int linha, int vezes);

} // namespace bench
