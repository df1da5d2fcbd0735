/*
 * Prints the inconsistencies on A4 portrait as a table whose last column wraps over as many lines
 * as it needs. Print sets up the paper, starts the painter and walks the query once; Pagina keeps
 * the page geometry and the current writing height, and draws the heading and footer of each page.
 * Both draw through one painter, which Pagina scales so that all positions are in tenths of a
 * millimetre. Headings and footers change that painter's font, so the row code has to set its own
 * again after a page starts. A printer that cannot start, feed a page or finish raises an
 * exception.
 */
#include "dialogs/relatorio_inconsistencias.h"

#include "db/db.h"
#include "dialogs/desenho_relatorio.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <stdexcept>
#include <vector>

namespace {

using korva::dialogs::quebrarLinhas;

QFont fonte(qreal tamanho, bool negrito = false) {
    return korva::dialogs::fonteRelatorio(tamanho, negrito);
}

// The page is drawn in tenths of a millimetre, whatever the printer's resolution.
constexpr qreal kUnidadesPorMm = 10.0;

struct Coluna {
    const char* titulo;
    qreal largura; // tenths of a millimetre; the last column takes the rest
};

// The order must match the campos array in Print, with the description last. The fixed widths add
// up to 1130, so on a 1900-unit line the description gets the remaining 770.
constexpr Coluna kColunas[] = {
    {QT_TRANSLATE_NOOP("TRelatorioInconsistencias", "Empresa"), 150},
    {QT_TRANSLATE_NOOP("TRelatorioInconsistencias", "Data"), 300},
    {QT_TRANSLATE_NOOP("TRelatorioInconsistencias", "Chave"), 260},
    {QT_TRANSLATE_NOOP("TRelatorioInconsistencias", "Espécie"), 170},
    {QT_TRANSLATE_NOOP("TRelatorioInconsistencias", "Documento"), 250},
    {QT_TRANSLATE_NOOP("TRelatorioInconsistencias", "Descrição"), 0},
};
constexpr int kNumColunas = int(std::size(kColunas));

QString tr(const char* texto) {
    return QCoreApplication::translate("TRelatorioInconsistencias", texto);
}

// Leaves out the time when it is midnight, in the same two forms the grid uses; an invalid date
// prints as an empty cell.
QString textoData(const QDateTime& d) {
    if (!d.isValid())
        return QString();
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Holds only references, so the printer, painter and report must outlive it. The painter must
// already be active on the printer, and comecar must run before any row is drawn, because it sets
// the writing height and the start of the body.
class Pagina {
public:
    Pagina(QPrinter& printer, QPainter& painter, const TRelatorioInconsistencias& relatorio)
        : m_printer(printer), m_painter(painter), m_relatorio(relatorio) {
        // With A4 and the 10 mm margins set by Print, this is 190 by 277 mm, or 1900 by 2770
        // units.
        const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        m_largura = area.width() * kUnidadesPorMm;
        m_altura = area.height() * kUnidadesPorMm;
        // Device dots per unit: an inch is 254 units, so a 1200 dpi printer gives about 4.72. The
        // scale is applied once, as the painter keeps its transform across pages.
        const qreal escala = printer.resolution() / (25.4 * kUnidadesPorMm);
        m_painter.scale(escala, escala);
        qreal x = 0;
        // m_x gets the left edge of each column plus one closing entry, the page width: 0, 150,
        // 450, 710, 880, 1130, 1900. The extra entry lets larguraColuna subtract neighbours even
        // for the last column.
        for (const Coluna& c : kColunas) {
            m_x.push_back(x);
            x += c.largura;
        }
        m_x.push_back(m_largura);
    }

    // The number goes up first because the footer prints it. The first page needs only this call,
    // since starting the painter already opens a page.
    void comecar() {
        ++m_numero;
        cabecalho();
        rodape();
    }

    // Leaves the painter with the footer's font, so a caller that goes on writing rows must set
    // the text font again.
    void nova() {
        if (!m_printer.newPage())
            throw std::runtime_error("A impressora recusou uma nova página.");
        comecar();
    }

    // The gap is taken off both sides: the company column, 150 wide, leaves 134 for text.
    qreal larguraColuna(int c) const { return m_x[c + 1] - m_x[c] - 2 * kFolga; }
    qreal xColuna(int c) const { return m_x[c] + kFolga; }
    qreal y() const { return m_y; }
    // Rows must end above this height; on the 2770-unit page it is 2700. The body starts at 260,
    // which leaves alturaCorpo at 2440.
    qreal limite() const { return m_altura - kAlturaRodape; }
    qreal alturaCorpo() const { return limite() - m_inicioCorpo; }
    // True until a row has advanced the position; Print uses it to avoid leaving a page with
    // headings and no rows.
    bool noInicio() const { return m_y <= m_inicioCorpo; }
    void avancar(qreal dy) { m_y += dy; }
    QPainter& painter() { return m_painter; }

    static constexpr qreal kFolga = 8;
    static constexpr qreal kTamanhoTexto = 26;

private:
    static constexpr qreal kAlturaRodape = 70;

    void cabecalho() {
        m_y = 0;
        m_painter.setPen(Qt::black);
        m_painter.setFont(fonte(48, true));
        m_painter.drawText(QRectF(0, m_y, m_largura, 70), Qt::AlignCenter,
                           tr("Relação Inconsistências Contabilização"));
        m_y += 90;

        const QFont rotulo = fonte(30, true);
        const QFont valor = fonte(30);
        const qreal larguraRotulo = 170;
        const auto linha = [&](const QString& r, const QString& v) {
            m_painter.setFont(rotulo);
            m_painter.drawText(QRectF(0, m_y, larguraRotulo, 45), Qt::AlignLeft | Qt::AlignVCenter,
                               r);
            m_painter.setFont(valor);
            m_painter.drawText(QRectF(larguraRotulo, m_y, m_largura - larguraRotulo, 45),
                               Qt::AlignLeft | Qt::AlignVCenter, v);
            m_y += 45;
        };
        linha(tr("Empresa:"), m_relatorio.lblEmpresa);
        linha(tr("Período:"), m_relatorio.lblPeriodo);
        m_y += 20;

        m_painter.setPen(QPen(Qt::black, 4));
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_largura, m_y));
        m_painter.setFont(fonte(kTamanhoTexto, true));
        for (int c = 0; c < kNumColunas; ++c)
            m_painter.drawText(QRectF(xColuna(c), m_y + 5, larguraColuna(c), 40),
                               Qt::AlignLeft | Qt::AlignVCenter, tr(kColunas[c].titulo));
        m_y += 50;
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_largura, m_y));
        m_painter.setPen(Qt::black);
        m_y += 10;
        // Every page has the same heading height, so a block measured against alturaCorpo on one
        // page also fits on the next.
        m_inicioCorpo = m_y;
    }

    void rodape() {
        // The rule sits 20 units below the limit for rows. The three texts share one strip and
        // differ only in alignment. Only the current page number is printed, as the rows are drawn
        // in a single pass and the total is not known yet.
        const qreal topo = m_altura - kAlturaRodape + 20;
        m_painter.setPen(QPen(Qt::black, 3));
        m_painter.drawLine(QPointF(0, topo), QPointF(m_largura, topo));
        m_painter.setFont(fonte(24));
        const QRectF faixa(0, topo + 5, m_largura, 40);
        m_painter.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Korva - Sistemas Corporativos - RB"));
        m_painter.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter,
                           tr("Emissão:") + QLatin1Char(' ') +
                               m_relatorio.Emissao.toString(QStringLiteral("dd/MM/yyyy")));
        m_painter.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter,
                           tr("Pag.:") + QLatin1Char(' ') + QString::number(m_numero));
    }

    QPrinter& m_printer;
    QPainter& m_painter;
    const TRelatorioInconsistencias& m_relatorio;
    qreal m_largura = 0;
    qreal m_altura = 0;
    qreal m_y = 0;
    qreal m_inicioCorpo = 0;
    int m_numero = 0;
    std::vector<qreal> m_x;
};

} // namespace

void TRelatorioInconsistencias::Print(QPrinter& printer, korva::db::Query& dados) const {
    // The paper must be settled before Pagina is built, because it reads the layout only once, in
    // its constructor.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(tr("Relação Inconsistências Contabilização"));

    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    Pagina pagina(printer, painter, *this);
    // Drawn before the query is looked at, so a result without rows still prints one page with
    // heading and footer.
    pagina.comecar();

    const QFont texto = fonte(Pagina::kTamanhoTexto);
    const qreal alturaLinha = QFontMetricsF(texto).lineSpacing() * 1.15;
    painter.setFont(texto);
    const int descricao = kNumColunas - 1;

    for (dados.first(); !dados.eof(); dados.next()) {
        // One entry for each column before the description, in the order of kColunas; the cell
        // loop below indexes both with the same number.
        const QString campos[] = {
            dados.field(QStringLiteral("CODIGO_EMPRESA")).asString(),
            textoData(dados.field(QStringLiteral("DATA")).asDateTime()),
            dados.field(QStringLiteral("CHAVE")).asString(),
            dados.field(QStringLiteral("ESPECIE")).asString(),
            dados.field(QStringLiteral("DOCUMENTO")).asString(),
        };
        const std::vector<QString> linhas =
            quebrarLinhas(dados.field(QStringLiteral("DESCRICAO_ERRO")).asString(), texto,
                          pagina.larguraColuna(descricao));
        // An empty description still counts as one line, since the other cells need that height.
        const qreal alturaBloco = alturaLinha * qreal(std::max<std::size_t>(1, linhas.size()));

        // A block that fits on a page never starts at the foot of another.
        if (pagina.y() + alturaBloco > pagina.limite() && !pagina.noInicio() &&
            alturaBloco <= pagina.alturaCorpo())
            pagina.nova();
        // Reached with too little room by a block taller than a page, which is allowed to start
        // low down but needs space for its first line. An ordinary block has already moved: at
        // 2600, one of 300 would end at 2900, past 2700, so it starts again at 260.
        if (pagina.y() + alturaLinha > pagina.limite())
            pagina.nova();

        painter.setFont(texto);
        const QFontMetricsF medida(texto);
        for (int c = 0; c < descricao; ++c) {
            // These cells never wrap; text that is too wide is cut with an ellipsis, so the
            // description alone decides how tall a record is.
            const QString visivel =
                medida.elidedText(campos[c], Qt::ElideRight, pagina.larguraColuna(c));
            painter.drawText(
                QRectF(pagina.xColuna(c), pagina.y(), pagina.larguraColuna(c), alturaLinha),
                Qt::AlignLeft | Qt::AlignVCenter, visivel);
        }
        // The body runs at least once, so a record without description lines still moves the
        // position past its other cells. The first line shares its height with those cells, as the
        // position has not advanced since they were drawn.
        std::size_t i = 0;
        do {
            if (pagina.y() + alturaLinha > pagina.limite()) {
                pagina.nova(); // a description longer than a page goes on
                painter.setFont(texto);
            }
            const QString linha = i < linhas.size() ? linhas[i] : QString();
            painter.drawText(QRectF(pagina.xColuna(descricao), pagina.y(),
                                    pagina.larguraColuna(descricao), alturaLinha),
                             Qt::AlignLeft | Qt::AlignVCenter, linha);
            pagina.avancar(alturaLinha);
        } while (++i < linhas.size());
        // A gap of 0.6 mm between records. It may pass the row limit, which the checks for the
        // next record then handle.
        pagina.avancar(6);
    }
    // Ended explicitly so that a failure to finish the job is reported; the painter's destructor
    // would also end it, but without a result to test.
    if (!painter.end())
        throw std::runtime_error("Não foi possível concluir a impressão do relatório.");
}
