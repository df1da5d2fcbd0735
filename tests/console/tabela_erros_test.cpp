// The console's error table: the button shows the report in the preview
// window and releases it; the report printed to PDF and read back (text with
// pdftotext, the logo from a page rendered with pdftoppm); "&Imprime" through
// the station's spooler queue.
#include "console/console_fixture.h"
#include "console/consultas_console.h"
#include "dialogs/num_edit.h"
#include "dialogs/preview.h"
#include "fila_cups_teste.h"
#include "tabela_erros_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using korva::test::executar;

// One row of the error table as text. The tests compare these values with what pdftotext reads
// back from the printed report.
struct LinhaErro {
    QString codigo, descricao, label1, label2;
};

// Runs the SQL of ConsultasConsole::Q_ListError, added to the query line by line, so the expected
// rows come from the database and not from a list kept in the test.
std::vector<LinhaErro> linhasDaTabela() {
    korva::db::Query q;
    for (const QString& l : ConsultasConsole::Q_ListError())
        q.sql().add(l);
    q.open();
    std::vector<LinhaErro> linhas;
    for (; !q.eof(); q.next())
        linhas.push_back({q.field(QStringLiteral("CODIGO")).asString(),
                          q.field(QStringLiteral("DESCRICAO")).asString(),
                          q.field(QStringLiteral("LABEL1")).asString(),
                          q.field(QStringLiteral("LABEL2")).asString()});
    return linhas;
}

// Blanks removed and ligatures the PDF may use spelled out.
QString semEspacos(const QString& s) {
    // NFKC turns a ligature such as "ﬁ" into "fi". Dropping line breaks along with the blanks lets
    // a description that wraps over several lines be found with a plain contains(), provided both
    // sides pass through here.
    return s.normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Red pixels of the demo logo (a red square) in the page's top-left corner.
int pixelsVermelhosNoCabecalho(const QImage& pagina) {
    int n = 0;
    // The search area is the top sixth and left third of the page: on a 612 x 792 pixel Letter
    // page, y below 132 and x below 204.
    for (int y = 0; y < pagina.height() / 6; ++y)
        for (int x = 0; x < pagina.width() / 3; ++x) {
            const QColor c = pagina.pixelColor(x, y);
            // The comparison adds 0 or 1. Red must stand out from both other channels, so (255, 0,
            // 0) and a softened edge such as (255, 128, 128) count, while white fails on green and
            // pure blue fails on the 150 floor.
            n += c.red() > 150 && c.red() > c.green() + 60 && c.red() > c.blue() + 60;
        }
    return n;
}

class TabelaErrosTest : public ConsoleTest {
protected:
    void mostrarTabela(const std::function<void(TF_Preview&)>& corpo) {
        korva::test::mostrarTabelaErros(*console, corpo);
    }
    // Prints the console's own report object in its present state. Each test here calls
    // mostrarTabela first, so the report has been through the button's path before it is printed.
    QString imprimirPdf(const QTemporaryDir& pasta, const QString& nome) {
        return korva::test::imprimirTabelaErrosPdf(*console, pasta, nome);
    }

    static QImage primeiraPagina(const QString& pdf, const QTemporaryDir& pasta) {
        // The base name carries no extension: with -singlefile pdftoppm adds only ".png" and no
        // page number, which gives the name loaded below.
        const QString base = pasta.filePath(QFileInfo(pdf).baseName());
        // At 72 dpi one pixel is one PDF point, so pixel positions follow the page size directly.
        // Only page 1 is rendered.
        executar(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
        return QImage(base + QStringLiteral(".png"));
    }

    static void logoDaEmpresa(const QColor& cor) {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(cor);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        // Base64 text holds no quote character, so it can stand inside the SQL literal as it is;
        // decode() turns it back into the PNG bytes.
        exec("update korva_fis.empresa set logotipo = decode('" + png.toBase64().toStdString() +
             "', 'base64') where codigo_empresa = 1");
    }
};

TEST_F(TabelaErrosTest, BotaoMostraATabelaNaVisualizacaoELiberaAJanela) {
    EXPECT_EQ(console->btnTabelaErros->toolTip(), QStringLiteral("Tabela de Erros PLC/ERP"));
    // These checks must run in the callback, while the preview is open; the helper closes it as
    // soon as the callback returns.
    mostrarTabela([&](TF_Preview& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(p.isModal());
        EXPECT_GE(p.ppViewer1->pageCount(), 1);
        EXPECT_EQ(p.NumEdit1->Value(), 1);
        EXPECT_EQ(p.ppViewer1->orientation(), QPageLayout::Portrait);
    });
    // The query stays open after the preview has closed, still holding its 31 rows.
    EXPECT_TRUE(console->Q_ListError.isActive());
    EXPECT_EQ(console->Q_ListError.recordCount(), 31);
    EXPECT_EQ(console->ppRListError.ppImage2.Tag, 1);
    // mostrarTabela looks the preview up with findChild and ignores a hidden one, so a closed
    // window left under the console could be found in place of the next one.
    EXPECT_TRUE(aguardar([&] { return console->findChildren<TF_Preview*>().isEmpty(); }))
        << "the preview window is released when it returns";
    // A second showing works the same.
    mostrarTabela([](TF_Preview& p) { EXPECT_GE(p.ppViewer1->pageCount(), 1); });
    EXPECT_TRUE(console->findChildren<TF_Preview*>().isEmpty());
}

TEST_F(TabelaErrosTest, TabelaImpressaTemTituloLegendasTodosOsCodigosEPagina) {
    mostrarTabela([](TF_Preview&) {});
    QTemporaryDir pasta;
    const QString pdf = imprimirPdf(pasta, QStringLiteral("tabela"));
    // -layout keeps the columns side by side as on the page, and "-" sends the text to standard
    // output, which executar returns.
    const QString texto = QString::fromUtf8(executar(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    EXPECT_TRUE(texto.contains(QStringLiteral("Tabela de Erros do PLC / ERP")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Código DataMatrix")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Descrição do Erro")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Exemplos de leitura do PLC")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1")));
    // Each column read on its own (points of the Letter page, 10 mm margins):
    // the code, the description over as many lines as it takes, the samples.
    const auto coluna = [&](double deMm, double ateMm) {
        // Millimetres to points, about 2.835 per mm. coluna(10, 42) gives x = int(28.3) = 28 and
        // width = int(90.7) = 90; the height of 792 takes in the whole page, and with no page
        // range every page is read.
        const double ponto = 72 / 25.4;
        return semEspacos(QString::fromUtf8(
            executar(QStringLiteral("pdftotext"),
                     {QStringLiteral("-x"), QString::number(int(deMm * ponto)),
                      QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
                      QString::number(int((ateMm - deMm) * ponto)), QStringLiteral("-H"),
                      QStringLiteral("792"), pdf, QStringLiteral("-")})));
    };
    const QString codigos = coluna(10, 42);
    const QString descricoes = coluna(42, 124);
    const QString exemplos = coluna(124, 207);
    const std::vector<LinhaErro> linhas = linhasDaTabela();
    // Stops here on a wrong count, since the loop below would pass without checking anything if
    // the query returned no rows.
    ASSERT_EQ(linhas.size(), 31u);
    for (const LinhaErro& l : linhas) {
        // The column text has lost its blanks but the code is compared as stored, so this relies
        // on codes without blanks.
        EXPECT_TRUE(codigos.contains(l.codigo)) << l.codigo.toStdString();
        EXPECT_TRUE(descricoes.contains(semEspacos(l.descricao))) << l.codigo.toStdString();
        // The two samples are joined before blanks are removed because the cropped column reads
        // them one after the other.
        EXPECT_TRUE(exemplos.contains(semEspacos(l.label1 + l.label2))) << l.codigo.toStdString();
    }
    // LABEL1 above LABEL2 in the third column.
    const qsizetype l1 =
        texto.indexOf(QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"));
    // indexOf gives -1 for a missing text, so l1 >= 0 together with l2 > l1 proves that both are
    // present as well as their order.
    const qsizetype l2 = texto.indexOf(QStringLiteral("0000000000000000000000%12345g"));
    EXPECT_GE(l1, 0);
    EXPECT_GT(l2, l1);
    // The footer's printing time, from the server clock.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))
                    .match(texto)
                    .hasMatch());
    // Letter paper.
    const QString info = QString::fromUtf8(executar(QStringLiteral("pdfinfo"), {pdf}));
    // 8.5 x 11 inches at 72 points per inch.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    // Every page has its number.
    const int paginas =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    // captured(1).toInt() is 0 when pdfinfo shows no page count; without this stop the page loop
    // would run zero times and pass.
    ASSERT_GE(paginas, 1);
    for (int i = 1; i <= paginas; ++i)
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1").arg(i))) << i;
}

TEST_F(TabelaErrosTest, LogoCarregadoUmaVezPorJanelaEAusenteNaoImpede) {
    QTemporaryDir pasta;
    mostrarTabela([](TF_Preview&) {});
    const QImage primeira = primeiraPagina(imprimirPdf(pasta, QStringLiteral("a")), pasta);
    // A null image has no pixels to count, so a failed rendering would otherwise look like a
    // missing logo.
    ASSERT_FALSE(primeira.isNull());
    EXPECT_GT(pixelsVermelhosNoCabecalho(primeira), 4) << "the company logo heads the page";

    // The logo is loaded once per console window: a new logo in the database
    // shows only in a new window, and the second printing still has a logo.
    logoDaEmpresa(Qt::blue);
    mostrarTabela([](TF_Preview&) {});
    const QImage segunda = primeiraPagina(imprimirPdf(pasta, QStringLiteral("b")), pasta);
    // The database now holds a blue logo, which the pixel test does not count, so red pixels here
    // can only come from the image loaded earlier.
    EXPECT_GT(pixelsVermelhosNoCabecalho(segunda), 4);

    // A company without a logo: the table prints all the same.
    exec("update korva_fis.empresa set logotipo = null where codigo_empresa = 1");
    // A new window is needed to make the console read the logo again. It goes into the same
    // fixture pointer, which mostrarTabela and imprimirPdf use.
    delete console;
    console = new TF_ProducaoAutomatizada();
    console->show();
    mostrarTabela([](TF_Preview& p) { EXPECT_GE(p.ppViewer1->pageCount(), 1); });
    const QString pdf = imprimirPdf(pasta, QStringLiteral("c"));
    EXPECT_EQ(pixelsVermelhosNoCabecalho(primeiraPagina(pdf, pasta)), 0);
    // Finding an error code shows that the rows were printed, not just the heading.
    EXPECT_TRUE(QString::fromUtf8(executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}))
                    .contains(QStringLiteral("ERROR_9999")));
    // An unreadable logo is ignored the same way.
    exec("update korva_fis.empresa set logotipo = decode('00112233', 'hex') where codigo_empresa = "
         "1");
    delete console;
    console = new TF_ProducaoAutomatizada();
    console->show();
    mostrarTabela([](TF_Preview&) {});
    EXPECT_TRUE(
        QString::fromUtf8(executar(QStringLiteral("pdftotext"),
                                   {imprimirPdf(pasta, QStringLiteral("d")), QStringLiteral("-")}))
            .contains(QStringLiteral("Tabela de Erros do PLC / ERP")));
    // Gives company 1 a red logo again in place of the unreadable bytes.
    logoDaEmpresa(Qt::red);
}

TEST_F(TabelaErrosTest, ImprimeVaiAImpressoraDaEstacao) {
    // The station's printer: a spooler queue delivering to a printer simulator.
    korva::test::SimuladorImpressora destino;
    korva::test::FilaCupsTeste fila(QStringLiteral("tabela"), QStringLiteral("erros"),
                                    destino.uriSocket());
    // The variable belongs to the whole process, so it is set before the preview opens and removed
    // once printing is over.
    qputenv("PRINTER", fila.nome().toLocal8Bit());
    bool dialogo = false;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // The preview is modal too, so the cast picks out the print dialog. Accepting has to come
        // from a timer because the click on B_Imprime does not return while the dialog is open.
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            dialogo = true;
            d->accept();
        }
    });
    vigia.start();
    // The helper's own timer keeps firing during the print dialog, but it sets its flag before
    // calling this callback, so the click is not repeated.
    mostrarTabela([&](TF_Preview& p) { p.B_Imprime->click(); });
    vigia.stop();
    qunsetenv("PRINTER");
    EXPECT_TRUE(dialogo) << "printing goes through the station's printer dialog";
    const QList<QByteArray> trabalhos = destino.aguardarTrabalhos(1);
    // Must hold before front() is used below.
    ASSERT_EQ(trabalhos.size(), 1);
    QTemporaryDir pasta;
    const QString recebido = pasta.filePath(QStringLiteral("recebido.pdf"));
    {
        // The inner block closes the file, which writes out buffered data before pdftotext opens
        // it.
        QFile f(recebido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(trabalhos.front());
    }
    ASSERT_TRUE(trabalhos.front().startsWith("%PDF")) << trabalhos.front().left(40).toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(executar(QStringLiteral("pdftotext"), {recebido, QStringLiteral("-")}))
            .contains(QStringLiteral("Tabela de Erros do PLC / ERP")));
}

} // namespace
