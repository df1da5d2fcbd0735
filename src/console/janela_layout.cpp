// The console's widgets, their arrangement and their texts.
#include "console/editor_data.h"
#include "console/grade_producao.h"
#include "console/painel_figuras.h"
#include "console/producao_automatizada.h"
#include "console/visao_grade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The name given here is the Qt object name, by which findChild and style sheets reach the panel.
// The parent owns the panel and deletes it.
QFrame* painel(QWidget* pai, const QString& nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    return p;
}

// Legend square of 18 by 18 pixels. A child widget does not fill its own background by default, so
// without setAutoFillBackground the Window colour set below would not show.
QFrame* quadradoCor(QWidget* pai, const QString& nome, const QColor& cor) {
    QFrame* q = painel(pai, nome);
    q->setFixedSize(18, 18);
    q->setFrameShape(QFrame::Box);
    q->setAutoFillBackground(true);
    QPalette p = q->palette();
    p.setColor(QPalette::Window, cor);
    q->setPalette(p);
    return q;
}

// The label is created without text; retranslate() supplies it. With pixels at 0 the inherited
// font size stays and only the weight is set.
QLabel* rotulo(QWidget* pai, int pixels = 0, bool negrito = false) {
    auto* l = new QLabel(pai);
    QFont f = l->font();
    if (pixels > 0)
        f.setPixelSize(pixels);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

} // namespace

// Fill colours for pintarPainelInicio(). The constructor begins with the gray one,
// corPainelDesabilitado().
QColor TF_ProducaoAutomatizada::corPainelParado() { return QColor(0x00, 0x80, 0x00); }
QColor TF_ProducaoAutomatizada::corPainelExecutando() { return QColor(0xCC, 0x00, 0x00); }
QColor TF_ProducaoAutomatizada::corPainelDesabilitado() { return QColor(0x80, 0x80, 0x80); }

// Creates every widget and timer that the constructor's connects, retranslate() and
// pintarPainelInicio() dereference, so it must run before them, and only once. Everything gets the
// window or one of its panels as parent, so Qt deletes it with the window. Visible texts are left
// to retranslate(), so that a change of language passes through one place.
void TF_ProducaoAutomatizada::montarJanela() {
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    // Top panel: selection, station, start panel, status line.
    Panel1 = painel(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(114);
    auto* topo = new QGridLayout(Panel1);
    topo->setContentsMargins(8, 4, 8, 4);
    topo->setHorizontalSpacing(12);
    topo->setVerticalSpacing(2);

    lbLinha = rotulo(Panel1, 13, true);
    DBLookupComboBox1 = new QComboBox(Panel1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // One font, taken from the selector and enlarged, is shared with the date editor and the
    // station field so that the three fields of the row match.
    QFont fonteLinha = DBLookupComboBox1->font();
    fonteLinha.setPixelSize(20);
    DBLookupComboBox1->setFont(fonteLinha);
    DBLookupComboBox1->setMinimumWidth(420);

    lbData = rotulo(Panel1, 13, true);
    cxDateEdit1 = new EditorData(Panel1);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setFont(fonteLinha);
    cxDateEdit1->setMinimumWidth(170);

    lbEstacao = rotulo(Panel1, 13, true);
    edtestacao = new QLineEdit(Panel1);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    // estacao() returns this field's text as the station's name, so the operator must be able
    // neither to edit it nor to move the focus into it.
    edtestacao->setReadOnly(true);
    edtestacao->setFocusPolicy(Qt::NoFocus);
    edtestacao->setFont(fonteLinha);
    edtestacao->setMinimumWidth(200);

    pnInicio = painel(Panel1, QStringLiteral("pnInicio"));
    // pintarPainelInicio() changes only the palette; the panel needs this flag to paint that
    // colour.
    pnInicio->setAutoFillBackground(true);
    pnInicio->setFixedSize(200, 58);
    auto* inicioLayout = new QVBoxLayout(pnInicio);
    // With no margins, and the button expanding both ways, the whole coloured panel of 200 by 58
    // can be clicked.
    inicioLayout->setContentsMargins(0, 0, 0, 0);
    btnInicio = new QPushButton(pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    btnInicio->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
    // this one and start or stop the line. The console's other buttons switch it off as well.
    btnInicio->setAutoDefault(false);
    // Without focus the space bar cannot press the button either. The F10 key does not depend on
    // focus here: eventFilter() handles it.
    btnInicio->setFocusPolicy(Qt::NoFocus);
    btnInicio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont fonteInicio = btnInicio->font();
    fonteInicio.setPixelSize(20);
    fonteInicio.setBold(true);
    btnInicio->setFont(fonteInicio);
    // The button stays transparent in both states so that the panel's colour shows through it;
    // only the text dims when it is disabled.
    btnInicio->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: none; background: transparent; }"
        "QPushButton:disabled { color: #d0d0d0; }"));
    inicioLayout->addWidget(btnInicio);

    edtprogresso = new QLineEdit(Panel1);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    // Only code writes the status line, through mostrarStatus() for one. Each change of its text
    // runs edtprogressoChange(), which picks red or black.
    edtprogresso->setReadOnly(true);
    edtprogresso->setFocusPolicy(Qt::NoFocus);
    QFont fonteStatus(QStringLiteral("Tahoma"));
    fonteStatus.setPixelSize(32);
    edtprogresso->setFont(fonteStatus);
    edtprogresso->setFrame(false);

    // Diagnostic controls kept hidden and inactive.
    Button1 = new QPushButton(Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button1->hide();
    SpinEdit1 = new QSpinBox(Panel1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setEnabled(false);
    SpinEdit1->hide();
    Button2 = new QPushButton(Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    Button2->setEnabled(false);
    Button2->hide();

    // Captions go in row 0 and their fields in row 1.
    topo->addWidget(lbLinha, 0, 0);
    topo->addWidget(DBLookupComboBox1, 1, 0);
    topo->addWidget(lbData, 0, 1);
    topo->addWidget(cxDateEdit1, 1, 1);
    topo->addWidget(lbEstacao, 0, 2);
    topo->addWidget(edtestacao, 1, 2);
    // Column 3 holds nothing and takes the spare width, which keeps the fields at the left and the
    // start panel at the right edge.
    topo->setColumnStretch(3, 1);
    // The start panel spans the caption and field rows; the status line below it spans all five
    // columns, 0 to 4.
    topo->addWidget(pnInicio, 0, 4, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    topo->addWidget(edtprogresso, 2, 0, 1, 5);
    principal->addWidget(Panel1);

    // The line's figures, a strip between the status line and the grid.
    pnFiguras = new PainelFiguras(this);
    auto* faixa = new QHBoxLayout();
    faixa->setContentsMargins(8, 0, 8, 4);
    faixa->addWidget(pnFiguras);
    principal->addLayout(faixa);

    // Centre: margin, grid, refresh and error-table buttons.
    auto* centro = new QHBoxLayout();
    centro->setContentsMargins(0, 0, 0, 0);
    centro->setSpacing(0);
    Panel3 = painel(this, QStringLiteral("Panel3"));
    Panel3->setFixedWidth(8);
    centro->addWidget(Panel3);

    // setModel() does not take ownership, so the model has the window as its parent, like the
    // view.
    MainTable = new ModeloGradeProducao(this);
    cxGrid1 = new VisaoGradeProducao(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(MainTable);
    // The stretch of 1 gives the grid all the width that the two fixed side panels leave.
    centro->addWidget(cxGrid1, 1);

    Panel2 = painel(this, QStringLiteral("Panel2"));
    // 52 is the 40 pixels of a button plus the layout's margins of 6 on each side.
    Panel2->setFixedWidth(52);
    auto* botoes = new QVBoxLayout(Panel2);
    botoes->setContentsMargins(6, 4, 6, 4);
    btnatualizar = new QPushButton(Panel2);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setAutoDefault(false);
    btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnatualizar->setIconSize(QSize(24, 24));
    btnatualizar->setFixedSize(40, 40);
    btnTabelaErros = new QPushButton(Panel2);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setAutoDefault(false);
    btnTabelaErros->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnTabelaErros->setIconSize(QSize(24, 24));
    btnTabelaErros->setFixedSize(40, 40);
    botoes->addWidget(btnatualizar);
    botoes->addWidget(btnTabelaErros);
    // The stretch below the buttons keeps them at the top of the panel.
    botoes->addStretch(1);
    centro->addWidget(Panel2);
    // The only stretched entry of the main layout: a taller window gives its extra height to the
    // grid.
    principal->addLayout(centro, 1);

    // Legend and monitor switch.
    pnLegenda = painel(this, QStringLiteral("pnLegenda"));
    auto* legenda = new QHBoxLayout(pnLegenda);
    legenda->setContentsMargins(8, 4, 8, 4);
    legenda->setSpacing(6);
    lbLegendas = rotulo(pnLegenda, 0, true);
    // The squares take their colours from the grid model's own constants, so a colour changed
    // there changes in the legend too.
    pnERROR_9999 = quadradoCor(pnLegenda, QStringLiteral("pnERROR_9999"), ModeloGradeProducao::kCorErroGeral);
    lbErrosGerais = rotulo(pnLegenda);
    pnERROR_0005 =
        quadradoCor(pnLegenda, QStringLiteral("pnERROR_0005"), ModeloGradeProducao::kCorCaixaUtilizada);
    lbCaixaUtilizada = rotulo(pnLegenda);
    cbMonitorar = new QCheckBox(pnLegenda);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    // The constructor copies each toggle of this box into m_reiniciaMarcado, which
    // reiniciaThreadMarcado() returns, so other threads need not touch the widget.
    cbReiniciaThread = new QCheckBox(pnLegenda);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbReiniciaThread->hide();
    lbF10 = rotulo(pnLegenda, 0, true);
    lbF10->hide();
    lbPararAsuan = rotulo(pnLegenda);
    lbPararAsuan->hide();
    legenda->addWidget(lbLegendas);
    legenda->addSpacing(6);
    legenda->addWidget(pnERROR_9999);
    legenda->addWidget(lbErrosGerais);
    legenda->addSpacing(12);
    legenda->addWidget(pnERROR_0005);
    legenda->addWidget(lbCaixaUtilizada);
    legenda->addSpacing(24);
    legenda->addWidget(cbMonitorar);
    legenda->addWidget(cbReiniciaThread);
    legenda->addStretch(1);
    legenda->addWidget(lbF10);
    legenda->addWidget(lbPararAsuan);
    principal->addWidget(pnLegenda);

    // Monitor log, shown on request.
    pnlLog = painel(this, QStringLiteral("pnlLog"));
    pnlLog->setFixedHeight(180);
    auto* log = new QVBoxLayout(pnlLog);
    log->setContentsMargins(8, 0, 8, 8);
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    mmMonitorar->setReadOnly(true);
    // A long run must not grow the memo without end.
    mmMonitorar->setMaximumBlockCount(5000);
    log->addWidget(mmMonitorar);
    // The memo and its panel start hidden, in step with the unchecked cbMonitorar;
    // cbMonitorarClick() shows and hides both together. Messages that arrive while the box is
    // unchecked are dropped, not kept for later.
    mmMonitorar->hide();
    pnlLog->hide();
    principal->addWidget(pnlLog);

    TimerThread = new QTimer(this);
    TimerThread->setObjectName(QStringLiteral("TimerThread"));
    // 1500000 ms is 25 minutes. The timer is not started here, and FormShow() stops it and sets
    // the same interval again, so a new value must go in both places.
    TimerThread->setInterval(1500000);
    TimerFiguras = new QTimer(this);
    TimerFiguras->setObjectName(QStringLiteral("TimerFiguras"));
    // Once a minute; FormShow() starts it, and each timeout reads the figures again through
    // atualizarFiguras().
    TimerFiguras->setInterval(60000);
    TimerReinicioBanco = new QTimer(this);
    TimerReinicioBanco->setObjectName(QStringLiteral("TimerReinicioBanco"));
    // One start gives one call of reiniciarAutomaticamente(). No interval is set here, so a
    // start() without a delay would fire as soon as the event loop runs.
    TimerReinicioBanco->setSingleShot(true);

    // The smallest screen the console is made for; shown maximised.
    resize(1366, 768);
}

// Runs from the constructor and again from changeEvent() on each LanguageChange, so it must only
// set texts and be repeatable. A text set elsewhere, such as the status line's, is left as it is.
void TF_ProducaoAutomatizada::retranslate() {
    lbLinha->setText(tr("Linha de Produção"));
    lbData->setText(tr("Data de Produção"));
    lbEstacao->setText(tr("Estação de Trabalho"));
    // The caption follows the running state, so a change of language while the line runs still
    // reads as stop.
    btnInicio->setText(m_processoAtivo ? tr("Parar") : tr("Iniciar"));
    btnInicio->setToolTip(tr("Inicia ou para a automação da linha (tecla F10)"));
    Button1->setText(tr("Ping"));
    btnatualizar->setToolTip(tr("Atualiza Informações"));
    btnTabelaErros->setToolTip(tr("Tabela de Erros PLC/ERP"));
    lbLegendas->setText(tr("Legendas:"));
    lbErrosGerais->setText(tr("Erros gerais"));
    lbCaixaUtilizada->setText(tr("Caixa já utilizada"));
    cbMonitorar->setText(tr("Monitorar"));
    cbReiniciaThread->setText(tr("Reiniciar Processo Automaticamente"));
    lbF10->setText(tr("F10"));
    lbPararAsuan->setText(tr("- Parar Automação Asuan"));
    pnFiguras->retranslate();
    if (MainTable) {
        // Makes the view ask for its header texts again. The last section is inclusive, hence the
        // count minus 1.
        emit MainTable->headerDataChanged(Qt::Horizontal, 0, ModeloGradeProducao::QuantidadeColunas - 1);
        cxGrid1->ajustar();
    }
}

// Changes just the Window role of the panel's current palette; the button's text colour comes from
// its style sheet and is not affected.
void TF_ProducaoAutomatizada::pintarPainelInicio(const QColor& cor) {
    QPalette p = pnInicio->palette();
    p.setColor(QPalette::Window, cor);
    pnInicio->setPalette(p);
}
