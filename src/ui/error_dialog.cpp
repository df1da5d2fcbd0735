/*
 * Turns an exception into a modal window with the server's wording, or into the accounting list
 * when the text carries the posting mark. Translate() chooses the path: it keeps the raw text,
 * asks the database for the message, fills the memo and blocks in exec() until the button or the
 * menu closes the window. The raw text stays in `sMensagemTecnica`, from where the context menu
 * copies it. The window is drawn by hand at a fixed size, and its captions are set in
 * retranslate(), which runs again on a language change.
 */
#include "ui/error_dialog.h"

#include "db/db.h"
#include "module/exception_router.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

using korva::db::Query;

namespace {

const QColor kNavy(0, 0, 128);
// The positions below are absolute and fit this size, so changing it means moving the widgets and
// the painted parts too.
constexpr int kLargura = 479;
constexpr int kAltura = 208;

// Background of the window: a navy band on the left with the system's name,
// the window's caption above the text area and a thin frame, since the window
// has no border of its own.
QPixmap desenharFundo(const QString& titulo) {
    QPixmap fundo(kLargura, kAltura);
    fundo.fill(Qt::white);
    QPainter p(&fundo);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF faixa(0, 0, 145, kAltura);
    QLinearGradient gradiente(faixa.topLeft(), faixa.bottomRight());
    gradiente.setColorAt(0.0, QColor(0x10, 0x1e, 0x5a));
    gradiente.setColorAt(1.0, QColor(0x2f, 0x55, 0xa4));
    p.fillRect(faixa, gradiente);

    // Large translucent exclamation mark as a watermark of the band.
    p.setPen(Qt::NoPen);
    // Low alpha values let the gradient show through both the disc and the mark.
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(QPointF(72, 86), 52, 52);
    QFont marca(QApplication::font());
    marca.setPixelSize(78);
    marca.setBold(true);
    p.setFont(marca);
    p.setPen(QColor(255, 255, 255, 110));
    p.drawText(QRectF(20, 34, 104, 104), Qt::AlignCenter, QStringLiteral("!"));

    QFont nome(QApplication::font());
    nome.setPixelSize(20);
    nome.setBold(true);
    p.setFont(nome);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 150, 145, 26), Qt::AlignCenter, QStringLiteral("Korva"));
    QFont sub(QApplication::font());
    sub.setPixelSize(10);
    p.setFont(sub);
    p.setPen(QColor(220, 228, 245));
    p.drawText(QRectF(0, 175, 145, 16), Qt::AlignCenter, QStringLiteral("Sistemas Corporativos"));

    QFont fonteTitulo(QApplication::font());
    fonteTitulo.setPixelSize(20);
    fonteTitulo.setBold(true);
    p.setFont(fonteTitulo);
    p.setPen(kNavy);
    // Starts at 226, clear of the warning icon, which covers 164 to 217.
    p.drawText(QRectF(226, 18, 238, 40), Qt::AlignLeft | Qt::AlignVCenter, titulo);
    p.setPen(QPen(QColor(0x9f, 0xb0, 0xd0), 1));
    // With antialiasing on, a one-pixel line centred at 66.5 fills a single pixel row; at 66 it
    // would blur over two. It spans 159 to 464, the same width as the memo below it.
    p.drawLine(QPointF(159, 66.5), QPointF(464, 66.5));

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the given width and height, hence the minus
    // one: the right edge falls on column 478, the last of 479.
    p.drawRect(0, 0, kLargura - 1, kAltura - 1);
    return fundo;
}

// Lines ended by CR LF, whatever line breaks the text came with.
QString linhasCrLf(const QStringList& linhas) {
    QString texto;
    for (const QString& linha : linhas) {
        QString l = linha;
        // The pairs go first, or the CR and the LF of one break would each become a break.
        // "a\r\nb\rc" turns into "a\nb\nc" and then into "a\r\nb\r\nc".
        l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        l.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        l.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        texto += l + QStringLiteral("\r\n");
    }
    return texto;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(kLargura, kAltura);
    setModal(true);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    // Created first so that it lies beneath its siblings: the painted background covers the whole
    // window, and the later widgets stack above it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kLargura, kAltura);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, kNavy);
    memo.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memo);
    // Replaces the text edit's own menu with `PopupMenu1`.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { korva::guarded(this, [&] { mostrarPopupMenu1(pos); }); });

    SpeedButton1 = new QPushButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setDefault(true);
    // The button takes no focus, yet as the default button it still answers Enter.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet(QStringLiteral(
        "QPushButton { color: #000080; font-weight: bold; background: white;"
        " border: 1px solid #9fb0d0; border-radius: 2px; }"
        "QPushButton:hover { background: #e8eef8; border-color: #000080; }"
        "QPushButton:pressed { background: #d0dbf0; }"));
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { korva::guarded(this, [&] { SpeedButton1Click(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The actions start without text; retranslate() gives it to them.
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this] { korva::guarded(this, [&] { Copiarinformaestcnicas1Click(); }); });
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Enter));
    connect(Fechar1, &QAction::triggered, this,
            [this] { korva::guarded(this, [&] { SpeedButton1Click(); }); });
    // A shortcut of an item in a free-standing context menu is never seen by
    // Qt's shortcut map, so the menu's Enter is handled here.
    PopupMenu1->installEventFilter(this);

    // Comes last because it sets texts on widgets and actions that must already exist.
    retranslate();
}

TF_Erro::~TF_Erro() = default;

// An empty runner is accepted: tratarFalhaContabil() then records and resets without listing
// anything.
void TF_Erro::setListaInconsistencias(ListaInconsistencias runner) {
    m_listaInconsistencias = std::move(runner);
}

void TF_Erro::retranslate() {
    setWindowTitle(tr("Mensagem"));
    // The caption is painted into the picture, so a new language needs a new picture, and the
    // window title must be set before it is drawn.
    Image1->setPixmap(desenharFundo(windowTitle()));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

bool TF_Erro::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PopupMenu1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QAction* destacado = PopupMenu1->activeAction();
        // Enter chooses the highlighted item; with nothing highlighted it is
        // the shortcut of "Fechar".
        if (enter && (destacado == nullptr || destacado == Fechar1)) {
            // The menu is closed by hand because the event is consumed here and never reaches it.
            // With the copy item highlighted the key passes on, and the menu itself triggers that
            // item.
            PopupMenu1->close();
            Fechar1->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Erro::mostrarPopupMenu1(const QPoint& pos) {
    // A scroll area reports the position in viewport coordinates, so the viewport does the
    // mapping. popup() returns at once, and the choice arrives through the actions' signals.
    PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos));
}

// Ends the exec() in which Translate() is waiting; the button and the menu's "Fechar" both come
// here.
void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

// Copies both texts under their headings, the shown one and the raw one, with an empty line
// between them.
void TF_Erro::Copiarinformaestcnicas1Click() {
    const QStringList linhas{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(),
                             QString(), QStringLiteral("****** Mensagem Técnica ******"),
                             sMensagemTecnica};
    QGuiApplication::clipboard()->setText(linhasCrLf(linhas));
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E) {
    const QString texto = QString::fromUtf8(E.what());
    // The mark may stand anywhere in the text. On this path the window is not shown, and
    // `sMensagemTecnica` keeps the text of the earlier error.
    if (texto.contains(QStringLiteral("CTB_ONLINE"))) {
        tratarFalhaContabil();
        return;
    }
    // Stored before the query, so the raw text is kept even if asking for the wording throws.
    sMensagemTecnica = texto;

    QString mensagem;
    {
        // The inner block destroys the query before exec(), so it is not held while the operator
        // reads the message.
        Query q;
        q.sql().add(QStringLiteral("select korva.pkg_erro_mensagem_erro(:1) mensagem"));
        q.setText(QStringLiteral("1"), texto);
        q.open();
        mensagem = q.field(QStringLiteral("mensagem")).asString();
    }
    Memo1->setPlainText(mensagem);
    exec();
}

// A failed online posting: have the server record what went wrong, list it,
// and reset it whatever happened with the list, so the next failure lists its
// own inconsistencies only.
void TF_Erro::tratarFalhaContabil() {
    {
        // An error while recording leaves from here, before the list and the reset are reached.
        Query grava;
        grava.sql().add(
            QStringLiteral("DO $$BEGIN") +
            QStringLiteral("  PERFORM korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia();") +
            QStringLiteral("END$$"));
        grava.execSql();
    }
    // Shared by both ways out below. The block calls the server's reset and then empties the
    // table.
    const auto zera = [] {
        Query q;
        q.sql().add(
            QStringLiteral("DO $$BEGIN") +
            QStringLiteral("  PERFORM korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia();") +
            QStringLiteral("  DELETE FROM korva_fis.inconsistencia_contabilizacao;") +
            QStringLiteral("END$$"));
        q.execSql();
    };
    try {
        if (m_listaInconsistencias)
            m_listaInconsistencias();
    } catch (...) {
        // The reset runs before the list's own error goes on to the caller.
        zera();
        throw;
    }
    zera();
}
