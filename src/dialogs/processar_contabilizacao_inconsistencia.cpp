/*
 * Shows the stored accounting inconsistencies in a modal grid and prints them as a report. One
 * query, Q_Inconsistencia, feeds both outputs: ReabrirConsulta runs it, copies its rows into the
 * grid's model and refreshes the footer count, while Imprimir hands the same open query to the
 * report, which walks it again from the first row. Because the grid works on its own copy, moving
 * the query's cursor for printing does not disturb what is on screen.
 * MostrarInconsistenciasContabeis ties the steps together and opens the window only when there are
 * rows.
 */
#include "dialogs/processar_contabilizacao_inconsistencia.h"

#include "module/exception_router.h"
#include "module/utilitarios.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One grid column: titulo is the untranslated text that headerData looks up on request, campo the
// result column to read, and largura the starting width in pixels.
struct ColunaGrade {
    const char* titulo;
    const char* campo;
    int largura;
};

// The order here is the column order everywhere: carregar stores each row in it, and data()
// indexes by it and right-aligns column 0, the company code. DESCRICAO is the alias the select
// gives to the first 250 characters of the error text; the report reads the full DESCRICAO_ERRO
// instead.
constexpr ColunaGrade kColunasGrade[] = {
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa"), "CODIGO_EMPRESA",
     90},
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data"), "DATA", 150},
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave"), "CHAVE", 120},
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie"), "ESPECIE", 80},
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento"), "DOCUMENTO",
     110},
    {QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição"), "DESCRICAO",
     320},
};
constexpr int kNumColunasGrade = int(std::size(kColunasGrade));

// A printer: paper out of the top, body and tray.
QIcon iconeImprime() {
    // All coordinates below are on this 48 by 48 canvas. The drawing order matters: the body
    // covers the lower edge of the top sheet, and the tray sheet is painted over the body.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tinta(0x1c, 0x2f, 0x6b);
    p.setPen(QPen(tinta, 2.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 5, 20, 16));
    p.setBrush(QColor(0xdb, 0xe4, 0xf5));
    p.drawRoundedRect(QRectF(5, 19, 38, 17), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(13, 30, 22, 13));
    p.setPen(QPen(tinta, 1.5));
    p.drawLine(QPointF(16, 35), QPointF(32, 35));
    p.drawLine(QPointF(16, 39), QPointF(28, 39));
    p.setBrush(QColor(0x30, 0xa0, 0x30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(37, 24), 2, 2);
    return QIcon(pm);
}

// A time of exactly midnight counts as "no time": 5 March 2024 00:00:00 gives "05/03/2024", while
// 14:30 gives "05/03/2024 14:30:00". An invalid date gives an empty string.
QString textoData(const QDateTime& d) {
    if (!d.isValid())
        return QString();
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace

// The rows of the query as the grid shows them (read once per reopening).
class TF_ProcessarContabilizacaoInconsistencia::Modelo : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Needs an open query and leaves it at its end. The whole result is copied inside a model
    // reset, so attached views drop their old indexes before the rows they pointed to are gone.
    void carregar(korva::db::Query& q) {
        beginResetModel();
        m_linhas.clear();
        for (q.first(); !q.eof(); q.next()) {
            std::vector<QVariant> linha;
            for (const ColunaGrade& c : kColunasGrade)
                linha.push_back(q.value(QString::fromLatin1(c.campo)));
            m_linhas.push_back(std::move(linha));
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_linhas.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kNumColunasGrade;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const QVariant& v = m_linhas[std::size_t(index.row())][std::size_t(index.column())];
        // The tooltip carries the same text as the cell, so a value elided in a narrow column can
        // still be read whole.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            if (v.typeId() == QMetaType::QDateTime)
                return textoData(v.toDateTime());
            return v.isNull() ? QString() : v.toString();
        }
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // The title is translated each time it is asked for, so nothing has to be rebuilt when the
        // language changes; retraduzir only tells the views to ask again.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QCoreApplication::translate("TF_ProcessarContabilizacaoInconsistencia",
                                               kColunasGrade[section].titulo);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void retraduzir() { emit headerDataChanged(Qt::Horizontal, 0, kNumColunasGrade - 1); }

private:
    std::vector<std::vector<QVariant>> m_linhas;
};

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(885, 560);

    // Both forms of the error text are needed: i.* brings the full DESCRICAO_ERRO for the report,
    // and the added alias brings the short text for the grid.
    Q_Inconsistencia.sql().add(QStringLiteral("select i.*,"));
    Q_Inconsistencia.sql().add(QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia.sql().add(
        QStringLiteral("  from korva_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia.sql().add(QStringLiteral(" order by i.data, i.especie"));

    B_Imprime = adicionarBotao(QStringLiteral("B_Imprime"), iconeImprime());
    // B_ImprimeClick can throw, for instance when no printer exists, and Qt does not support
    // exceptions leaving a slot, so the call goes through korva::guarded.
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { korva::guarded(this, [&] { B_ImprimeClick(); }); });

    // The window is the model's parent and so frees it; a view does not take ownership of the
    // model it is given.
    m_modelo = new Modelo(this);
    cxGrid1DBTableView1 = new QTableView(Conteudo);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(m_modelo);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setAlternatingRowColors(true);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(22);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1->setWordWrap(false);
    cxGrid1DBTableView1->setTextElideMode(Qt::ElideRight);
    // Widths can be set only after setModel, because the header has no sections before that. The
    // last width gives way to the stretched last section.
    for (int c = 0; c < kNumColunasGrade; ++c)
        cxGrid1DBTableView1->setColumnWidth(c, kColunasGrade[c].largura);
    ConteudoLayout->addWidget(cxGrid1DBTableView1, 1);

    // Footer strip under the grid; the count sits under the company column.
    auto* rodape = new QFrame(Conteudo);
    rodape->setObjectName(QStringLiteral("Rodape"));
    rodape->setFrameShape(QFrame::StyledPanel);
    rodape->setFixedHeight(24);
    lblTotal = new QLabel(rodape);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ConteudoLayout->addWidget(rodape);
    // Keeps the count under the first column: x adds the grid's frame to the section's position,
    // and the width stops 4 pixels short, so the initial 90 gives 86. It has to run again whenever
    // a section or the header geometry changes.
    const auto alinhar = [this] {
        const int x = cxGrid1DBTableView1->frameWidth() +
                      cxGrid1DBTableView1->horizontalHeader()->sectionViewportPosition(0);
        lblTotal->setGeometry(x, 2, cxGrid1DBTableView1->columnWidth(0) - 4, 20);
    };
    connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::sectionResized, this, alinhar);
    connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            alinhar);
    alinhar();

    // Must come after B_Imprime is created, since the override sets its texts. A virtual call made
    // from the base constructor would not have reached this override.
    retranslate();

    // Default report headings: the current company, and a period that starts and ends on the
    // server's today, such as "05/03/2024 a 05/03/2024". Both are public members, read only when
    // printing, so a value assigned before then is the one printed.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual());
    const QString hoje = DataServidor().date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    // The query has not been opened yet, so this shows "Total:0".
    atualizarRodape();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The base class's destructor deletes the grid, whose header still
    // signals while it goes; the footer alignment must not run on this
    // object's members by then.
    if (cxGrid1DBTableView1)
        cxGrid1DBTableView1->horizontalHeader()->disconnect(this);
}

void TF_ProcessarContabilizacaoInconsistencia::retranslate() {
    TF_Single_Form5::retranslate();
    setWindowTitle(tr("Inconsistências Contábeis"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    if (m_modelo)
        m_modelo->retraduzir();
}

// Closing first makes open() run the select again. The footer counts through the query, not the
// model, so it is refreshed after the open. If the open raises, the grid keeps its previous rows.
void TF_ProcessarContabilizacaoInconsistencia::ReabrirConsulta() {
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
    m_modelo->carregar(Q_Inconsistencia);
    atualizarRodape();
}

// A query that is not open counts as zero rows, which lets the constructor fill the footer before
// any data is read.
int TF_ProcessarContabilizacaoInconsistencia::QuantidadeRegistros() const {
    return Q_Inconsistencia.isActive() ? Q_Inconsistencia.recordCount() : 0;
}

void TF_ProcessarContabilizacaoInconsistencia::atualizarRodape() {
    lblTotal->setText(korva::dialogs::FormatarTotal(QuantidadeRegistros()));
}

// The headings are copied and the emission date is taken afresh on each print. The query is opened
// only when it is not active, so a list already on screen is printed from the result it shows,
// without running the select again.
void TF_ProcessarContabilizacaoInconsistencia::Imprimir(QPrinter& printer) {
    Relatorio.lblEmpresa = sEmpresaContabil;
    Relatorio.lblPeriodo = sPeriodoContabil;
    Relatorio.Emissao = DataServidor().date();
    if (!Q_Inconsistencia.isActive())
        ReabrirConsulta();
    Relatorio.Print(printer, Q_Inconsistencia);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    QPrinter printer(QPrinter::HighResolution);
    // Without any printer Qt would quietly print to nowhere.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
        throw std::runtime_error(tr("Nenhuma impressora disponível.").toStdString());
    Imprimir(printer);
}

namespace korva::dialogs {

void MostrarInconsistenciasContabeis(QWidget* parent) {
    // The smart pointer deletes the window on every way out, including a query that raises. A
    // widget deleted before its parent removes itself from it, so there is no second delete.
    auto lista = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(parent);
    lista->ReabrirConsulta();
    if (lista->QuantidadeRegistros() > 0)
        lista->exec();
}

// Dots go in from the right, so earlier insertions never shift the positions still to come:
// 1234567 becomes "1234.567" at i = 4, then "1.234.567" at i = 1. Three digits or fewer skip the
// loop. The sign is added afterwards so it is not counted as a digit: -1234 gives "Total:-1.234".
QString FormatarTotal(qlonglong quantidade) {
    QString digitos = QString::number(quantidade < 0 ? -quantidade : quantidade);
    for (int i = int(digitos.size()) - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char('.'));
    return QStringLiteral("Total:") + (quantidade < 0 ? QStringLiteral("-") : QString()) +
           digitos;
}

} // namespace korva::dialogs
