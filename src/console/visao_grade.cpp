#include "console/visao_grade.h"

#include "console/grade_producao.h"
#include "module/language_dispatcher.h"
#include "module/module_settings.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

using G = ModeloGradeProducao;

// Every column but the message keeps to one line (a long product description
// is elided, whole in its tooltip); every row gets some air above and below
// its text, so wrapped lines of neighbouring rows do not run together.
class DelegadoGrade : public QStyledItemDelegate {
public:
    DelegadoGrade(bool umaLinha, QObject* parent) : QStyledItemDelegate(parent), m_umaLinha(umaLinha) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2 * kAr);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_umaLinha)
            option->features &= ~QStyleOptionViewItem::WrapText;
    }

private:
    static constexpr int kAr = 3;
    bool m_umaLinha;
};

// The widest value a column of fixed form is made for ('8' stands for any
// digit: the digits are equally wide in the fonts the console uses); a wider
// value read widens its column. Empty for the two columns of free text.
QString valorTipico(int coluna) {
    switch (coluna) {
    case G::Registro:
        return QStringLiteral("88/88/8888 88:88:88");
    case G::Serial:
        return QStringLiteral("8888888888"); // the pattern's 10-digit pre-label
    case G::Numero:
        return QStringLiteral("88888888888"); // 11 digits, as on the label
    case G::Produto:
        return QStringLiteral("88888");
    case G::PesoBruto:
    case G::PesoLiquido:
        return korva::TLangDispatcher::localeExibicao().toString(88.888, 'f', 3);
    case G::Tara:
        return korva::TLangDispatcher::localeExibicao().toString(8.888, 'f', 3);
    case G::Qtd:
        return QStringLiteral("888");
    case G::OP:
        return QStringLiteral("888888");
    default:
        return QString();
    }
}

} // namespace

VisaoGradeProducao::VisaoGradeProducao(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    auto* umaLinha = new DelegadoGrade(true, this);
    for (int c = 0; c < G::QuantidadeColunas; ++c)
        if (c != G::Mensagem)
            setItemDelegateForColumn(c, umaLinha);
    setItemDelegateForColumn(G::Mensagem, new DelegadoGrade(false, this));
    verticalHeader()->hide();
    // Each row as high as its wrapped message needs (set by ajustar()).
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* cabecalho = horizontalHeader();
    cabecalho->setSectionResizeMode(QHeaderView::Fixed);
    cabecalho->setStretchLastSection(false);
    cabecalho->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    definirTamanhoFonte(tamanhoFonteConfigurado());
}

int VisaoGradeProducao::tamanhoFonteConfigurado() {
    bool ok = false;
    const int px = korva::ModuleSettings::instance()
                       .value(QStringLiteral("console/fonte_grade_px"), kFontePadraoPx)
                       .toInt(&ok);
    return ok ? std::clamp(px, kFonteMinimaPx, kFonteMaximaPx) : kFontePadraoPx;
}

void VisaoGradeProducao::definirTamanhoFonte(int pixels) {
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
    // Headings a little smaller and bold, over two lines where they must.
    QFont titulo = f;
    titulo.setPixelSize(std::max(kFonteMinimaPx, pixels * 4 / 5));
    titulo.setBold(true);
    horizontalHeader()->setFont(titulo);
    const QFontMetrics mt(titulo);
    horizontalHeader()->setFixedHeight(2 * mt.lineSpacing() + 10);
    verticalHeader()->setMinimumSectionSize(QFontMetrics(f).lineSpacing() + 10);
    ajustar();
}

int VisaoGradeProducao::larguraNecessaria(int coluna) const {
    const int margem =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const QFontMetrics fm(font());
    int largura = fm.horizontalAdvance(valorTipico(coluna));
    QFont italico = font();
    italico.setItalic(true);
    const QFontMetrics fi(italico);
    for (int r = 0; r < model()->rowCount(); ++r) {
        const QModelIndex i = model()->index(r, coluna);
        const QString texto = i.data().toString();
        largura = std::max(largura, (i.data(Qt::FontRole).isValid() ? fi : fm).horizontalAdvance(texto));
    }
    // A heading may break between words, never inside one.
    const QFontMetrics mt(horizontalHeader()->font());
    const QString titulo = model()->headerData(coluna, Qt::Horizontal).toString();
    for (const QString& palavra : titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        largura = std::max(largura, mt.horizontalAdvance(palavra));
    return largura + margem;
}

void VisaoGradeProducao::ajustar() {
    if (!model() || model()->columnCount() < G::QuantidadeColunas)
        return;
    // A window nobody sees (a headless station's) is not drawn: its grid is
    // measured when it is drawn, not after every box.
    if (!window()->updatesEnabled()) {
        m_pendente = true;
        return;
    }
    m_pendente = false;
    int fixas = 0;
    for (int c = 0; c < G::QuantidadeColunas; ++c) {
        if (c == G::Descricao || c == G::Mensagem)
            continue;
        const int w = larguraNecessaria(c);
        setColumnWidth(c, w);
        fixas += w;
    }
    // What is left: a quarter for the product's description (whole in its
    // tooltip), the rest for the message, each at least some words wide.
    const QFontMetrics fm(font());
    const int minimo = fm.horizontalAdvance(QStringLiteral("ERROR_8888:")) + 16;
    const int resto = std::max(2 * minimo, viewport()->width() - fixas);
    const int descricao = std::max(minimo, resto / 4);
    setColumnWidth(G::Descricao, descricao);
    setColumnWidth(G::Mensagem, std::max(minimo, resto - descricao));
    const int altura = verticalHeader()->minimumSectionSize();
    for (int r = 0; r < model()->rowCount(); ++r)
        setRowHeight(r, std::max(altura, sizeHintForRow(r)));
}

bool VisaoGradeProducao::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Paint && m_pendente)
        ajustar();
    return QTableView::viewportEvent(event);
}

void VisaoGradeProducao::setModel(QAbstractItemModel* modelo) {
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(modelo);
    if (!modelo)
        return;
    // New rows may hold a wider value or a longer message.
    connect(modelo, &QAbstractItemModel::modelReset, this, &VisaoGradeProducao::ajustar);
    connect(modelo, &QAbstractItemModel::rowsInserted, this, &VisaoGradeProducao::ajustar);
    ajustar();
}

void VisaoGradeProducao::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    ajustar();
}

void VisaoGradeProducao::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Headings in another language have other widths.
    if (event->type() == QEvent::LanguageChange)
        ajustar();
}
