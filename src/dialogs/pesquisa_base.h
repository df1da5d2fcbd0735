#pragma once
// The frame that lookup dialogs 2, 5 and the report share: the caller's
// statement wrapped between marker lines, the search panel (column, operator,
// case, value), the grid over the query's rows, OK / Cancel and the keys
// Enter, Esc and F3.
#include "db/db.h"
#include "dialogs/pesquisa_comum.h"

#include <QDialog>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace korva::dialogs {

class PesquisaBase : public QDialog {
    Q_OBJECT
public:
    ~PesquisaBase() override;

    // The dialog's own statement, on "Data_Base".
    db::Query Query;
    // 1-based column whose value a choice returns.
    int ResultField = 1;
    bool WordSearch = true;
    // Kept for callers that set it; these dialogs do not use it.
    QWidget* TableForm = nullptr;

    // The comparison part of a search condition for entry `operador` (from 0)
    // of this dialog's operator list; `valor` is the expression standing for
    // the typed value. Raises std::out_of_range for an entry the list lacks.
    QString Predicado(int operador, const QString& valor) const;

    // Name of the bound parameter that carries the typed value.
    static constexpr const char* kParametroValor = "VALOR_PESQUISA";

protected:
    PesquisaBase(QWidget* parent, std::vector<Operador> operadores);

    // A further condition of every search, with its own bound text value.
    struct Condicao {
        QString texto;
        QString parametro;
        QString valor;
    };

    // Sets the statement lines, opens them, shows the panel as `style` asks
    // and runs the dialog; true when it closed with OK. The query is closed
    // again in every case; errors propagate.
    bool exibir(const QStringList& linhas, int defaultField, int defaultOperator, pgStyle style);
    // Work done after the first opening and before the dialog is shown.
    virtual void antesDeExibir() {}

    // Opens the query under the SQL-wait cursor and shows its rows.
    void abrirQuery();
    // After every opening: columns to hide, check column, status column.
    virtual void aposAbrir() {}
    // Whether a field is offered in the column list.
    virtual bool campoPesquisavel(const QString& nome) const;
    // Conditions every search adds besides the typed one.
    virtual std::vector<Condicao> condicoesExtras() const { return {}; }
    // False refuses the search (after telling the operator why).
    virtual bool podePesquisar() { return true; }

    // Runs a search with the panel's choices. `doOperador`: started from the
    // button, F3 or Enter; only then may one matching row be taken at once.
    void Pesquisar(bool doOperador);
    // Dialog 5 and the report take a single matching row at once.
    bool aceitaLinhaUnica = false;
    // Reorders by the column of a clicked title.
    void OrdenarPorTitulo(int coluna);
    bool ordenaPorTitulo = true;

    // Value of column ResultField in `linha` (null when there is no such row).
    QVariant valorResultado(int linha) const;
    // OK: takes the result and closes.
    virtual void confirmar();
    virtual void duploClique();

    virtual void retranslateUi();
    void changeEvent(QEvent* event) override;

    // The chosen value of dialogs 2 and 5.
    QVariant m_resultado;

    QWidget* PanelPesquisa = nullptr;
    QLabel* LB_Campo = nullptr;
    QLabel* LB_Operador = nullptr;
    QLabel* LB_Valor = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RB_Maiusculas = nullptr;
    QRadioButton* RB_Minusculas = nullptr;
    QRadioButton* RB_Identico = nullptr;
    QPushButton* BT_Pesquisar = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Cancela = nullptr;
    QTableView* Grade = nullptr;
    PesquisaModel* Modelo = nullptr;
    // Room for the report's own panels, between the search panel and the grid.
    QHBoxLayout* PaineisExtras = nullptr;
    QAction* A_OK = nullptr;
    QAction* A_Cancela = nullptr;
    QAction* A_Pesquisar = nullptr;

private:
    void preencherOperadores();
    void preencherCampos(int defaultField);
    void teclaEnter();
    Caixa caixaEscolhida() const;

    std::vector<Operador> m_operadores;
};

} // namespace korva::dialogs
