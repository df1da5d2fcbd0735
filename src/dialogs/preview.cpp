/*
 * Shows a report on screen page by page and prints it on request. Execute lends the report to the
 * window and blocks until it closes. The first focus on the page box starts produzir, which makes
 * the viewer ask desenhar for the pages. The page box keeps the keyboard focus, and its event
 * filter turns keys into scrolling and page changes. A drawing failure is kept in m_falha and
 * raised from Execute after the window has closed, while Executed separates the viewer's own first
 * rendering from the real one.
 */
#include "dialogs/preview.h"

#include "dialogs/log.h"
#include "dialogs/num_edit.h"
#include "dialogs/relatorio.h"
#include "module/exception_router.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Scroll increments of Page Up / Page Down.
constexpr int kPassosPagina = 10;

QToolButton* botaoPagina(QWidget* pai, const char* nome, QStyle::StandardPixmap icone) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(pai->style()->standardIcon(icone));
    b->setAutoRaise(true);
    // Clicking the button must not take the focus from the page box, where the navigation keys are
    // handled and whose loss of focus triggers a page jump.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The widgets must exist before retranslate, which writes their texts and fills the zoom list.
TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    montarJanela();
    retranslate();
    resize(900, 700);
}

// Members are destroyed before the QWidget base deletes child widgets, so left to its parent the
// viewer would outlive m_impressoraPreview.
TF_Preview::~TF_Preview() {
    // The viewer goes before the printer it renders on.
    delete ppViewer1;
    ppViewer1 = nullptr;
}

void TF_Preview::montarJanela() {
    auto* barra = new QHBoxLayout;
    B_Sair = new QPushButton(this);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setAutoDefault(false);
    B_Sair->setFocusPolicy(Qt::NoFocus);
    B_Imprime = new QPushButton(this);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    B_Imprime->setAutoDefault(false);
    B_Imprime->setFocusPolicy(Qt::NoFocus);
    B_Primeira = botaoPagina(this, "B_Primeira", QStyle::SP_MediaSkipBackward);
    B_Anterior = botaoPagina(this, "B_Anterior", QStyle::SP_MediaSeekBackward);
    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(TNumEdit::TAlignment::taCenter);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(70);
    B_Proxima = botaoPagina(this, "B_Proxima", QStyle::SP_MediaSeekForward);
    B_Ultima = botaoPagina(this, "B_Ultima", QStyle::SP_MediaSkipForward);
    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setMinimumWidth(160);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));

    barra->addWidget(B_Sair);
    barra->addWidget(B_Imprime);
    barra->addSpacing(12);
    barra->addWidget(B_Primeira);
    barra->addWidget(B_Anterior);
    barra->addWidget(NumEdit1);
    barra->addWidget(B_Proxima);
    barra->addWidget(B_Ultima);
    barra->addSpacing(12);
    barra->addWidget(AdrockComboBox1);
    barra->addSpacing(12);
    barra->addWidget(L_Status, 1);

    // The viewer keeps a plain pointer to this printer, so the printer is created first and stays
    // owned by the window.
    m_impressoraPreview = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ppViewer1 = new QPrintPreviewWidget(m_impressoraPreview.get(), this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    if (QGraphicsView* v = vista())
        v->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(barra);
    layout->addWidget(ppViewer1, 1);

    PopupMenu1 = new QMenu(this);
    // The actions start without text; retranslate names them, at the start and after each language
    // change.
    Imprime1 = PopupMenu1->addAction(QString());
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    IrParaPagina1 = PopupMenu1->addAction(QString());
    IrParaPagina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QString());
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = PopupMenu1->addAction(QString());
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Adding the actions to the window makes their shortcuts work while the menu is closed. The
    // event filter also goes through this list to recognise them.
    addActions(PopupMenu1->actions());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    connect(B_Sair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Sair1, &QAction::triggered, this, &QDialog::reject);
    connect(B_Imprime, &QPushButton::clicked, this,
            [this] { korva::guarded(this, [this] { Imprimir(); }); });
    connect(Imprime1, &QAction::triggered, this,
            [this] { korva::guarded(this, [this] { Imprimir(); }); });
    connect(IrParaPagina1, &QAction::triggered, this, [this] {
        NumEdit1->setFocus(Qt::ShortcutFocusReason);
        NumEdit1->selectAll();
    });
    connect(Zoom1, &QAction::triggered, this, [this] {
        AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
        AdrockComboBox1->showPopup();
    });
    connect(B_Primeira, &QToolButton::clicked, this, [this] { irParaPagina(1); });
    // The page is read at the moment of the click. Going before the first page or past the last is
    // left to irParaPagina, which ignores it.
    connect(B_Anterior, &QToolButton::clicked, this,
            [this] { irParaPagina(ppViewer1->currentPage() - 1); });
    connect(B_Proxima, &QToolButton::clicked, this,
            [this] { irParaPagina(ppViewer1->currentPage() + 1); });
    connect(B_Ultima, &QToolButton::clicked, this,
            [this] { irParaPagina(ppViewer1->pageCount()); });
    // activated comes only from the operator's choice, not from setCurrentIndex, so code that
    // presets the list has to call aplicarZoom itself.
    connect(AdrockComboBox1, &QComboBox::activated, this, [this](int i) {
        aplicarZoom(i);
        NumEdit1->setFocus(Qt::OtherFocusReason);
    });
    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this, &TF_Preview::desenhar);
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this, &TF_Preview::paginaMudou);
    NumEdit1->installEventFilter(this);
}

void TF_Preview::retranslate() {
    setWindowTitle(tr("Visualização"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Primeira->setToolTip(tr("Primeira página"));
    B_Anterior->setToolTip(tr("Página anterior"));
    B_Proxima->setToolTip(tr("Próxima página"));
    B_Ultima->setToolTip(tr("Última página"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    // clear would lose the chosen zoom, so its index is kept over the refill. The first call finds
    // -1 and takes entry 0.
    const int atual = AdrockComboBox1->currentIndex();
    AdrockComboBox1->clear();
    // aplicarZoom receives the position in this list, so the order here must match its cases.
    AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    AdrockComboBox1->setCurrentIndex(std::max(0, atual));
    Imprime1->setText(tr("Imprime"));
    IrParaPagina1->setText(tr("Ir para página ..."));
    Zoom1->setText(tr("Zoom"));
    Sair1->setText(tr("Sair"));
}

void TF_Preview::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Report is only borrowed: it must live until this returns, and the pointer is dropped as soon as
// the window closes.
void TF_Preview::Execute(TRelatorio& Report) {
    m_relatorio = &Report;
    m_falha = nullptr;
    // The page setup has to be on the preview printer before the window shows, because the viewer
    // lays out its pages from it.
    Report.Configurar(*m_impressoraPreview);
    exec();
    m_relatorio = nullptr;
    // exchange empties m_falha before raising, so the member does not hold on to the exception.
    if (m_falha)
        std::rethrow_exception(std::exchange(m_falha, nullptr));
}

void TF_Preview::showEvent(QShowEvent* event) {
    // Reset before the focus is set below, since the FocusIn event starts the report only while
    // this is false.
    Executed = false;
    // No page has number 0, so the next page shown is sure to be written into the box.
    m_paginaMostrada = 0;
    AdrockComboBox1->setCurrentIndex(LarguraPagina);
    aplicarZoom(LarguraPagina);
    QDialog::showEvent(event);
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // Where the window gets no focus of its own (no window manager), the
    // report is produced all the same once the window is up.
    QTimer::singleShot(0, this, [this] {
        if (!Executed && isVisible())
            produzir();
    });
}

void TF_Preview::produzir() {
    if (!m_relatorio)
        return;
    // Must be set before updatePreview, because desenhar draws nothing while it is false. It also
    // keeps the focus event and the timer from producing the report twice.
    Executed = true;
    ppViewer1->updatePreview();
    if (m_falha) {
        // Closing waits for the event loop, because this may be running inside the window's own
        // show or focus event.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    irParaPagina(1);
}

// Runs each time the viewer asks for its pages. After a failure it draws nothing more, so the
// first exception is the one reported.
void TF_Preview::desenhar(QPrinter* printer) {
    // The viewer renders once by itself when it first shows: the report is
    // produced only when the page box first takes the focus.
    if (!Executed || !m_relatorio || m_falha)
        return;
    try {
        m_relatorio->Desenhar(*printer);
    } catch (const std::exception& e) {
        // Raised again to the caller once the window closes.
        qCWarning(logDialogs, "report preview failed: %s", e.what());
        // Kept instead of thrown, because an exception must not travel through the Qt code that
        // emitted the signal.
        m_falha = std::current_exception();
    } catch (...) {
        qCWarning(logDialogs, "report preview failed");
        m_falha = std::current_exception();
    }
}

// The fit modes follow the size of the window, while the others set a fixed factor. An index
// outside the list changes nothing.
void TF_Preview::aplicarZoom(int indice) {
    switch (indice) {
    case LarguraPagina:
        ppViewer1->fitToWidth();
        break;
    case PaginaInteira:
        ppViewer1->fitInView();
        break;
    case TamanhoNormal:
    case Z100:
        ppViewer1->setZoomFactor(1.0);
        break;
    case Z10:
        ppViewer1->setZoomFactor(0.10);
        break;
    case Z25:
        ppViewer1->setZoomFactor(0.25);
        break;
    case Z50:
        ppViewer1->setZoomFactor(0.50);
        break;
    case Z75:
        ppViewer1->setZoomFactor(0.75);
        break;
    case Z150:
        ppViewer1->setZoomFactor(1.50);
        break;
    default:
        break;
    }
}

// A page outside 1 to pageCount leaves the viewer where it is: with 3 pages, asking for 4 or 0
// does not move it. The status text is refreshed in either case.
void TF_Preview::irParaPagina(int pagina) {
    if (pagina >= 1 && pagina <= ppViewer1->pageCount())
        ppViewer1->setCurrentPage(pagina);
    paginaMudou();
}

void TF_Preview::IrParaPaginaDoCampo() {
    irParaPagina(int(NumEdit1->Value()));
}

void TF_Preview::paginaMudou() {
    const int atual = ppViewer1->currentPage();
    const int total = ppViewer1->pageCount();
    // The box is written only when the page really changes, so a previewChanged signal for the
    // same page does not overwrite a number being typed.
    if (total > 0 && atual != m_paginaMostrada) {
        m_paginaMostrada = atual;
        NumEdit1->setValue(atual);
    }
    // With no pages yet the status stays empty rather than reading as page 0 of 0.
    L_Status->setText(total > 0 ? tr("Página %1 de %2").arg(atual).arg(total) : QString());
}

// Draws the report afresh on a printer of its own, so choices made in the print dialog do not
// touch the preview's setup. Errors are thrown to guarded, through which both the button and the
// menu call this.
void TF_Preview::Imprimir() {
    if (!m_relatorio)
        return;
    // Without any printer Qt would quietly print to nowhere.
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw std::runtime_error(tr("Nenhuma impressora disponível.").toStdString());
    QPrinter printer(QPrinter::HighResolution);
    m_relatorio->Configurar(printer);
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // A native job needs a printer name. Output to a file has none and passes, which is also why
    // the log line below falls back to the file name.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
        throw std::runtime_error(tr("Nenhuma impressora disponível.").toStdString());
    m_relatorio->Desenhar(printer);
    qCInfo(logDialogs, "report printed on %s", qUtf8Printable(printer.printerName().isEmpty()
                                                                 ? printer.outputFileName()
                                                                 : printer.printerName()));
}

// The graphics view is an inner child of Qt's preview widget with no accessor, so it is searched
// for and may be null; callers check.
QGraphicsView* TF_Preview::vista() const {
    return ppViewer1->findChild<QGraphicsView*>();
}

// Gives a page's place in scene coordinates, taking each top-level scene item as a page. An
// unknown page gives an empty rectangle.
QRectF TF_Preview::retanguloPagina(int pagina) const {
    QGraphicsView* v = vista();
    if (!v || !v->scene())
        return {};
    std::vector<QRectF> paginas;
    for (QGraphicsItem* item : v->scene()->items())
        if (!item->parentItem())
            paginas.push_back(item->sceneBoundingRect());
    // The scene lists items by stacking order, so sorting by top edge is what makes index 0 page
    // 1, given pages laid out one below the other.
    std::sort(paginas.begin(), paginas.end(),
              [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    if (pagina < 1 || pagina > int(paginas.size()))
        return {};
    return paginas[std::size_t(pagina - 1)];
}

// Negative steps scroll up. The scroll bar limits the value to its range, so going past either end
// is harmless.
void TF_Preview::rolar(int passos) {
    if (QGraphicsView* v = vista())
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->value() +
                                         passos * v->verticalScrollBar()->singleStep());
}

// Returns true for a key used here, which keeps it from the page box. Digits and other keys return
// false and are typed as usual.
bool TF_Preview::teclaDoCampo(int tecla, Qt::KeyboardModifiers modificadores) {
    QGraphicsView* v = vista();
    if (!v)
        return false;
    QScrollBar* vertical = v->verticalScrollBar();
    const int atual = ppViewer1->currentPage();
    const QRectF pagina = retanguloPagina(atual);
    // The visible edges are converted to scene units so they can be compared with the page
    // rectangle at any zoom.
    const qreal topoVisivel = v->mapToScene(QPoint(0, 0)).y();
    const qreal baseVisivel = v->mapToScene(QPoint(0, v->viewport()->height())).y();
    // Scroll so that scene position y sits at viewport height `emY`.
    const auto alinhar = [&](qreal y, int emY) {
        // mapFromScene gives the present viewport height of y. If that is 650 and emY is 600, the
        // bar moves on by 50 and y ends at 600.
        vertical->setValue(vertical->value() + v->mapFromScene(QPointF(0, y)).y() - emY);
    };
    const bool ctrl = modificadores.testFlag(Qt::ControlModifier);
    switch (tecla) {
    case Qt::Key_PageUp:
        // Changes page only once the top of the current one is in view, with one unit of tolerance
        // because scrolling stops at whole pixels. Otherwise it just scrolls.
        if (topoVisivel <= pagina.top() + 1 && atual > 1) {
            irParaPagina(atual - 1);
            // Lands on the bottom of the previous page so that reading upwards goes on without a
            // gap. The offset is measured after the page change, so it holds wherever that left
            // the view.
            alinhar(retanguloPagina(atual - 1).bottom(), v->viewport()->height());
        } else {
            rolar(-kPassosPagina);
        }
        return true;
    case Qt::Key_PageDown:
        // The mirror of Page Up: the next page opens at its top once the bottom of this one is
        // visible, and on the last page the key only scrolls.
        if (baseVisivel >= pagina.bottom() - 1 && atual < ppViewer1->pageCount()) {
            irParaPagina(atual + 1);
            alinhar(retanguloPagina(atual + 1).top(), 0);
        } else {
            rolar(kPassosPagina);
        }
        return true;
    case Qt::Key_Home:
        // Ctrl goes to the first page of the report; without it the key goes to the top of the
        // current page. End works the same way towards the bottom.
        if (ctrl)
            irParaPagina(1);
        else
            alinhar(pagina.top(), 0);
        return true;
    case Qt::Key_End:
        if (ctrl)
            irParaPagina(ppViewer1->pageCount());
        else
            alinhar(pagina.bottom(), v->viewport()->height());
        return true;
    case Qt::Key_Up:
        rolar(-1);
        return true;
    case Qt::Key_Down:
        rolar(1);
        return true;
    case Qt::Key_Left:
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() -
                                           v->horizontalScrollBar()->singleStep());
        return true;
    case Qt::Key_Right:
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() +
                                           v->horizontalScrollBar()->singleStep());
        return true;
    default:
        return false;
    }
}

// Returning true stops an event before the page box sees it. Cases that break go on to the base
// class, so the box still handles its own focus and typing.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NumEdit1) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Only the first focus after showing produces the report; coming back to the box later
            // does not draw it again.
            if (!Executed)
                korva::guarded(this, [this] { produzir(); });
            break;
        case QEvent::FocusOut:
            // Leaving the box by Tab or a click counts as confirming the number typed in it.
            korva::guarded(this, [this] { IrParaPaginaDoCampo(); });
            break;
        case QEvent::ShortcutOverride: {
            // The window's shortcuts win over the edit's own (Ctrl+Z is undo there).
            auto* k = static_cast<QKeyEvent*>(event);
            const QKeySequence tecla(k->keyCombination());
            for (QAction* a : actions())
                if (a->shortcut() == tecla) {
                    // An ignored override tells Qt to run the shortcut, and returning true keeps
                    // the edit from accepting the key first. Ctrl+Z therefore opens the zoom list.
                    event->ignore();
                    return true;
                }
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                korva::guarded(this, [this] { IrParaPaginaDoCampo(); });
                // Selects the number so that the next one typed replaces it.
                NumEdit1->selectAll();
                // Enter ends here and does not reach the dialog, where it could press a default
                // button.
                return true;
            }
            bool tratada = false;
            korva::guarded(this, [&] { tratada = teclaDoCampo(k->key(), k->modifiers()); });
            if (tratada)
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
