/*
 * Draws the error table as a paged Letter report, one bordered row per error code read from an
 * open query. Configurar sets the paper and margins, and Desenhar depends on them because the page
 * helper takes its drawing area from the printer's layout. Desenhar runs the BeforePrint hook,
 * checks the query, then walks its rows, measuring each one before placing it. The helper keeps
 * the vertical position and page number, and draws header and footer whenever a page starts.
 * Failures of the query state, the painter or a page change leave as exceptions.
 */
#include "console/relatorio_lista_erros.h"

#include "console/traducao_mensagens.h"
#include "db/db.h"
#include "dialogs/desenho_relatorio.h"
#include "module/utilitarios.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

using korva::dialogs::fonteRelatorio;
using korva::dialogs::quebrarLinhas;

// The page is drawn in tenths of a millimetre, whatever the printer's resolution.
constexpr qreal kUnidadesPorMm = 10.0;
constexpr qreal kFolga = 10;
// Code and description have fixed widths and the samples take what is left: on Letter with 10 mm
// margins, about 1959 - 320 - 820 = 819 units.
constexpr qreal kLarguraCodigo = 320;
constexpr qreal kLarguraDescricao = 820;
// The header's lower rule is at 230, so the first row starts 20 units below it.
constexpr qreal kAlturaCabecalho = 250;
constexpr qreal kAlturaRodape = 70;
constexpr qreal kTamanhoTexto = 28;
constexpr qreal kTamanhoExemplo = 22;


QString titulo() {
    return QCoreApplication::translate("TRelatorioListaErros", "Tabela de Erros do PLC / ERP");
}

// Holds references to the printer and painter, so both must outlive it. The painter must already
// be active, since the constructor changes its transform.
class PaginaListaErros {
public:
    PaginaListaErros(QPrinter& printer, QPainter& painter, QImage logo, const QDateTime& impressao)
        : m_printer(printer), m_painter(painter), m_logo(std::move(logo)), m_impressao(impressao) {
        const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        m_largura = area.width() * kUnidadesPorMm;
        m_altura = area.height() * kUnidadesPorMm;
        // One inch is 254 units, so a 300 dpi printer gets a scale of about 1.18 dots per unit.
        // The scale multiplies the painter's current transform, so one helper serves the whole
        // document.
        const qreal escala = printer.resolution() / (25.4 * kUnidadesPorMm);
        m_painter.scale(escala, escala);
    }

    void comecar() {
        // Counted before rodape() prints it, so the first page reads 1.
        ++m_numero;
        cabecalho();
        rodape();
        m_y = kAlturaCabecalho;
    }
    void nova() {
        if (!m_printer.newPage())
            throw std::runtime_error("A impressora recusou uma nova página.");
        comecar();
    }

    qreal largura() const { return m_largura; }
    qreal y() const { return m_y; }
    // A row must end above the footer band: with a drawing area 2594 units high, no lower than
    // 2524.
    bool cabe(qreal altura) const { return m_y + altura <= m_altura - kAlturaRodape; }
    bool noInicio() const { return m_y <= kAlturaCabecalho; }
    void avancar(qreal dy) { m_y += dy; }

private:
    void cabecalho() {
        m_painter.setPen(Qt::black);
        // A missing or unreadable logo leaves its place empty.
        if (!m_logo.isNull()) {
            const QRectF caixa(0, 0, 300, 150);
            // Fits the logo in the box without distortion: 600 x 200 pixels become 300 x 100
            // units.
            QSizeF tamanho = QSizeF(m_logo.size()).scaled(caixa.size(), Qt::KeepAspectRatio);
            m_painter.drawImage(QRectF(caixa.topLeft(), tamanho), m_logo);
        }
        m_painter.setFont(fonteRelatorio(50, true));
        m_painter.drawText(QRectF(0, 30, m_largura, 90), Qt::AlignCenter, titulo());
        const qreal topo = 170;
        m_painter.setPen(QPen(Qt::black, 4));
        m_painter.drawLine(QPointF(0, topo), QPointF(m_largura, topo));
        m_painter.setFont(fonteRelatorio(kTamanhoTexto, true));
        // The captions are only marked for the translation catalogues where they are passed; the
        // lookup happens here, on each page.
        const auto coluna = [&](qreal x, qreal largura, const char* texto) {
            m_painter.drawText(QRectF(x + kFolga, topo + 5, largura - 2 * kFolga, 50),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               QCoreApplication::translate("TRelatorioListaErros", texto));
        };
        coluna(0, kLarguraCodigo, QT_TRANSLATE_NOOP("TRelatorioListaErros", "Código DataMatrix"));
        coluna(kLarguraCodigo, kLarguraDescricao,
               QT_TRANSLATE_NOOP("TRelatorioListaErros", "Descrição do Erro"));
        coluna(kLarguraCodigo + kLarguraDescricao, m_largura - kLarguraCodigo - kLarguraDescricao,
               QT_TRANSLATE_NOOP("TRelatorioListaErros", "Exemplos de leitura do PLC"));
        m_painter.drawLine(QPointF(0, topo + 60), QPointF(m_largura, topo + 60));
        m_painter.setPen(Qt::black);
    }

    void rodape() {
        const qreal topo = m_altura - kAlturaRodape + 20;
        m_painter.setPen(QPen(Qt::black, 3));
        m_painter.drawLine(QPointF(0, topo), QPointF(m_largura, topo));
        m_painter.setFont(fonteRelatorio(24));
        const QRectF faixa(0, topo + 5, m_largura, 40);
        m_painter.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter,
                           m_impressao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        m_painter.drawText(
            faixa, Qt::AlignRight | Qt::AlignVCenter,
            QCoreApplication::translate("TRelatorioListaErros", "Página %1").arg(m_numero));
        m_painter.setPen(Qt::black);
    }

    QPrinter& m_printer;
    QPainter& m_painter;
    QImage m_logo;
    QDateTime m_impressao;
    qreal m_largura = 0;
    qreal m_altura = 0;
    qreal m_y = 0;
    int m_numero = 0;
};

} // namespace

void TRelatorioListaErros::Configurar(QPrinter& printer) const {
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(titulo());
}

void TRelatorioListaErros::Desenhar(QPrinter& printer) {
    // Runs before the logo is copied into the page helper, so a picture loaded by the hook appears
    // in this printing.
    if (BeforePrint)
        BeforePrint();
    // Checked before the painter begins, so a missing or closed query starts no print job.
    if (!Dados || !Dados->isActive())
        throw std::runtime_error("A tabela de erros não está aberta.");
    // The time printed is the server's, as every "now" of the module.
    const QDateTime impressao = DataServidor();

    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    PaginaListaErros pagina(printer, painter, ppImage2.Visible ? ppImage2.Picture : QImage(),
                            impressao);
    pagina.comecar();

    const QFont texto = fonteRelatorio(kTamanhoTexto);
    const QFont exemplo = fonteRelatorio(kTamanhoExemplo);
    // The same line heights serve to measure a row and to place its lines, so the two must stay in
    // step.
    const qreal linhaTexto = QFontMetricsF(texto).lineSpacing() * 1.1;
    const qreal linhaExemplo = QFontMetricsF(exemplo).lineSpacing() * 1.1;
    const qreal xDescricao = kLarguraCodigo + kFolga;
    const qreal xExemplo = kLarguraCodigo + kLarguraDescricao + kFolga;
    const qreal larguraExemplo = pagina.largura() - xExemplo - kFolga;

    for (Dados->first(); !Dados->eof(); Dados->next()) {
        // Translated before wrapping, because the translated text decides how many lines the row
        // needs.
        const std::vector<QString> descricao =
            quebrarLinhas(TraducaoMensagens::exibir(Dados->field(QStringLiteral("DESCRICAO")).asString()),
                          texto,
                          kLarguraDescricao - 2 * kFolga);
        const QString exemplos[] = {Dados->field(QStringLiteral("LABEL1")).asString(),
                                    Dados->field(QStringLiteral("LABEL2")).asString()};
        // The taller of the description and the two sample lines decides, plus padding. With line
        // heights of 33 and 26, one description line gives 52 + 20 = 72 and three give 99 + 20 =
        // 119. An empty description still counts as one line, for the code beside it.
        const qreal altura =
            std::max(linhaTexto * qreal(std::max<std::size_t>(1, descricao.size())),
                     2 * linhaExemplo) +
            2 * kFolga;
        // A row is never split between pages. The second test keeps a row too tall for any page
        // from leaving an empty page before it.
        if (!pagina.cabe(altura) && !pagina.noInicio())
            pagina.nova();

        const qreal y = pagina.y() + kFolga;
        // Set again for each row, after the possible page break: the previous row's samples and
        // the footer both leave another font in the painter.
        painter.setFont(texto);
        painter.drawText(QRectF(kFolga, y, kLarguraCodigo - 2 * kFolga, linhaTexto),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         Dados->field(QStringLiteral("CODIGO")).asString());
        for (std::size_t i = 0; i < descricao.size(); ++i)
            painter.drawText(QRectF(xDescricao, y + qreal(i) * linhaTexto,
                                    kLarguraDescricao - 2 * kFolga, linhaTexto),
                             Qt::AlignLeft | Qt::AlignVCenter, descricao[i]);
        painter.setFont(exemplo);
        const QFontMetricsF medida(exemplo);
        // Samples are cut with an ellipsis instead of wrapped, which keeps them to the two lines
        // the row height allows for.
        for (int i = 0; i < 2; ++i)
            painter.drawText(QRectF(xExemplo, y + i * linhaExemplo, larguraExemplo, linhaExemplo),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             medida.elidedText(exemplos[i], Qt::ElideRight, larguraExemplo));
        // Advancing first puts the grey rule on the row's bottom edge, where the next row begins.
        pagina.avancar(altura);
        painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 2));
        painter.drawLine(QPointF(0, pagina.y()), QPointF(pagina.largura(), pagina.y()));
        painter.setPen(Qt::black);
    }
    // Ended explicitly because the destructor would end the painting without reporting a failure.
    if (!painter.end())
        throw std::runtime_error("Não foi possível concluir a impressão do relatório.");
}
