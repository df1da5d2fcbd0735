#pragma once
// Lookup dialog with a word search, an initial order, and a search that
// matches one row taking that row at once.
#include "dialogs/pesquisa_por_campo.h"

class TF_PesquisaGlobal5 : public korva::dialogs::PesquisaPorCampo {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // As TF_PesquisaGlobal2::Open; `OrderField`, when not blank, orders the
    // rows by that column.
    QVariant Open(const QString& SQL, int ResultField = 1, int DefaultField = 2,
                  int DefaultOperator = 3, pgStyle Style = pgWordSearch,
                  const QString& OrderField = QString());

protected:
    void aposAbrir() override;
    bool campoPesquisavel(const QString& nome) const override;
};

// The module's instance, created when the module loads.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
