#pragma once
// History for a benchmark's database: years of boxes before today, as a
// plant's lines leave them. Each box has its pre-label, its box record
// (accepted) or only its error row (refused), the day's order of its line,
// a product of the plant and a cycle time; ids and box numbers grow with
// time and the sequences are moved past them, so the boxes made after it
// come last, as in a real log. Written with COPY.
#include <QString>

namespace bench {

struct ResumoHistorico {
    qlonglong caixas = 0;
    qlonglong recusadas = 0;
    int dias = 0;
    double segundos = 0;
};

// Adds `caixas` boxes spread over the `dias` days before today on the
// plant's lines to the database of `conninfo`.
ResumoHistorico gerarHistorico(const QString& conninfo, qlonglong caixas, int dias);

} // namespace bench
