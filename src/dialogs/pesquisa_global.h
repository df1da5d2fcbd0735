#pragma once
// Lookup dialog over a statement the caller prepares: the statement uses the
// parameter :WordSearch, which the typed text fills ("%" placed by the mode),
// and every column of the chosen row stays available afterwards.
#include "dialogs/pesquisa_base.h"

#include <QVariant>

class QRadioButton;

class TF_PesquisaGlobal : public korva::dialogs::PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Every column of the row chosen by the last Open (empty when cancelled).
    QVariantList Results;

    // Shows the rows of Query, which the caller has set (it must use
    // :WordSearch), and returns column ResultField of the chosen row; a null
    // QVariant when cancelled. The query is closed again in every case.
    QVariant Open();
    // Column `index` (from 1) of the row chosen by the last Open.
    QVariant GetResults(int index) const;

    // Orders the grid by the column of a clicked title: ascending, or
    // descending when it was already ascending by that column.
    void OrdenarGradePorColuna(int coluna);

protected:
    void pesquisaDoOperador() override { Localizar(); }
    void tituloClicado(int coluna) override { OrdenarGradePorColuna(coluna); }
    void confirmar() override;
    void retranslateUi() override;

private:
    void Localizar();

    QRadioButton* RB_Conteudo = nullptr;
    QRadioButton* RB_IniciadoPor = nullptr;
    QRadioButton* RB_FinalizadoPor = nullptr;
    QPushButton* BT_Localizar = nullptr;
};

// The module's instance, created when the module loads.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
