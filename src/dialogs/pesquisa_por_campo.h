#pragma once
// The search panel of lookup dialogs 2, 5 and the report: the caller's
// statement wrapped between marker lines, and a search by any column with an
// operator and a case choice, bound as a parameter.
#include "dialogs/pesquisa_base.h"
#include "dialogs/pesquisa_comum.h"

#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;

namespace korva::dialogs {

class PesquisaPorCampo : public PesquisaBase {
    Q_OBJECT
public:
    // The comparison part of a search condition for entry `operador` (from 0)
    // of this dialog's operator list; `valor` is the expression standing for
    // the typed value. Raises std::out_of_range for an entry the list lacks.
    QString Predicado(int operador, const QString& valor) const;

    // Name of the bound parameter that carries the typed value.
    static constexpr const char* kParametroValor = "VALOR_PESQUISA";

protected:
    PesquisaPorCampo(QWidget* parent, std::vector<Operador> operadores);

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

    // Whether a field is offered in the column list.
    virtual bool campoPesquisavel(const QString& nome) const;
    // Conditions every search adds besides the typed one.
    virtual std::vector<Condicao> condicoesExtras() const { return {}; }
    // False refuses the search (after telling the operator why).
    virtual bool podePesquisar() { return true; }

    // Runs a search with the panel's choices. `doOperador`: started from the
    // button, F3 or Enter; only then may one matching row be taken at once.
    void Pesquisar(bool doOperador);
    void pesquisaDoOperador() override { Pesquisar(true); }
    // Dialog 5 and the report take a single matching row at once.
    bool aceitaLinhaUnica = false;
    // Reorders by the column of a clicked title.
    void OrdenarPorTitulo(int coluna);
    void tituloClicado(int coluna) override;
    bool ordenaPorTitulo = true;

    void retranslateUi() override;

    QLabel* LB_Campo = nullptr;
    QLabel* LB_Operador = nullptr;
    QLabel* LB_Valor = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RB_Maiusculas = nullptr;
    QRadioButton* RB_Minusculas = nullptr;
    QRadioButton* RB_Identico = nullptr;
    QPushButton* BT_Pesquisar = nullptr;
    // Room for the report's own panels, between the search panel and the grid.
    QHBoxLayout* PaineisExtras = nullptr;

private:
    void preencherOperadores();
    void preencherCampos(int defaultField);
    Caixa caixaEscolhida() const;

    std::vector<Operador> m_operadores;
};

} // namespace korva::dialogs
