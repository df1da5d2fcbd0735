/*
 * Runs a modal lookup around a grid. A derived dialog fills the search panel, calls montarJanela
 * to build the grid, buttons and shortcuts below it, then retranslateUi, which needs those buttons
 * and actions to exist. Each run goes through executar: the query is opened, its rows are copied
 * into the model, and exec() waits for a choice. The chosen value is kept in m_resultado because
 * the query and the model are emptied as soon as the run ends.
 */
#include "dialogs/pesquisa_base.h"

#include "dialogs/pesquisa_comum.h"
#include "module/exception_router.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korva::dialogs {

PesquisaBase::PesquisaBase(QWidget* parent) : QDialog(parent) {
    PanelPesquisa = new QFrame(this);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    Word_Search = new QLineEdit(PanelPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
}

PesquisaBase::~PesquisaBase() = default;

void PesquisaBase::montarJanela(QPushButton* botaoPesquisa) {
    // Must not be null: it is connected below and read again on each F3.
    m_botaoPesquisa = botaoPesquisa;
    Modelo = new PesquisaModel(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(Modelo);
    prepararGrade(Grade);

    BT_OK = new QPushButton(this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    // An auto-default button would become the dialog's own target for Enter. Enter belongs to
    // A_OK, which decides between searching and confirming.
    BT_OK->setAutoDefault(false);
    BT_Cancela = new QPushButton(this);
    BT_Cancela->setObjectName(QStringLiteral("BT_Cancela"));
    BT_Cancela->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BT_OK);
    botoes->addWidget(BT_Cancela);

    LayoutPrincipal = new QVBoxLayout(this);
    LayoutPrincipal->addWidget(PanelPesquisa);
    LayoutPrincipal->addWidget(Grade, 1);
    LayoutPrincipal->addLayout(botoes);

    // The hidden menu of the original window: Enter, Esc and F3.
    A_OK = new QAction(this);
    A_OK->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    A_Cancela = new QAction(this);
    A_Cancela->setShortcut(QKeySequence(Qt::Key_Escape));
    A_Pesquisar = new QAction(this);
    A_Pesquisar->setShortcut(QKeySequence(Qt::Key_F3));
    addActions({A_OK, A_Cancela, A_Pesquisar});

    connect(A_OK, &QAction::triggered, this, [this] { guarded(this, [&] { teclaEnter(); }); });
    connect(A_Cancela, &QAction::triggered, this, [this] { guarded(this, [&] { reject(); }); });
    connect(A_Pesquisar, &QAction::triggered, this, [this] {
        guarded(this, [&] {
            if (!PanelPesquisa->isHidden() && m_botaoPesquisa->isEnabled())
                pesquisaDoOperador();
        });
    });
    connect(m_botaoPesquisa, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { pesquisaDoOperador(); }); });
    connect(BT_OK, &QPushButton::clicked, this, [this] { guarded(this, [&] { confirmar(); }); });
    connect(BT_Cancela, &QPushButton::clicked, this, [this] { guarded(this, [&] { reject(); }); });
    connect(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        guarded(this, [&] {
            if (i.isValid())
                duploClique();
        });
    });
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { guarded(this, [&] { tituloClicado(coluna); }); });
}

bool PesquisaBase::executar(const std::function<void()>& abrir) {
    // Cleared first, so a cancelled run cannot leave the previous choice behind.
    m_resultado = QVariant();
    Word_Search->clear();
    PanelPesquisa->setVisible(WordSearch);
    bool aceito = false;
    try {
        abrir();
        // The opening may already have placed the grid on a row; row 0 is taken only when it has
        // not. With no rows, irParaLinha does nothing.
        if (linhaAtual(Grade) < 0)
            irParaLinha(Grade, 0);
        if (WordSearch)
            Word_Search->setFocus();
        else
            Grade->setFocus();
        aceito = exec() == QDialog::Accepted;
    } catch (...) {
        // A failed opening must not leave the query open or old rows in the grid for the next run.
        Query.close();
        Modelo->limpar();
        throw;
    }
    Query.close();
    Modelo->limpar();
    return aceito;
}

void PesquisaBase::abrirQuery() {
    CursorSql cursor;
    Query.open();
    Modelo->carregar(Query);
    // Runs after the load because its column positions refer to the new rows, and before the
    // widths are set so that columns it hides are already hidden.
    aposAbrir();
    ajustarColunas(Grade, Modelo->columnCount());
}

QVariant PesquisaBase::valorResultado(int linha) const {
    // ResultField counts from 1 and the model from 0: ResultField 1 reads column 0. Row -1 gives a
    // null value.
    return Modelo->valor(linha, ResultField - 1);
}

void PesquisaBase::confirmar() {
    // With no current row the result is null, yet the dialog still closes as accepted.
    m_resultado = valorResultado(linhaAtual(Grade));
    accept();
}

void PesquisaBase::duploClique() {
    confirmar();
}

void PesquisaBase::teclaEnter() {
    // Enter searches only while the cursor is in a text box that is on offer; from anywhere else
    // it confirms the current row.
    if (Word_Search->hasFocus() && !PanelPesquisa->isHidden())
        pesquisaDoOperador();
    else
        confirmar();
}

void PesquisaBase::retranslateUi() {
    setWindowTitle(tr("Pesquisa "));
    BT_OK->setText(tr("&OK"));
    BT_Cancela->setText(tr("&Cancela"));
    A_OK->setText(tr("OK"));
    A_Cancela->setText(tr("Cancela"));
}

void PesquisaBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

} // namespace korva::dialogs
