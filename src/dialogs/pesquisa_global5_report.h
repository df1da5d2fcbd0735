#pragma once
// Lookup dialog for report filters: optional multiple selection with a check
// column, and a panel that filters active and inactive rows.
#include "dialogs/pesquisa_por_campo.h"

#include <QStringList>
#include <optional>

class QCheckBox;
class QPushButton;

// What a caller fills in before TF_PesquisaGlobal5Report::Open. After every
// use the dialog puts these values back.
struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    // Column with the active flag (1 active, 0 inactive); empty = none.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    // Rows are chosen by the statement's column SEL (0 or 1).
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public korva::dialogs::PesquisaPorCampo {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows the rows of parametrosPesquisa.Sql. On OK, column ResultField as
    // text of every marked row (multiple selection; the only row when there is
    // one) or of the current row; std::nullopt when cancelled.
    std::optional<QStringList> Open();

    // Set SEL to 1, to 0, or flip it on every row, staying on the current row.
    void SelecionarTodos();
    void DesmarcarTodos();
    void InverterSelecao();

protected:
    void antesDeExibir() override;
    void aposAbrir() override;
    bool campoPesquisavel(const QString& nome) const override;
    std::vector<Condicao> condicoesExtras() const override;
    bool podePesquisar() override;
    void confirmar() override;
    void duploClique() override;
    void retranslateUi() override;

private:
    template <class Novo> void marcarTodas(Novo novo);
    bool painelAtivosVisivel() const;

    bool m_multipla = false;
    QString m_campoAtivo;
    bool m_campoAtivoDeduzido = false;
    QStringList m_lista;

    QWidget* PanelSelecao = nullptr;
    QPushButton* BT_SelecionarTodos = nullptr;
    QPushButton* BT_DesmarcarTodos = nullptr;
    QPushButton* BT_InverterSelecao = nullptr;
    QWidget* PanelAtivos = nullptr;
    QCheckBox* CB_Ativos = nullptr;
    QCheckBox* CB_Inativos = nullptr;
};

// The module's instance, created when the module loads.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
