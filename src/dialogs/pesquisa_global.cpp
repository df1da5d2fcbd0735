/*
 * Looks up a row by one typed text and returns the chosen column, keeping the whole row for later
 * reading. Open runs the base dialog with Localizar as its first opening; later searches reuse
 * Localizar with a new pattern in the query's WordSearch parameter. A click on a title rewrites
 * the statement's order and reopens it with the same parameter values. Confirming copies the row
 * into Results before the base class takes the result, as the model is emptied when the run ends.
 */
#include "dialogs/pesquisa_global.h"

#include "dialogs/log.h"
#include "dialogs/pesquisa_comum.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <vector>

namespace dlg = korva::dialogs;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : PesquisaBase(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    resize(640, 440);

    // Searching with an empty box shows every row again: the button stays enabled.
    BT_Localizar = new QPushButton(PanelPesquisa);
    BT_Localizar->setObjectName(QStringLiteral("BT_Localizar"));
    BT_Localizar->setAutoDefault(false);
    RB_Conteudo = new QRadioButton(PanelPesquisa);
    RB_Conteudo->setObjectName(QStringLiteral("RB_Conteudo"));
    RB_IniciadoPor = new QRadioButton(PanelPesquisa);
    RB_IniciadoPor->setObjectName(QStringLiteral("RB_IniciadoPor"));
    RB_FinalizadoPor = new QRadioButton(PanelPesquisa);
    RB_FinalizadoPor->setObjectName(QStringLiteral("RB_FinalizadoPor"));
    // The three buttons share one parent, so Qt keeps them exclusive: checking one clears the
    // others.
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
    montarJanela(BT_Localizar);

    // Comes last, as it sets texts on the buttons and actions montarJanela has just created.
    retranslateUi();
}

QVariant TF_PesquisaGlobal::Open() {
    Results.clear();
    // executar empties the text box first, so the initial pattern is bare wildcards: "%%" for
    // contents, "%" for the other two modes.
    if (!executar([this] { Localizar(); })) {
        Results.clear();
        return {};
    }
    return m_resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // `index` counts from 1; outside the list the answer is a null value.
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::Localizar() {
    // Typing " ana " gives ANA% for a beginning, %ANA for an ending and %ANA% for contents.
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

void TF_PesquisaGlobal::OrdenarGradePorColuna(int coluna) {
    // A position outside the loaded columns yields an empty name and no sorting.
    const QString campo = Modelo->campos().value(coluna);
    if (campo.isEmpty())
        return;
    // Optional, so the wait cursor can be taken away while the error message is up and put back
    // for the reopening.
    std::optional<dlg::CursorSql> cursor;
    cursor.emplace();

    const QString antigo = Query.sql().text();
    // Copies taken before the statement is replaced; restaurarValores matches them by name and
    // skips those the new statement lacks.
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
    } catch (const std::exception& e) {
        qCWarning(logDialogs, "lookup %s: the filter by %s failed: %s", qUtf8Printable(objectName()),
                  qUtf8Printable(campo), e.what());
        cursor.reset();
        QMessageBox::critical(this, windowTitle(), tr("Erro no filtro!"));
        cursor.emplace();
        // Returns to the statement that worked before the click, with its values. An error in this
        // second opening is not caught here and goes to the caller.
        Query.setSql(antigo);
        restaurarValores();
        abrirQuery();
        return;
    }
    dlg::irParaLinha(Grade, 0);
}

void TF_PesquisaGlobal::confirmar() {
    // Emptied first, so confirming without a current row leaves no values from an earlier one.
    // Hidden columns are copied too, which keeps the positions equal to the query's columns.
    Results.clear();
    const int linha = dlg::linhaAtual(Grade);
    if (linha >= 0)
        for (int c = 0; c < Modelo->columnCount(); ++c)
            Results.append(Modelo->valor(linha, c));
    PesquisaBase::confirmar();
}

void TF_PesquisaGlobal::retranslateUi() {
    PesquisaBase::retranslateUi();
    RB_Conteudo->setText(tr("Conteúdo"));
    RB_IniciadoPor->setText(tr("Iniciado por"));
    RB_FinalizadoPor->setText(tr("Finalizado por"));
    BT_Localizar->setText(tr("&Localizar"));
    A_Pesquisar->setText(tr("Localizar"));
}
