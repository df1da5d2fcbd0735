#pragma once
// The printed list of accounting inconsistencies: A4 portrait, a header with
// the company and the period, one block per inconsistency with its full
// description over as many lines as it needs, and a footer with the emission
// date and the page number on every page.
#include <QDate>
#include <QString>

class QPrinter;

namespace korva::db {
class Query;
}

class TRelatorioInconsistencias {
public:
    // Header labels.
    QString lblEmpresa;
    QString lblPeriodo;
    // Printing date shown in the footer.
    QDate Emissao;

    // Prints every row of `dados` (an open Q_Inconsistencia) on `printer`,
    // which must already be set up (A4 portrait is applied here). Raises
    // std::runtime_error when the printer cannot be started.
    void Print(QPrinter& printer, korva::db::Query& dados) const;
};
