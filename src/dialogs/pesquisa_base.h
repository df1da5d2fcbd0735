#pragma once
// The frame every global lookup dialog shares: its own statement on
// "Data_Base", a search panel the dialog fills, the grid over the query's
// rows, OK / Cancel and the keys Enter, Esc and F3.
#include "db/db.h"

#include <QDialog>
#include <QVariant>
#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace korva::dialogs {

class PesquisaModel;

class PesquisaBase : public QDialog {
    Q_OBJECT
public:
    ~PesquisaBase() override;

    // The dialog's own statement, on "Data_Base".
    db::Query Query;
    // 1-based column whose value a choice returns.
    int ResultField = 1;
    // Whether the search panel is offered.
    bool WordSearch = true;
    // Kept for callers that set it; these dialogs do not use it.
    QWidget* TableForm = nullptr;

protected:
    explicit PesquisaBase(QWidget* parent);

    // Empties the text box, shows the search panel as WordSearch asks, runs
    // `abrir` (the first opening of the query) and the dialog; true when it
    // closed with OK. The query is closed again in every case; errors
    // propagate.
    bool executar(const std::function<void()>& abrir);

    // Builds, below the search panel the dialog has filled, the grid and the
    // buttons, and wires the keys; the dialog calls it once its panel stands,
    // so that Tab runs through the panel first. `botaoPesquisa` runs the
    // operator's search, and F3 does what it does, only while it is enabled.
    void montarJanela(QPushButton* botaoPesquisa);
    // A search the operator asked for: the button, F3, or Enter in the text box.
    virtual void pesquisaDoOperador() = 0;

    // Opens the query under the SQL-wait cursor and shows its rows.
    void abrirQuery();
    // After every opening: columns to hide, check column, status column.
    virtual void aposAbrir() {}

    // A click on the title of grid column `coluna`.
    virtual void tituloClicado(int coluna) = 0;

    // Value of column ResultField in `linha` (null when there is no such row).
    QVariant valorResultado(int linha) const;
    // OK: takes the result and closes.
    virtual void confirmar();
    virtual void duploClique();

    virtual void retranslateUi();
    void changeEvent(QEvent* event) override;

    // The value a choice returns.
    QVariant m_resultado;

    // Holds the text box; the dialog adds its own controls and layout.
    QWidget* PanelPesquisa = nullptr;
    QLineEdit* Word_Search = nullptr;
    // Built by montarJanela.
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Cancela = nullptr;
    QTableView* Grade = nullptr;
    PesquisaModel* Modelo = nullptr;
    // The search panel, the grid and the buttons, top to bottom.
    QVBoxLayout* LayoutPrincipal = nullptr;
    QAction* A_OK = nullptr;
    QAction* A_Cancela = nullptr;
    QAction* A_Pesquisar = nullptr;

private:
    void teclaEnter();

    QPushButton* m_botaoPesquisa = nullptr;
};

} // namespace korva::dialogs
