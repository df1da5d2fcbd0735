/*
 * Collects one or several values from a lookup whose rows can be ticked and filtered by an active
 * flag. Open copies the caller's parameters into members, shows the panels they call for and runs
 * the inherited exibir. Each search then asks podePesquisar and condicoesExtras about the flag,
 * and confirmar turns the ticks or the current row into the list Open returns. The members hold
 * one Open's settings, so every Open sets them again before the statement runs.
 */
#include "dialogs/pesquisa_global5_report.h"

#include "module/exception_router.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

using korva::guarded;
using korva::dialogs::campoSql;
using korva::dialogs::Operador;
using korva::dialogs::textoValor;

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

const char* const kCampoSelecao = "SEL";
const char* const kParametroSituacao = "SITUACAO_ATIVO";

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : PesquisaPorCampo(parent, {Operador::Iniciado, Operador::Finalizado, Operador::Contendo,
                                Operador::Igual, Operador::Menor, Operador::MenorIgual,
                                Operador::Maior, Operador::MaiorIgual, Operador::Diferente}) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    aceitaLinhaUnica = true;
    // With this off, the inherited tituloClicado does nothing, so a click on a title does not
    // reopen the statement.
    ordenaPorTitulo = false;

    PanelSelecao = new QFrame(this);
    PanelSelecao->setObjectName(QStringLiteral("PanelSelecao"));
    BT_SelecionarTodos = new QPushButton(PanelSelecao);
    BT_DesmarcarTodos = new QPushButton(PanelSelecao);
    BT_InverterSelecao = new QPushButton(PanelSelecao);
    auto* selecao = new QHBoxLayout(PanelSelecao);
    selecao->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {BT_SelecionarTodos, BT_DesmarcarTodos, BT_InverterSelecao}) {
        // Push buttons in a QDialog are auto-default; left so, Enter typed elsewhere in the window
        // could press one of them.
        b->setAutoDefault(false);
        selecao->addWidget(b);
    }

    PanelAtivos = new QFrame(this);
    PanelAtivos->setObjectName(QStringLiteral("PanelAtivos"));
    CB_Ativos = new QCheckBox(PanelAtivos);
    CB_Ativos->setObjectName(QStringLiteral("CB_Ativos"));
    CB_Inativos = new QCheckBox(PanelAtivos);
    CB_Inativos->setObjectName(QStringLiteral("CB_Inativos"));
    auto* ativos = new QHBoxLayout(PanelAtivos);
    ativos->setContentsMargins(0, 0, 0, 0);
    ativos->addWidget(CB_Ativos);
    ativos->addWidget(CB_Inativos);

    PaineisExtras->addWidget(PanelSelecao);
    PaineisExtras->addStretch(1);
    PaineisExtras->addWidget(PanelAtivos);
    PanelSelecao->hide();
    PanelAtivos->hide();

    connect(BT_SelecionarTodos, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { SelecionarTodos(); }); });
    connect(BT_DesmarcarTodos, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { DesmarcarTodos(); }); });
    connect(BT_InverterSelecao, &QPushButton::clicked, this,
            [this] { guarded(this, [&] { InverterSelecao(); }); });
    // Uses clicked, which setChecked does not emit, so Open can preset the boxes without starting
    // a search before the new statement is in place.
    for (QCheckBox* cb : {CB_Ativos, CB_Inativos})
        connect(cb, &QCheckBox::clicked, this,
                [this] { guarded(this, [&] { Pesquisar(false); }); });

    // The base constructor's own call could not reach this override, so the panel texts are set
    // here, once the widgets exist.
    retranslateUi();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    // The parameters serve one use: whatever happens, they go back to their
    // reset values before the caller sees the result.
    const TParametrosPesquisa p = parametrosPesquisa;
    struct Reset {
        TParametrosPesquisa& alvo;
        ~Reset() { alvo = TParametrosPesquisa(); }
    } reset{parametrosPesquisa};

    ResultField = p.ResultField;
    m_multipla = p.utilizaMultiplasSelecao;
    m_campoAtivo = p.nomeCampoAtivo.trimmed();
    m_campoAtivoDeduzido = false;
    // A guess from the text alone, which antesDeExibir checks against the real columns. A name
    // given by the caller is not checked there.
    if (m_campoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO"))) {
        m_campoAtivo = QStringLiteral("ATIVO");
        m_campoAtivoDeduzido = true;
    }
    // Emptied first so that a list from an earlier use cannot be returned.
    m_lista.clear();
    PanelSelecao->setVisible(m_multipla);
    PanelAtivos->setVisible(!m_campoAtivo.isEmpty());
    CB_Ativos->setChecked(true);
    CB_Inativos->setChecked(false);

    const QStringList linhas{QStringLiteral("SELECT T.*  FROM ("), p.Sql, QStringLiteral(") T "),
                             QString::fromLatin1(korva::dialogs::kMarcaWhere),
                             QString::fromLatin1(korva::dialogs::kMarcaOrderBy)};
    // nullopt means cancelled only. An accepted dialog can still return an empty list, when no row
    // is ticked among several or there is no current row.
    if (!exibir(linhas, p.DefaultField, p.DefaultOperator, p.Style))
        return std::nullopt;
    return m_lista;
}

void TF_PesquisaGlobal5Report::antesDeExibir() {
    // "ATIVO" found only somewhere in the text (a condition, a longer name)
    // is no flag column of the result: no panel then.
    if (m_campoAtivoDeduzido && Modelo->indiceCampo(m_campoAtivo) < 0) {
        m_campoAtivo.clear();
        PanelAtivos->hide();
        aposAbrir();
    }
    // The first opening had no flag condition. This search applies the boxes as Open set them, so
    // with the panel shown only active rows appear at first. Passing false keeps a single row from
    // being accepted before the dialog is on screen.
    Pesquisar(false);
}

// Asks isHidden rather than isVisible, because a child of a window not yet shown is never visible,
// and the panel is already consulted then.
bool TF_PesquisaGlobal5Report::painelAtivosVisivel() const {
    return !PanelAtivos->isHidden() && !m_campoAtivo.isEmpty();
}

void TF_PesquisaGlobal5Report::aposAbrir() {
    // Without multiple selection a column called SEL is ordinary data, and -1 leaves the model
    // with no tick column.
    const int sel = m_multipla ? Modelo->indiceCampo(QString::fromLatin1(kCampoSelecao)) : -1;
    Modelo->setColunaSelecao(sel);
    Modelo->setColunaStatus(painelAtivosVisivel() ? Modelo->indiceCampo(m_campoAtivo) : -1);
    QHeaderView* titulos = Grade->horizontalHeader();
    // Only the place on screen changes. The logical index stays sel, so the model's column numbers
    // remain valid.
    if (sel >= 0 && titulos->visualIndex(sel) != 0)
        titulos->moveSection(titulos->visualIndex(sel), 0);
}

// The tick column and the flag have their own controls, so neither is offered for typed searches.
// DefaultField counts what is left: with SEL, CODIGO, NOME and ATIVO in a multiple selection, 2
// selects NOME.
bool TF_PesquisaGlobal5Report::campoPesquisavel(const QString& nome) const {
    if (m_multipla && nome.compare(QLatin1String(kCampoSelecao), Qt::CaseInsensitive) == 0)
        return false;
    return m_campoAtivo.isEmpty() || nome.compare(m_campoAtivo, Qt::CaseInsensitive) != 0;
}

std::vector<korva::dialogs::PesquisaPorCampo::Condicao>
TF_PesquisaGlobal5Report::condicoesExtras() const {
    // Equal boxes give no condition: both ticked means all rows, and podePesquisar has already
    // refused neither. With only Inativos ticked, the flag is compared with "0".
    if (!painelAtivosVisivel() || CB_Ativos->isChecked() == CB_Inativos->isChecked())
        return {};
    // The flag is bound as untyped text, so the server reads it as the
    // column's own type (number or text).
    const QString parametro = QString::fromLatin1(kParametroSituacao);
    return {{QStringLiteral("T.") + campoSql(m_campoAtivo) + QStringLiteral(" = :") + parametro,
             parametro, CB_Ativos->isChecked() ? QStringLiteral("1") : QStringLiteral("0")}};
}

bool TF_PesquisaGlobal5Report::podePesquisar() {
    if (painelAtivosVisivel() && !CB_Ativos->isChecked() && !CB_Inativos->isChecked()) {
        QMessageBox::information(this, windowTitle(),
                                 tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    return true;
}

// Fills m_lista before accept, since Open returns that member once the dialog has closed.
void TF_PesquisaGlobal5Report::confirmar() {
    QStringList lista;
    const int linhas = Modelo->rowCount();
    if (m_multipla && Modelo->colunaSelecao() >= 0) {
        // A lone row counts as chosen even without a tick. With three rows and ticks on the first
        // and last, the list gets two values in grid order.
        for (int l = 0; l < linhas; ++l)
            if (linhas == 1 || Modelo->marcada(l))
                lista.append(textoValor(valorResultado(l)));
    } else if (const int atual = korva::dialogs::linhaAtual(Grade); atual >= 0) {
        lista.append(textoValor(valorResultado(atual)));
    }
    m_lista = lista;
    accept();
}

// Ticks the row before confirming, so it joins the rows already ticked instead of replacing them.
void TF_PesquisaGlobal5Report::duploClique() {
    const int atual = korva::dialogs::linhaAtual(Grade);
    if (m_multipla && Modelo->colunaSelecao() >= 0 && atual >= 0)
        Modelo->setValor(atual, Modelo->colunaSelecao(), qlonglong(1));
    confirmar();
}

// Calls novo with each row's present tick and stores the answer as 1 or 0. It does nothing when
// the model has no tick column.
template <class Novo> void TF_PesquisaGlobal5Report::marcarTodas(Novo novo) {
    const int sel = Modelo->colunaSelecao();
    if (sel < 0)
        return;
    // Read before the loop so that the operator's row can be made current again afterwards.
    const int atual = korva::dialogs::linhaAtual(Grade);
    for (int l = 0; l < Modelo->rowCount(); ++l)
        Modelo->setValor(l, sel, qlonglong(novo(Modelo->marcada(l)) ? 1 : 0));
    korva::dialogs::irParaLinha(Grade, atual);
}

void TF_PesquisaGlobal5Report::SelecionarTodos() {
    marcarTodas([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::DesmarcarTodos() {
    marcarTodas([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::InverterSelecao() {
    marcarTodas([](bool marcada) { return !marcada; });
}

void TF_PesquisaGlobal5Report::retranslateUi() {
    PesquisaPorCampo::retranslateUi();
    BT_SelecionarTodos->setText(tr("Selecionar Todos"));
    BT_DesmarcarTodos->setText(tr("Desmarcar Todos"));
    BT_InverterSelecao->setText(tr("Inverter Seleção"));
    CB_Ativos->setText(tr("Ativos"));
    CB_Inativos->setText(tr("Inativos"));
}
