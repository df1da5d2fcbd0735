#include "dialogs/pesquisa_base.h"

#include "module/exception_router.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace korva::dialogs {

PesquisaBase::PesquisaBase(QWidget* parent, std::vector<Operador> operadores)
    : QDialog(parent), m_operadores(std::move(operadores)) {
    resize(680, 460);

    PanelPesquisa = new QFrame(this);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    auto* painel = new QGridLayout(PanelPesquisa);
    painel->setContentsMargins(0, 0, 0, 0);
    LB_Campo = new QLabel(PanelPesquisa);
    LB_Operador = new QLabel(PanelPesquisa);
    LB_Valor = new QLabel(PanelPesquisa);
    ComboBox1 = new QComboBox(PanelPesquisa);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(PanelPesquisa);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Word_Search = new QLineEdit(PanelPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    BT_Pesquisar = new QPushButton(PanelPesquisa);
    BT_Pesquisar->setObjectName(QStringLiteral("BT_Pesquisar"));
    BT_Pesquisar->setAutoDefault(false);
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

    PaineisExtras = new QHBoxLayout;

    Modelo = new PesquisaModel(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(Modelo);
    prepararGrade(Grade);

    BT_OK = new QPushButton(this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setAutoDefault(false);
    BT_Cancela = new QPushButton(this);
    BT_Cancela->setObjectName(QStringLiteral("BT_Cancela"));
    BT_Cancela->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BT_OK);
    botoes->addWidget(BT_Cancela);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PanelPesquisa);
    principal->addLayout(PaineisExtras);
    principal->addWidget(Grade, 1);
    principal->addLayout(botoes);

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
            if (!PanelPesquisa->isHidden() && BT_Pesquisar->isEnabled())
                Pesquisar(true);
        });
    });
    connect(BT_OK, &QPushButton::clicked, this, [this] { guarded(this, [&] { confirmar(); }); });
    connect(BT_Cancela, &QPushButton::clicked, this, [this] { guarded(this, [&] { reject(); }); });
    connect(BT_Pesquisar, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { Pesquisar(true); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString& texto) {
        guarded(this, [&] { BT_Pesquisar->setEnabled(!texto.isEmpty()); });
    });
    connect(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        guarded(this, [&] {
            if (i.isValid())
                duploClique();
        });
    });
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        guarded(this, [&] {
            if (ordenaPorTitulo)
                OrdenarPorTitulo(coluna);
        });
    });

    retranslateUi();
}

PesquisaBase::~PesquisaBase() = default;

QString PesquisaBase::Predicado(int operador, const QString& valor) const {
    if (operador < 0 || operador >= int(m_operadores.size()))
        throw std::out_of_range("operador de pesquisa inexistente");
    return predicado(m_operadores[std::size_t(operador)], valor);
}

bool PesquisaBase::exibir(const QStringList& linhas, int defaultField, int defaultOperator,
                          pgStyle style) {
    m_resultado = QVariant();
    Query.close();
    Query.sql().clear();
    for (const QString& l : linhas)
        Query.sql().add(l);
    Word_Search->clear();
    WordSearch = style == pgWordSearch;
    bool aceito = false;
    try {
        abrirQuery();
        PanelPesquisa->setVisible(WordSearch);
        if (WordSearch) {
            preencherCampos(defaultField);
            const int op = defaultOperator - 1;
            ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : 0);
        }
        antesDeExibir();
        if (linhaAtual(Grade) < 0)
            irParaLinha(Grade, 0);
        if (WordSearch)
            Word_Search->setFocus();
        else
            Grade->setFocus();
        aceito = exec() == QDialog::Accepted;
    } catch (...) {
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
    aposAbrir();
    ajustarColunas(Grade, Modelo->columnCount());
}

bool PesquisaBase::campoPesquisavel(const QString& nome) const {
    Q_UNUSED(nome);
    return true;
}

void PesquisaBase::preencherCampos(int defaultField) {
    ComboBox1->clear();
    for (const QString& campo : Modelo->campos())
        if (campoPesquisavel(campo))
            ComboBox1->addItem(campo, campo);
    const int i = defaultField - 1;
    ComboBox1->setCurrentIndex(i >= 0 && i < ComboBox1->count() ? i : 0);
}

Caixa PesquisaBase::caixaEscolhida() const {
    if (RB_Minusculas->isChecked())
        return Caixa::Minusculas;
    if (RB_Identico->isChecked())
        return Caixa::Identico;
    return Caixa::Maiusculas;
}

void PesquisaBase::Pesquisar(bool doOperador) {
    if (!podePesquisar())
        return;
    QStringList partes;
    std::vector<std::pair<QString, QString>> valores;
    const QString digitado = Word_Search->text().trimmed();
    if (!PanelPesquisa->isHidden() && !digitado.isEmpty() && ComboBox1->currentIndex() >= 0 &&
        ComboBox2->currentIndex() >= 0) {
        const Caixa caixa = caixaEscolhida();
        const int op = ComboBox2->currentIndex();
        const QString parametro = QString::fromLatin1(kParametroValor);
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
    const QString condicao = partes.isEmpty()
                                 ? QString()
                                 : QStringLiteral("WHERE ") + partes.join(QStringLiteral(" AND "));
    const QStringList linhas = comCondicao(Query.sql().lines(), condicao);
    Query.sql().clear();
    for (const QString& l : linhas)
        Query.sql().add(l);
    for (const auto& [nome, valor] : valores)
        Query.setText(nome, valor);
    abrirQuery();

    const int n = Modelo->rowCount();
    if (n > 0)
        irParaLinha(Grade, 0);
    if (doOperador && aceitaLinhaUnica && n == 1)
        confirmar();
}

void PesquisaBase::OrdenarPorTitulo(int coluna) {
    const QString campo = Modelo->campos().value(coluna);
    if (campo.isEmpty())
        return;
    const QStringList linhas =
        comOrdem(Query.sql().lines(), QStringLiteral("ORDER BY ") + campoSql(campo));
    Query.sql().clear();
    for (const QString& l : linhas)
        Query.sql().add(l);
    abrirQuery();
    irParaLinha(Grade, 0);
}

QVariant PesquisaBase::valorResultado(int linha) const {
    return Modelo->valor(linha, ResultField - 1);
}

void PesquisaBase::confirmar() {
    m_resultado = valorResultado(linhaAtual(Grade));
    accept();
}

void PesquisaBase::duploClique() {
    confirmar();
}

void PesquisaBase::teclaEnter() {
    if (Word_Search->hasFocus() && !PanelPesquisa->isHidden())
        Pesquisar(true);
    else
        confirmar();
}

void PesquisaBase::preencherOperadores() {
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
    ComboBox2->setCurrentIndex(atual >= 0 ? atual : 0);
}

void PesquisaBase::retranslateUi() {
    setWindowTitle(tr("Pesquisa "));
    LB_Campo->setText(tr("Campo"));
    LB_Operador->setText(tr("Operador"));
    LB_Valor->setText(tr("Valor"));
    RB_Maiusculas->setText(tr("&Maiúsculas"));
    RB_Minusculas->setText(tr("Mi&núsculas"));
    RB_Identico->setText(tr("&Idêntico"));
    BT_Pesquisar->setText(tr("&Pesquisar"));
    BT_OK->setText(tr("&OK"));
    BT_Cancela->setText(tr("&Cancela"));
    A_OK->setText(tr("OK"));
    A_Cancela->setText(tr("Cancela"));
    A_Pesquisar->setText(tr("Pesquisar"));
    preencherOperadores();
}

void PesquisaBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

} // namespace korva::dialogs
