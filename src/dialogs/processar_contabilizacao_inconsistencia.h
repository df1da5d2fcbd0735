#pragma once
// The accounting inconsistencies of this session's failed online posting: a
// grid over Q_Inconsistencia with a count footer, and "Imprime", which sends
// the report straight to the printer.
#include "db/db.h"
#include "dialogs/relatorio_inconsistencias.h"
#include "dialogs/single_form5.h"

class QLabel;
class QPrinter;
class QTableView;
class QToolButton;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    korva::db::Query Q_Inconsistencia;
    QTableView* cxGrid1DBTableView1 = nullptr;
    QLabel* lblTotal = nullptr; // footer of the "Empresa" column
    QToolButton* B_Imprime = nullptr;
    TRelatorioInconsistencias Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Closes and reopens the query and shows its rows.
    void ReabrirConsulta();
    int QuantidadeRegistros() const;

    // Prints the report on `printer` (the default printer for "Imprime").
    void Imprimir(QPrinter& printer);

public slots:
    void B_ImprimeClick();

protected:
    void retranslate() override;

private:
    void atualizarRodape();
    class Modelo;
    Modelo* m_modelo = nullptr;
};

namespace korva::dialogs {

// What the error window runs for a failed online posting: creates the list,
// reopens its query, shows it modally when there is at least one row, and
// releases it.
void MostrarInconsistenciasContabeis(QWidget* parent = nullptr);

// "Total:" and the count with thousands grouped by dots, as the ",0" format.
QString FormatarTotal(qlonglong quantidade);

} // namespace korva::dialogs
