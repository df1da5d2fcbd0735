#pragma once
// Lookup dialog over a statement the caller prepares: the statement uses the
// parameter :WordSearch, which the typed text fills ("%" placed by the mode),
// and every column of the chosen row stays available afterwards.
#include "db/db.h"

#include <QDialog>
#include <QVariant>

class QAction;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace korva::dialogs {
class PesquisaModel;
}

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // The caller's statement, on "Data_Base"; it must use :WordSearch.
    korva::db::Query Query;
    // 1-based column whose value Open returns.
    int ResultField = 1;
    // Whether the search panel is offered.
    bool WordSearch = true;
    // Kept for callers that set it; this dialog does not use it.
    QWidget* TableForm = nullptr;
    // Every column of the row chosen by the last Open (empty when cancelled).
    QVariantList Results;

    // Shows the rows and returns column ResultField of the chosen row; a null
    // QVariant when cancelled. The query is closed again in every case.
    QVariant Open();
    // Column `index` (from 1) of the row chosen by the last Open.
    QVariant GetResults(int index) const;

    // Orders the grid by the column of a clicked title: ascending, or
    // descending when it was already ascending by that column.
    void OrdenarGradePorColuna(int coluna);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void Localizar();
    void abrirQuery();
    void confirmar();
    void teclaEnter();

    QVariant m_resultado;

    QWidget* PanelPesquisa = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RB_Conteudo = nullptr;
    QRadioButton* RB_IniciadoPor = nullptr;
    QRadioButton* RB_FinalizadoPor = nullptr;
    QPushButton* BT_Localizar = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Cancela = nullptr;
    QTableView* Grade = nullptr;
    korva::dialogs::PesquisaModel* Modelo = nullptr;
    QAction* A_OK = nullptr;
    QAction* A_Cancela = nullptr;
    QAction* A_Localizar = nullptr;
};

// The module's instance, created when the module loads.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
