// The numeric edit and the report preview window, with real widgets
// offscreen: the key filter, painting without focus in a comma locale, the
// range, and the preview's page box, paging, zoom and printing.
#include "dialogs/num_edit.h"
#include "dialogs/preview.h"
#include "dialogs/relatorio.h"
#include "module/exception_router.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cups/cups.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The station's locale is Brazilian Portuguese: comma decimals, dot thousands.
class LocaleVirgula : public ::testing::Environment {
public:
    // Runs once before the first test, so each QLocale built without arguments inside a test body
    // already is Brazilian Portuguese. The expected strings such as "1234,50" depend on it.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
};
// The variable exists only to make the registration happen during static initialisation, before
// the tests are run. GoogleTest takes ownership of the environment and deletes it.
const auto* const kLocale = ::testing::AddGlobalTestEnvironment(new LocaleVirgula);

// Spins the event loop until the condition holds or `ms` milliseconds pass. A condition that is
// already true returns at once, without processing any event.
bool aguardar(const std::function<bool()>& condicao, int ms = 10000) {
    QDeadlineTimer limite(ms);
    while (!condicao()) {
        // Checked after the condition, so something that comes true during the last slice of
        // events still counts as success.
        if (limite.hasExpired())
            return false;
        // The 20 ms cap keeps a busy event queue from holding back the next look at the condition
        // and the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void mostrarAtiva(QWidget& janela) {
    janela.show();
    QApplication::setActiveWindow(&janela);
    // A fatal assertion needs a function returning void, and it leaves only this helper: the
    // caller carries on with the failure recorded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// An active window with a numeric edit and a plain edit to move the focus to.
struct JanelaComCampo {
    // The member initialisers have already run here, so both edits exist as children of the window
    // and the layout only has to place them.
    JanelaComCampo() {
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(campo);
        layout->addWidget(outro);
        mostrarAtiva(janela);
    }
    // Must stay declared before the two edits, whose initialisers take its address as parent. The
    // window also owns them, so nothing deletes them by hand.
    QWidget janela;
    TNumEdit* campo = new TNumEdit(&janela);
    QLineEdit* outro = new QLineEdit(&janela);
};

// The text a widget paints, through a PDF read back with pdftotext.
QString textoPintado(QWidget& w) {
    // Removed with its contents when the function returns, which is after pdftotext has finished
    // reading.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
    {
        // The enclosing block matters: the painter is destroyed first, then the writer, so the PDF
        // is complete on disk before pdftotext opens it.
        QPdfWriter escritor(pdf);
        QPainter p(&escritor);
        // The PDF writer works at 1200 dots per inch by default, so unscaled a widget pixel would
        // be a tiny dot. Eight times larger gives 150 widget pixels to the inch.
        p.scale(8, 8);
        w.render(&p);
    }
    QProcess proc;
    proc.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so a machine without the tool fails the test
    // instead of comparing an empty text.
    EXPECT_TRUE(proc.waitForFinished(60000));
    return QString::fromUtf8(proc.readAllStandardOutput()).trimmed();
}

// One keystroke on a prepared field: the number of decimals, text and cursor before it, the key,
// then the text, cursor and beep expected after it. Cursor positions count characters from 0, so
// in "12,34" position 3 is just after the comma.
struct CasoTecla {
    const char* nome;
    int decimais;
    const char* texto;
    int cursor;  // -1: the whole text selected
    QChar tecla; // '\b' for Backspace
    const char* depois;
    int cursorDepois; // -1: not checked
    bool bipe;
};

TEST(TNumEdit, FiltroDeTeclas) {
    // A digit typed among full decimals pushes the rest right and the last one falls off: "12,34"
    // with 5 typed at position 3 becomes "12,53", not "12,54". At the very end there is nothing to
    // push out, so the key is refused. A comma typed at position 2 of "12345" leaves 345 behind
    // it, cut to two decimals: "12,34".
    const CasoTecla casos[] = {
        {"digito no fim com as decimais cheias", 2, "12,34", 5, QLatin1Char('5'), "12,34", 5, true},
        {"digito entre separador e decimais sobrescreve", 2, "12,34", 3, QLatin1Char('5'), "12,53",
         4, false},
        {"digito antes da ultima decimal", 2, "12,34", 4, QLatin1Char('9'), "12,39", 5, false},
        {"retrocesso no fim", 2, "12,34", 5, QLatin1Char('\b'), "12,3", 4, false},
        {"digito na parte inteira", 2, "12,34", 1, QLatin1Char('7'), "172,34", 2, false},
        {"virgula sem decimais bipa", 0, "3", 1, QLatin1Char(','), "3", 1, true},
        {"ponto sem decimais bipa", 0, "3", 1, QLatin1Char('.'), "3", 1, true},
        {"ponto vira virgula", 2, "12", 2, QLatin1Char('.'), "12,", 3, false},
        {"virgula com separador so move o cursor", 2, "12,5", 1, QLatin1Char(','), "12,5", 3,
         false},
        {"virgula corta digitos alem das decimais", 2, "12345", 2, QLatin1Char(','), "12,34", 3,
         false},
        {"letra bipa", 2, "12", 2, QLatin1Char('a'), "12", 2, true},
        {"digito antes do sinal bipa", 2, "-12", 0, QLatin1Char('5'), "-12", 0, true},
        {"sinal tira o menos", 2, "-12", 2, QLatin1Char('-'), "12", 1, false},
        {"sinal poe o menos", 2, "12", 1, QLatin1Char('-'), "-12", 2, false},
        {"sinal no inicio de um negativo", 2, "-12", 0, QLatin1Char('-'), "12", 0, false},
        {"zero fica sem sinal", 2, "0,00", 2, QLatin1Char('-'), "0,00", 2, false},
        {"sinal com tudo selecionado substitui", 2, "12,34", -1, QLatin1Char('-'), "-", 1, false},
        {"digito com tudo selecionado substitui", 2, "12,34", -1, QLatin1Char('8'), "8", 1, false},
    };
    for (const CasoTecla& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new window for each case, so text, selection and focus never carry over from the case
        // before.
        JanelaComCampo j;
        TNumEdit* e = j.campo;
        // Set before the text, because changing the decimals rewrites what the field holds, as
        // ValorLidoEEscrito checks.
        e->setDecimals(quint8(c.decimais));
        // Focus comes before the text and cursor are set, since entering the field can select
        // everything and would undo the prepared position.
        e->setFocus();
        e->setText(QString::fromUtf8(c.texto));
        if (c.cursor < 0)
            e->selectAll();
        else
            e->setCursorPosition(c.cursor);
        // Created after the setup, so it counts only refusals caused by the keystroke itself.
        QSignalSpy bipes(e, &TNumEdit::teclaRecusada);
        // Backspace goes out as a key code; the other entries are printable characters and are
        // typed as text.
        if (c.tecla == QLatin1Char('\b'))
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, QString(c.tecla));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.depois));
        if (c.cursorDepois >= 0) {
            EXPECT_EQ(e->cursorPosition(), c.cursorDepois);
        }
        // The beep is observed through the signal, so the test needs no sound: exactly one for a
        // refused key and none for an accepted one.
        EXPECT_EQ(bipes.count(), c.bipe ? 1 : 0);
    }
}

TEST(TNumEdit, ValorLidoEEscrito) {
    TNumEdit e;
    // Gives the field a name for the "NumEdit1" reading below: a text equal to the object name
    // must read as 0.
    e.setObjectName(QStringLiteral("NumEdit1"));
    // Dots are skipped and the first comma is the decimal separator; a later comma is dropped, so
    // "7,25,3" reads as 7.253. Text with no number in it, a lone minus or an empty field reads as
    // 0.
    const std::pair<const char*, double> leituras[] = {
        {"1.234,50", 1234.5}, {"-12,5", -12.5}, {"-", 0}, {"abc", 0},
        {"7,25,3", 7.253},    {"NumEdit1", 0},  {"", 0},  {"-0", 0},
    };
    for (const auto& [texto, valor] : leituras) {
        e.setText(QString::fromUtf8(texto));
        EXPECT_DOUBLE_EQ(e.Value(), valor) << texto;
    }
    e.setValue(1234.5);
    // The editable text has no thousands dot even though ShowSeparator is on; grouping belongs to
    // the painted text, checked in the next test.
    EXPECT_EQ(e.text(), QStringLiteral("1234,50"));
    // Takes effect at once on the current value, with no new setValue: "1234,50" becomes
    // "1234,500".
    e.setDecimals(3);
    EXPECT_EQ(e.text(), QStringLiteral("1234,500"));
    e.setValue(-3);
    EXPECT_EQ(e.text(), QStringLiteral("-3,000"));
    EXPECT_EQ(e.Alignment(), TNumEdit::TAlignment::taRightJustify);
    EXPECT_TRUE(e.ShowSeparator());
    // Asks a fresh field for the default, since this one was changed to 3 above.
    EXPECT_EQ(TNumEdit().Decimals(), 2);
}

TEST(TNumEdit, PintadoSemFocoComESemSeparadores) {
    struct Caso {
        bool separador;
        const char* esperado;
    };
    for (const Caso c : {Caso{true, "1.234,50"}, Caso{false, "1234,50"}}) {
        // Never shown, so it cannot hold the focus and must paint the formatted form.
        TNumEdit e;
        e.resize(160, 26);
        e.setShowSeparator(c.separador);
        e.setValue(1234.5);
        EXPECT_EQ(e.TextoExibido(), QString::fromUtf8(c.esperado));
        EXPECT_EQ(textoPintado(e), QString::fromUtf8(c.esperado));
    }
}

TEST(TNumEdit, CinzaQuandoDesabilitadoEPosicaoPeloAlinhamento) {
    // The darkest pixel of the text and the text's horizontal extent.
    struct Pintura {
        // The starting values are the far ends of each range, so the first dark pixel found
        // replaces all three.
        int escuro = 255;
        int esquerda = 10000;
        int direita = -1;
    };
    const auto pintar = [](TNumEdit& e) {
        const QImage img = e.grab().toImage();
        Pintura p;
        // Skips four pixels on each side, so that the frame is not mistaken for text.
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = 4; x < img.width() - 4; ++x) {
                const int cinza = qGray(img.pixel(x, y));
                // Only pixels darker than 200 widen the extent, which leaves the light background
                // out; the darkest value is taken over all pixels scanned.
                if (cinza < 200) {
                    p.esquerda = std::min(p.esquerda, x);
                    p.direita = std::max(p.direita, x);
                }
                p.escuro = std::min(p.escuro, cinza);
            }
        return p;
    };
    TNumEdit e;
    e.resize(200, 26);
    e.setValue(12);
    // Painted while enabled, and used again further down for the default alignment.
    const Pintura ativo = pintar(e);
    e.setEnabled(false);
    const Pintura inativo = pintar(e);
    EXPECT_LT(ativo.escuro, 60);
    EXPECT_GT(inativo.escuro, 90) << "grey, not black, when disabled";

    e.setEnabled(true);
    EXPECT_GT(ativo.esquerda, 100) << "right aligned by default";
    e.setAlignment(TNumEdit::TAlignment::taLeftJustify);
    EXPECT_LT(pintar(e).direita, 100);
    e.setAlignment(TNumEdit::TAlignment::taCenter);
    const Pintura centro = pintar(e);
    // The field is 200 pixels wide, so the middle of the text should fall near 100; 8 pixels allow
    // for glyph shapes and margins.
    EXPECT_NEAR((centro.esquerda + centro.direita) / 2.0, 100, 8);
}

TEST(TNumEdit, ForaDaFaixaMantemOFoco) {
    struct Caso {
        double valor;
        bool ficaNoCampo;
    };
    // With a range of 1 to 10 both limits are valid: 1 and 10 let the focus go, 0 and 11 bring it
    // back.
    for (const Caso c :
         {Caso{11, true}, Caso{0, true}, Caso{1, false}, Caso{10, false}, Caso{5, false}}) {
        SCOPED_TRACE(c.valor);
        JanelaComCampo j;
        TNumEdit* e = j.campo;
        QLineEdit* outro = j.outro;
        e->setMinValue(1);
        e->setMaxValue(10);
        int chamadas = 0;
        e->OnOutOfRange = [&](TNumEdit* quem) {
            EXPECT_EQ(quem, e);
            ++chamadas;
        };
        e->setFocus();
        e->setValue(c.valor);
        outro->setFocus(Qt::TabFocusReason);
        if (c.ficaNoCampo) {
            // Polled rather than checked at once, so a focus that returns through the event loop
            // is accepted too.
            EXPECT_TRUE(aguardar([&] { return QApplication::focusWidget() == e; }));
            EXPECT_EQ(chamadas, 1);
            // The whole text is selected again, so the next digit typed replaces the rejected
            // value.
            EXPECT_EQ(e->selectedText(), e->text());
        } else {
            // Runs what is pending first, so that a late return of the focus would show up in the
            // checks below.
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), outro);
            EXPECT_EQ(chamadas, 0);
        }
    }
}

TEST(TNumEdit, EntradaEClickSelecionamTudo) {
    JanelaComCampo j;
    TNumEdit* e = j.campo;
    QLineEdit* outro = j.outro;
    e->setValue(42);
    outro->setFocus();
    // Clicks near the left edge, away from the right-aligned digits: the click must select
    // everything, not just place the cursor.
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(5, e->height() / 2));
    EXPECT_TRUE(e->hasFocus());
    EXPECT_EQ(e->selectedText(), QStringLiteral("42,00"));
    // Leaves the field so that the Tab entry is tested as a new entry and not on the selection
    // left by the click.
    outro->setFocus();
    e->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(e->selectedText(), QStringLiteral("42,00"));
}

// A report of `paginas` pages, each saying its number; can be made to fail.
class RelatorioDePaginas : public TRelatorio {
public:
    explicit RelatorioDePaginas(int paginas) : m_paginas(paginas) {}
    void Configurar(QPrinter& printer) const override {
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(QStringLiteral("Teste"));
    }
    void Desenhar(QPrinter& printer) override {
        // Counted before the failure check, so an attempt that throws is counted as well; the
        // failing-report test relies on this.
        ++desenhos;
        if (falhar)
            throw std::runtime_error("relatório quebrado");
        QPainter p;
        if (!p.begin(&printer))
            throw std::runtime_error("sem impressora");
        for (int i = 1; i <= m_paginas; ++i) {
            // Starting the painter already opens the first page, so a report of 6 pages needs only
            // 5 page breaks.
            if (i > 1)
                printer.newPage();
            p.drawText(QPointF(200, 200), QStringLiteral("Pagina %1").arg(i));
        }
        p.end();
    }
    int desenhos = 0;
    bool falhar = false;

private:
    int m_paginas;
};

// Runs `Execute` with `corpo` called once the window is up; closes it after.
void executar(TF_Preview& janela, TRelatorio& relatorio, const std::function<void()>& corpo) {
    // Queued beforehand because Execute keeps control until the window closes; the body runs
    // inside its event loop. That also keeps the references captured here valid.
    QTimer::singleShot(0, &janela, [&] {
        QApplication::setActiveWindow(&janela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
        EXPECT_TRUE(aguardar([&] { return janela.isVisible() && janela.Executed; }));
        // A fatal assertion in the body returns only from the body, so the window is still closed
        // and Execute can end.
        corpo();
        janela.close();
    });
    janela.Execute(relatorio);
}

TEST(TF_Preview, TextosBotoesZoomEMenu) {
    TF_Preview janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_EQ(janela.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(janela.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    EXPECT_EQ(janela.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(janela.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    EXPECT_EQ(janela.B_Primeira->toolTip(), QStringLiteral("Primeira página"));
    EXPECT_EQ(janela.B_Anterior->toolTip(), QStringLiteral("Página anterior"));
    EXPECT_EQ(janela.B_Proxima->toolTip(), QStringLiteral("Próxima página"));
    EXPECT_EQ(janela.B_Ultima->toolTip(), QStringLiteral("Última página"));
    EXPECT_EQ(janela.NumEdit1->toolTip(), QStringLiteral("Ir para a página ..."));
    EXPECT_EQ(janela.NumEdit1->Decimals(), 0);
    EXPECT_EQ(janela.NumEdit1->Alignment(), TNumEdit::TAlignment::taCenter);
    EXPECT_TRUE(janela.NumEdit1->ShowSeparator());
    EXPECT_EQ(janela.NumEdit1->Value(), 1);
    QStringList zoom;
    for (int i = 0; i < janela.AdrockComboBox1->count(); ++i)
        zoom << janela.AdrockComboBox1->itemText(i);
    // The order is part of the contract: other tests use TF_Preview::LarguraPagina and
    // TF_Preview::Z50 as positions in this list.
    EXPECT_EQ(zoom, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%",
                                 "25%", "50%", "75%", "100%", "150%"}));
    const std::pair<QAction*, QKeySequence> menu[] = {
        {janela.Imprime1, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {janela.IrParaPagina1, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {janela.Zoom1, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {janela.Sair1, QKeySequence(Qt::Key_Escape)},
    };
    QStringList textos;
    for (const auto& [acao, atalho] : menu) {
        textos << acao->text();
        EXPECT_EQ(acao->shortcut(), atalho) << acao->text().toStdString();
    }
    EXPECT_EQ(textos, (QStringList{"Imprime", "Ir para página ...", "Zoom", "Sair"}));
}

TEST(TF_Preview, CaixaDePaginaEVisualizadorAndamJuntos) {
    TF_Preview janela;
    RelatorioDePaginas relatorio(6);
    executar(janela, relatorio, [&] {
        QPrintPreviewWidget* v = janela.ppViewer1;
        EXPECT_EQ(relatorio.desenhos, 1) << "produced once, when the page box took the focus";
        ASSERT_EQ(v->pageCount(), 6);
        EXPECT_EQ(janela.AdrockComboBox1->currentIndex(), TF_Preview::LarguraPagina);
        EXPECT_EQ(v->zoomMode(), QPrintPreviewWidget::FitToWidth);
        EXPECT_EQ(janela.NumEdit1->Value(), 1);
        EXPECT_EQ(janela.L_Status->text(), QStringLiteral("Página 1 de 6"));

        // The box holding 3, then leaving it: the viewer shows page 3.
        janela.NumEdit1->setFocus();
        janela.NumEdit1->setValue(3);
        // Setting the value alone is not what is tested; taking the focus away from the box is
        // what must trigger the jump.
        janela.AdrockComboBox1->setFocus();
        EXPECT_EQ(v->currentPage(), 3);
        // Enter in the box goes there as well.
        janela.NumEdit1->setFocus();
        janela.NumEdit1->setText(QStringLiteral("2"));
        QTest::keyClick(janela.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(v->currentPage(), 2);

        // The viewer scrolled to page 5 writes 5 into the box.
        QGraphicsView* vista = janela.vista();
        ASSERT_NE(vista, nullptr);
        v->setCurrentPage(5);
        // The viewer itself supplies the scroll position where page 5 begins. Going to 0 and then
        // 30 units past it imitates the user scrolling, so the page number has to travel from the
        // viewer to the box.
        const int alvo = vista->verticalScrollBar()->value();
        vista->verticalScrollBar()->setValue(0);
        vista->verticalScrollBar()->setValue(alvo + 30);
        EXPECT_TRUE(aguardar([&] { return janela.NumEdit1->Value() == 5; }))
            << janela.NumEdit1->text().toStdString();
        EXPECT_EQ(janela.L_Status->text(), QStringLiteral("Página 5 de 6"));

        // The paging buttons.
        const std::pair<QToolButton*, int> botoes[] = {{janela.B_Primeira, 1},
                                                       {janela.B_Proxima, 2},
                                                       {janela.B_Ultima, 6},
                                                       {janela.B_Anterior, 5}};
        for (const auto& [botao, pagina] : botoes) {
            botao->click();
            EXPECT_EQ(v->currentPage(), pagina) << botao->objectName().toStdString();
            EXPECT_EQ(janela.NumEdit1->Value(), pagina) << botao->objectName().toStdString();
        }

        // A comma in the page box beeps.
        janela.NumEdit1->setFocus();
        QSignalSpy bipes(janela.NumEdit1, &TNumEdit::teclaRecusada);
        QTest::keyClicks(janela.NumEdit1, QStringLiteral(","));
        EXPECT_EQ(bipes.count(), 1);
    });
    EXPECT_FALSE(janela.isVisible());
}

TEST(TF_Preview, TeclasDePaginacaoNaCaixa) {
    TF_Preview janela;
    RelatorioDePaginas relatorio(4);
    executar(janela, relatorio, [&] {
        QPrintPreviewWidget* v = janela.ppViewer1;
        QScrollBar* barra = janela.vista()->verticalScrollBar();
        janela.NumEdit1->setFocus();
        QTest::keyClick(janela.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(v->currentPage(), 4);
        EXPECT_EQ(janela.NumEdit1->Value(), 4);
        QTest::keyClick(janela.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(v->currentPage(), 1);

        // Page Down scrolls within the page, then goes on to the next page.
        const int antes = barra->value();
        QTest::keyClick(janela.NumEdit1, Qt::Key_PageDown);
        // One Page Down is worth ten single steps of the scroll bar.
        EXPECT_EQ(barra->value(), antes + 10 * barra->singleStep());
        EXPECT_EQ(v->currentPage(), 1);
        // Bounded, so a viewer that never turns the page fails the next check instead of looping
        // forever.
        for (int i = 0; i < 200 && v->currentPage() == 1; ++i)
            QTest::keyClick(janela.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(v->currentPage(), 2);
        EXPECT_EQ(janela.NumEdit1->Value(), 2);
        // At the top of page 2, Page Up goes back to page 1.
        QTest::keyClick(janela.NumEdit1, Qt::Key_Home);
        QTest::keyClick(janela.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(v->currentPage(), 1);
        // The arrows scroll by one increment.
        const int meio = barra->value();
        QTest::keyClick(janela.NumEdit1, Qt::Key_Up);
        EXPECT_EQ(barra->value(), meio - barra->singleStep());

        // Zoom entries.
        janela.AdrockComboBox1->setCurrentIndex(TF_Preview::Z50);
        // Changing the index from code does not emit `activated`, which Qt keeps for user choices,
        // so the signal is sent by hand.
        emit janela.AdrockComboBox1->activated(TF_Preview::Z50);
        EXPECT_DOUBLE_EQ(v->zoomFactor(), 0.5);
        EXPECT_TRUE(janela.NumEdit1->hasFocus()) << "the focus goes back to the page box";
        // The list still stands on Z50 here, so the zoom must follow the index carried by the
        // signal.
        emit janela.AdrockComboBox1->activated(TF_Preview::PaginaInteira);
        EXPECT_EQ(v->zoomMode(), QPrintPreviewWidget::FitInView);
    });
}

TEST(TF_Preview, RelatorioQueFalhaFechaAJanelaELevantaOErro) {
    TF_Preview janela;
    RelatorioDePaginas relatorio(2);
    relatorio.falhar = true;
    QTimer::singleShot(10000, &janela, &QDialog::reject); // never hangs the suite
    // The error thrown while the report is drawn must reach the caller of Execute, not end in the
    // event loop.
    EXPECT_THROW(janela.Execute(relatorio), std::runtime_error);
    EXPECT_FALSE(janela.isVisible());
    // One attempt only: a failed report is not produced a second time.
    EXPECT_EQ(relatorio.desenhos, 1);
}

TEST(TF_Preview, ImprimirSemImpressoraEErro) {
    TF_Preview janela;
    RelatorioDePaginas relatorio(1);
    std::vector<std::string> erros;
    // Collects the messages instead of showing them. The handler refers to a local list, so it has
    // to be removed before the test ends.
    korva::setExceptionHandler(
        [&](QObject*, const std::exception& e) { erros.push_back(e.what()); });
    // A station whose spooler knows no printer.
    cupsSetServer("/nonexistent/cups.sock");
    executar(janela, relatorio, [&] { janela.B_Imprime->click(); });
    // Null returns CUPS to its default server. Both resets come before the assertion, which could
    // leave the test early and let these settings reach later tests.
    cupsSetServer(nullptr);
    korva::setExceptionHandler(nullptr);
    // Fatal, because reading the first message below needs the list not to be empty.
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_EQ(erros.front(), "Nenhuma impressora disponível.");
    // The single drawing is the one made for the preview; a print would have drawn the report
    // again.
    EXPECT_EQ(relatorio.desenhos, 1) << "nothing was printed";
}

} // namespace
