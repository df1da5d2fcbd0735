/*
 * Sets up a dialog whose toolbar ends in an exit button and turns a plain Enter into a navigation
 * key. The constructor installs the form as an event filter on the whole application, so
 * eventFilter first narrows the keys to those of this form's focused control, and tratarEnter then
 * chooses between grid, text box and next control. The toolbar button and the Esc action both end
 * in B_SairClick. Derived forms add buttons through adicionarBotao and set their texts in
 * retranslate, which runs again on a language change.
 */
#include "dialogs/single_form5.h"

#include "module/exception_router.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// A door with an arrow leaving it: the ERP's exit button.
QIcon iconeSair() {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1c, 0x2f, 0x6b), 3));
    p.setBrush(QColor(0xdb, 0xe4, 0xf5));
    p.drawRect(QRectF(8, 6, 22, 36));
    p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(20, 24), QPointF(42, 24));
    QPainterPath seta;
    seta.moveTo(34, 16);
    seta.lineTo(42, 24);
    seta.lineTo(34, 32);
    // Without this the arrowhead would be filled with the door's brush, since drawPath closes an
    // open path when it fills it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(seta);
    return QIcon(pm);
}

// Enter on the numeric keypad carries KeypadModifier, so that bit is masked out first. With Shift,
// Ctrl or Alt held, the key does not count and goes on to the control.
bool ehEnter(const QKeyEvent* key) {
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           mods == Qt::NoModifier;
}

// Climbs from the widget itself through its parents, because the focus may sit on a cell editor
// inside a grid and not on the grid. Gives null when nothing on the way up has the type.
template <class T>
T* acimaOuProprio(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}

// Next visible column of the current row, wrapping from the last to the first.
void proximaColuna(QAbstractItemView* grade) {
    const QAbstractItemModel* modelo = grade->model();
    if (!modelo || modelo->rowCount() == 0 || modelo->columnCount() == 0)
        return;
    const auto* tabela = qobject_cast<QTableView*>(grade);
    QModelIndex atual = grade->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    // Without a current cell the walk starts at row 0, column -1, so its first step lands on
    // column 0.
    int coluna = atual.isValid() ? atual.column() : -1;
    const int colunas = modelo->columnCount(atual.parent());
    // Makes one full turn at the most. With 4 columns, column 2 hidden and column 1 current, it
    // skips 2 and stops at 3; from 3 it wraps to 0. When the other columns are all hidden it ends
    // where it began.
    for (int passo = 0; passo < colunas; ++passo) {
        coluna = (coluna + 1) % colunas;
        if (!tabela || !tabela->isColumnHidden(coluna))
            break;
    }
    grade->setCurrentIndex(modelo->index(linha, coluna, atual.parent()));
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Kept as the anchor before which adicionarBotao inserts, so the exit button stays last.
    m_separadorSair = ToolBar1->addSeparator();
    B_Sair = new QToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setIcon(iconeSair());
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Sair->setAutoRaise(true);
    B_Sair->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(B_Sair);
    connect(B_Sair, &QToolButton::clicked, this,
            [this] { korva::guarded(this, [&] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QString());
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1); // the window, not only the menu, answers Esc
    connect(Sair1, &QAction::triggered, this,
            [this] { korva::guarded(this, [&] { B_SairClick(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    // The window sees every key before its controls do.
    qApp->installEventFilter(this);
    // A virtual call made here would not reach a derived class, so a form that overrides
    // retranslate has to set its own first texts.
    TF_Single_Form5::retranslate();

    // Let the caller's window repaint before this one runs its queries.
    QCoreApplication::processEvents();
}

// Stops key events from reaching the form while it is being torn down.
TF_Single_Form5::~TF_Single_Form5() { qApp->removeEventFilter(this); }

QToolButton* TF_Single_Form5::adicionarBotao(const QString& nome, const QIcon& icone) {
    auto* botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setIcon(icone);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setAutoRaise(true);
    botao->setFocusPolicy(Qt::NoFocus);
    ToolBar1->insertWidget(m_separadorSair, botao);
    return botao;
}

void TF_Single_Form5::retranslate() {
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}

void TF_Single_Form5::changeEvent(QEvent* event) {
    // Dispatched virtually, so a derived form's override runs here.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    TF_Global_Form5::changeEvent(event);
}

void TF_Single_Form5::B_SairClick() { close(); }

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid only for key events.
    if (event->type() != QEvent::KeyPress || !ehEnter(static_cast<QKeyEvent*>(event)))
        return TF_Global_Form5::eventFilter(watched, event);
    auto* alvo = qobject_cast<QWidget*>(watched);
    // Only the first delivery (to the focused control, or to the window when
    // nothing has focus) counts; the same event climbing to the parents is
    // not a second Enter.
    QWidget* foco = QApplication::focusWidget();
    const bool primeiraEntrega = foco ? alvo == foco : alvo == this;
    // Keys of other windows and objects that are not widgets pass through here too and are handed
    // on. An open popup, such as a combo box list, keeps Enter for itself.
    if (!alvo || !primeiraEntrega || alvo->window() != this || QApplication::activePopupWidget())
        return TF_Global_Form5::eventFilter(watched, event);
    return tratarEnter(alvo);
}

bool TF_Single_Form5::tratarEnter(QWidget* alvo) {
    // The grid is tested first, so Enter in a text editor opened inside a cell also moves to the
    // next column. The key is consumed even when the grid is empty.
    if (auto* grade = acimaOuProprio<QAbstractItemView>(alvo)) {
        korva::guarded(this, [&] { proximaColuna(grade); });
        return true;
    }
    const auto* plano = acimaOuProprio<QPlainTextEdit>(alvo);
    const auto* rico = acimaOuProprio<QTextEdit>(alvo);
    if ((plano && !plano->isReadOnly()) || (rico && !rico->isReadOnly()))
        return false; // typed as a line break
    // Also reached from a read-only text box, where a line break could not be typed.
    focusNextChild();
    return true;
}
