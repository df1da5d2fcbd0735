/*
 * Searches the rows of a wrapped statement by a chosen field, operator and letter case. exibir
 * loads the statement, opens it and fills the lists; from then on Pesquisar and OrdenarPorTitulo
 * rewrite the statement's lines and open it again. The typed value travels as a bound parameter
 * and never becomes part of the text. Derived dialogs take part through the virtual hooks, and
 * m_operadores ties each entry of the operator list to its meaning.
 */
#include "dialogs/pesquisa_por_campo.h"

#include "module/exception_router.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace korva::dialogs {

PesquisaPorCampo::PesquisaPorCampo(QWidget* parent, std::vector<Operador> operadores)
    : PesquisaBase(parent), m_operadores(std::move(operadores)) {
    resize(680, 460);

    auto* painel = new QGridLayout(PanelPesquisa);
    painel->setContentsMargins(0, 0, 0, 0);
    LB_Campo = new QLabel(PanelPesquisa);
    LB_Operador = new QLabel(PanelPesquisa);
    LB_Valor = new QLabel(PanelPesquisa);
    ComboBox1 = new QComboBox(PanelPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(PanelPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    BT_Pesquisar = new QPushButton(PanelPesquisa);
    BT_Pesquisar->setObjectName(QStringLiteral("BT_Pesquisar"));
    // Keeps Enter in another control from pressing this button through the dialog's default
    // handling.
    BT_Pesquisar->setAutoDefault(false);
    // Starts disabled because the value box is empty; the textChanged handler below enables it
    // while there is text.
    BT_Pesquisar->setEnabled(false);
    RB_Maiusculas = new QRadioButton(PanelPesquisa);
    RB_Maiusculas->setObjectName(QStringLiteral("RB_Maiusculas"));
    RB_Minusculas = new QRadioButton(PanelPesquisa);
    RB_Minusculas->setObjectName(QStringLiteral("RB_Minusculas"));
    RB_Identico = new QRadioButton(PanelPesquisa);
    RB_Identico->setObjectName(QStringLiteral("RB_Identico"));
    RB_Maiusculas->setChecked(true);
    auto* caixas = new QHBoxLayout;
    caixas->addWidget(RB_Maiusculas);
    caixas->addWidget(RB_Minusculas);
    caixas->addWidget(RB_Identico);
    caixas->addStretch(1);
    painel->addWidget(LB_Campo, 0, 0);
    painel->addWidget(LB_Operador, 0, 1);
    painel->addWidget(LB_Valor, 0, 2);
    painel->addWidget(ComboBox1, 1, 0);
    painel->addWidget(ComboBox2, 1, 1);
    painel->addWidget(Word_Search, 1, 2);
    painel->addWidget(BT_Pesquisar, 1, 3);
    painel->addLayout(caixas, 2, 0, 1, 4);
    painel->setColumnStretch(0, 2);
    painel->setColumnStretch(1, 1);
    painel->setColumnStretch(2, 3);

    setTabOrder(ComboBox2, Word_Search);
    montarJanela(BT_Pesquisar);
    PaineisExtras = new QHBoxLayout;
    // Inserting at the grid's own index pushes the grid down one place, so the extra row lands
    // just before it.
    LayoutPrincipal->insertLayout(LayoutPrincipal->indexOf(Grade), PaineisExtras);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString& texto) {
        guarded(this, [&] { BT_Pesquisar->setEnabled(!texto.isEmpty()); });
    });

    // During construction this call stops at this class's version. A derived class with texts of
    // its own must call it again from its constructor.
    retranslateUi();
}

// The range check must come before the cast, since a negative index would turn into a huge
// unsigned one.
QString PesquisaPorCampo::Predicado(int operador, const QString& valor) const {
    if (operador < 0 || operador >= int(m_operadores.size()))
        throw std::out_of_range("operador de pesquisa inexistente");
    return predicado(m_operadores[std::size_t(operador)], valor);
}

// The order matters: the field list can be filled only after abrirQuery, when the columns are
// known, and antesDeExibir comes last because it may run a search that reads both lists.
bool PesquisaPorCampo::exibir(const QStringList& linhas, int defaultField, int defaultOperator,
                              pgStyle style) {
    Query.close();
    Query.sql().clear();
    for (const QString& l : linhas)
        Query.sql().add(l);
    WordSearch = style == pgWordSearch;
    return executar([&] {
        abrirQuery();
        if (WordSearch) {
            preencherCampos(defaultField);
            // Turns the 1-based choice into a list index: 3 becomes 2, while 0 or a number past
            // the end falls back to the first entry.
            const int op = defaultOperator - 1;
            ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : 0);
        }
        antesDeExibir();
    });
}

bool PesquisaPorCampo::campoPesquisavel(const QString& nome) const {
    Q_UNUSED(nome);
    return true;
}

// defaultField counts the fields offered, not the statement's columns, so a field refused by
// campoPesquisavel shifts the later ones down. If none is offered the index stays -1, which
// Pesquisar checks.
void PesquisaPorCampo::preencherCampos(int defaultField) {
    ComboBox1->clear();
    for (const QString& campo : Modelo->campos())
        if (campoPesquisavel(campo))
            ComboBox1->addItem(campo, campo);
    const int i = defaultField - 1;
    ComboBox1->setCurrentIndex(i >= 0 && i < ComboBox1->count() ? i : 0);
}

Caixa PesquisaPorCampo::caixaEscolhida() const {
    if (RB_Minusculas->isChecked())
        return Caixa::Minusculas;
    if (RB_Identico->isChecked())
        return Caixa::Identico;
    // Upper case is also the answer when neither of the other two buttons is checked.
    return Caixa::Maiusculas;
}

// Rebuilds the condition from nothing on every call, so the choices of an earlier search do not
// add up with the new ones.
void PesquisaPorCampo::Pesquisar(bool doOperador) {
    if (!podePesquisar())
        return;
    QStringList partes;
    std::vector<std::pair<QString, QString>> valores;
    const QString digitado = Word_Search->text().trimmed();
    // Blank text, a hidden panel or an empty list drops the typed condition only; those from
    // condicoesExtras still apply.
    if (!PanelPesquisa->isHidden() && !digitado.isEmpty() && ComboBox1->currentIndex() >= 0 &&
        ComboBox2->currentIndex() >= 0) {
        const Caixa caixa = caixaEscolhida();
        const int op = ComboBox2->currentIndex();
        const QString parametro = QString::fromLatin1(kParametroValor);
        // The text holds only the placeholder :VALOR_PESQUISA. Both the column expression and the
        // value get the same caixa, so the two sides are compared in the same letter case.
        partes.append(colunaPesquisa(ComboBox1->currentData().toString(), caixa,
                                     m_operadores[std::size_t(op)]) +
                      QLatin1Char(' ') + Predicado(op, QLatin1Char(':') + parametro));
        valores.emplace_back(parametro, valorPesquisa(digitado, caixa));
    }
    for (const Condicao& c : condicoesExtras()) {
        partes.append(c.texto);
        if (!c.parametro.isEmpty())
            valores.emplace_back(c.parametro, c.valor);
    }
    // Two parts a and b give "WHERE a AND b"; with no parts the condition is an empty string.
    const QString condicao = partes.isEmpty()
                                 ? QString()
                                 : QStringLiteral("WHERE ") + partes.join(QStringLiteral(" AND "));
    // The new lines are built in full before clear empties the list they are made from.
    const QStringList linhas = comCondicao(Query.sql().lines(), condicao);
    Query.sql().clear();
    for (const QString& l : linhas)
        Query.sql().add(l);
    // Values are set once the text with their parameters is in place, and before the opening that
    // uses them.
    for (const auto& [nome, valor] : valores)
        Query.setText(nome, valor);
    abrirQuery();

    const int n = Modelo->rowCount();
    if (n > 0)
        irParaLinha(Grade, 0);
    // Searches run by the program pass false, so a single row closes the dialog only when the
    // operator asked for the search.
    if (doOperador && aceitaLinhaUnica && n == 1)
        confirmar();
}

void PesquisaPorCampo::tituloClicado(int coluna) {
    if (ordenaPorTitulo)
        OrdenarPorTitulo(coluna);
}

void PesquisaPorCampo::OrdenarPorTitulo(int coluna) {
    // value() gives an empty name for an index out of range, and the click is then ignored.
    const QString campo = Modelo->campos().value(coluna);
    if (campo.isEmpty())
        return;
    // No direction is added, so SQL's ascending order applies and a second click on the same title
    // does not reverse it.
    const QStringList linhas =
        comOrdem(Query.sql().lines(), QStringLiteral("ORDER BY ") + campoSql(campo));
    Query.sql().clear();
    for (const QString& l : linhas)
        Query.sql().add(l);
    abrirQuery();
    irParaLinha(Grade, 0);
}

// Adds exactly one entry per operator in the order of m_operadores, because Pesquisar uses the
// list's index directly on that vector. The operator signs are the same in every language.
void PesquisaPorCampo::preencherOperadores() {
    const int atual = ComboBox2->currentIndex();
    ComboBox2->clear();
    for (Operador op : m_operadores) {
        switch (op) {
        case Operador::Contendo:
            ComboBox2->addItem(tr("Contendo"));
            break;
        case Operador::Iniciado:
            ComboBox2->addItem(tr("Iniciado"));
            break;
        case Operador::Finalizado:
            ComboBox2->addItem(tr("Finalizado"));
            break;
        case Operador::Igual:
            ComboBox2->addItem(QStringLiteral("="));
            break;
        case Operador::Menor:
            ComboBox2->addItem(QStringLiteral("<"));
            break;
        case Operador::MenorIgual:
            ComboBox2->addItem(QStringLiteral("<="));
            break;
        case Operador::Maior:
            ComboBox2->addItem(QStringLiteral(">"));
            break;
        case Operador::MaiorIgual:
            ComboBox2->addItem(QStringLiteral(">="));
            break;
        case Operador::Diferente:
            ComboBox2->addItem(QStringLiteral("<>"));
            break;
        }
    }
    // clear dropped the selection, so the saved index is put back after a language change; the
    // first filling has none and takes entry 0.
    ComboBox2->setCurrentIndex(atual >= 0 ? atual : 0);
}

void PesquisaPorCampo::retranslateUi() {
    PesquisaBase::retranslateUi();
    LB_Campo->setText(tr("Campo"));
    LB_Operador->setText(tr("Operador"));
    LB_Valor->setText(tr("Valor"));
    RB_Maiusculas->setText(tr("&Maiúsculas"));
    RB_Minusculas->setText(tr("Mi&núsculas"));
    RB_Identico->setText(tr("&Idêntico"));
    BT_Pesquisar->setText(tr("&Pesquisar"));
    A_Pesquisar->setText(tr("Pesquisar"));
    preencherOperadores();
}

} // namespace korva::dialogs
