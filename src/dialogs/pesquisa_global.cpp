#include "dialogs/pesquisa_global.h"

#include "dialogs/pesquisa_comum.h"
#include "module/exception_router.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <vector>

using korva::guarded;
namespace dlg = korva::dialogs;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(640, 440);

    PanelPesquisa = new QFrame(this);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    Word_Search = new QLineEdit(PanelPesquisa);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    BT_Localizar = new QPushButton(PanelPesquisa);
    BT_Localizar->setObjectName(QStringLiteral("BT_Localizar"));
    BT_Localizar->setAutoDefault(false);
    RB_Conteudo = new QRadioButton(PanelPesquisa);
    RB_Conteudo->setObjectName(QStringLiteral("RB_Conteudo"));
    RB_IniciadoPor = new QRadioButton(PanelPesquisa);
    RB_IniciadoPor->setObjectName(QStringLiteral("RB_IniciadoPor"));
    RB_FinalizadoPor = new QRadioButton(PanelPesquisa);
    RB_FinalizadoPor->setObjectName(QStringLiteral("RB_FinalizadoPor"));
    RB_Conteudo->setChecked(true);
    auto* linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(Word_Search, 1);
    linhaBusca->addWidget(BT_Localizar);
    auto* modos = new QHBoxLayout;
    modos->addWidget(RB_Conteudo);
    modos->addWidget(RB_IniciadoPor);
    modos->addWidget(RB_FinalizadoPor);
    modos->addStretch(1);
    auto* painel = new QVBoxLayout(PanelPesquisa);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addLayout(linhaBusca);
    painel->addLayout(modos);

    Modelo = new dlg::PesquisaModel(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(Modelo);
    dlg::prepararGrade(Grade);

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
    principal->addWidget(Grade, 1);
    principal->addLayout(botoes);

    A_OK = new QAction(this);
    A_OK->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    A_Cancela = new QAction(this);
    A_Cancela->setShortcut(QKeySequence(Qt::Key_Escape));
    A_Localizar = new QAction(this);
    A_Localizar->setShortcut(QKeySequence(Qt::Key_F3));
    addActions({A_OK, A_Cancela, A_Localizar});

    connect(A_OK, &QAction::triggered, this, [this] { guarded(this, [&] { teclaEnter(); }); });
    connect(A_Cancela, &QAction::triggered, this, [this] { guarded(this, [&] { reject(); }); });
    connect(A_Localizar, &QAction::triggered, this, [this] {
        guarded(this, [&] {
            if (!PanelPesquisa->isHidden())
                Localizar();
        });
    });
    connect(BT_Localizar, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { Localizar(); }); });
    connect(BT_OK, &QPushButton::clicked, this, [this] { guarded(this, [&] { confirmar(); }); });
    connect(BT_Cancela, &QPushButton::clicked, this, [this] { guarded(this, [&] { reject(); }); });
    connect(Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        guarded(this, [&] {
            if (i.isValid())
                confirmar();
        });
    });
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { guarded(this, [&] { OrdenarGradePorColuna(coluna); }); });

    retranslateUi();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QVariant TF_PesquisaGlobal::Open() {
    Results.clear();
    m_resultado = QVariant();
    Word_Search->clear();
    PanelPesquisa->setVisible(WordSearch);
    bool aceito = false;
    try {
        Localizar();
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
    if (!aceito) {
        Results.clear();
        return {};
    }
    return m_resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::Localizar() {
    QString valor = Word_Search->text().trimmed().toUpper();
    if (RB_IniciadoPor->isChecked())
        valor += QLatin1Char('%');
    else if (RB_FinalizadoPor->isChecked())
        valor.prepend(QLatin1Char('%'));
    else
        valor = QLatin1Char('%') + valor + QLatin1Char('%');
    Query.setText(QStringLiteral("WordSearch"), valor);
    abrirQuery();
    dlg::irParaLinha(Grade, 0);
}

void TF_PesquisaGlobal::abrirQuery() {
    dlg::CursorSql cursor;
    Query.open();
    Modelo->carregar(Query);
    dlg::ajustarColunas(Grade, Modelo->columnCount());
}

void TF_PesquisaGlobal::OrdenarGradePorColuna(int coluna) {
    const QString campo = Modelo->campos().value(coluna);
    if (campo.isEmpty())
        return;
    std::optional<dlg::CursorSql> cursor;
    cursor.emplace();

    const QString antigo = Query.sql().text();
    std::vector<korva::db::Param> valores;
    for (const QString& nome : Query.paramNames())
        valores.push_back(Query.param(nome));
    auto restaurarValores = [&] {
        for (const korva::db::Param& p : valores)
            if (korva::db::Param* novo = Query.findParam(p.name()))
                novo->copyValue(p);
    };

    Query.setSql(dlg::reordenarSql(antigo, campo));
    restaurarValores();
    try {
        abrirQuery();
    } catch (const std::exception&) {
        cursor.reset();
        QMessageBox::critical(this, windowTitle(), tr("Erro no filtro!"));
        cursor.emplace();
        Query.setSql(antigo);
        restaurarValores();
        abrirQuery();
        return;
    }
    dlg::irParaLinha(Grade, 0);
}

void TF_PesquisaGlobal::confirmar() {
    Results.clear();
    const int linha = dlg::linhaAtual(Grade);
    if (linha >= 0)
        for (int c = 0; c < Modelo->columnCount(); ++c)
            Results.append(Modelo->valor(linha, c));
    m_resultado = Results.value(ResultField - 1);
    accept();
}

void TF_PesquisaGlobal::teclaEnter() {
    if (Word_Search->hasFocus() && !PanelPesquisa->isHidden())
        Localizar();
    else
        confirmar();
}

void TF_PesquisaGlobal::retranslateUi() {
    setWindowTitle(tr("Pesquisa "));
    RB_Conteudo->setText(tr("Conteúdo"));
    RB_IniciadoPor->setText(tr("Iniciado por"));
    RB_FinalizadoPor->setText(tr("Finalizado por"));
    BT_Localizar->setText(tr("&Localizar"));
    BT_OK->setText(tr("&OK"));
    BT_Cancela->setText(tr("&Cancela"));
    A_OK->setText(tr("OK"));
    A_Cancela->setText(tr("Cancela"));
    A_Localizar->setText(tr("Localizar"));
}

void TF_PesquisaGlobal::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}
