#pragma once
// Lookup dialog with a word search over any column of the caller's statement.
#include "dialogs/pesquisa_por_campo.h"

class TF_PesquisaGlobal2 : public korva::dialogs::PesquisaPorCampo {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // Shows the rows of `SQL` and returns column `ResultField` (from 1) of the
    // chosen row; a null QVariant when cancelled. `DefaultField` and
    // `DefaultOperator` (from 1) preselect the column and operator lists.
    QVariant Open(const QString& SQL, int ResultField = 1, int DefaultField = 2,
                  int DefaultOperator = 3, pgStyle Style = pgWordSearch);
};

// The module's instance, created when the module loads.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
