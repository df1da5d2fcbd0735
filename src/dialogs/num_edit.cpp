/*
 * Edits a decimal number as text: the text is the only store of the value, and Value parses it
 * anew on each call. While focused, the control shows a plain fixed-decimal text without group
 * separators, and key presses pass through filtrarTecla before QLineEdit sees them. Without focus,
 * paintEvent draws a formatted copy instead and leaves the text alone. The range is checked when
 * focus leaves, and a value outside it brings the focus back.
 */
#include "dialogs/num_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// The edit's own margins around its text (those of a plain line edit).
constexpr int kMargemHorizontal = 2;
constexpr int kMargemVertical = 1;

bool digito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Text is centred vertically in each case; right alignment is also the result for a value outside
// the enumeration.
Qt::Alignment alinhamentoQt(TNumEdit::TAlignment a) {
    switch (a) {
    case TNumEdit::TAlignment::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::TAlignment::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(alinhamentoQt(m_alignment));
    setText(textoFixo(0));
}

// Read from the default locale on each call, as textoFixo does, so the separator being parsed
// matches the one being written.
QChar TNumEdit::SeparadorDecimal() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.front();
}

void TNumEdit::setAlignment(TAlignment a) {
    m_alignment = a;
    QLineEdit::setAlignment(alinhamentoQt(a));
    update();
}

void TNumEdit::setDecimals(quint8 d) {
    // The value is read before the precision changes and then written back, so reducing the
    // decimals rounds it for good: 12.34 with one decimal becomes 12.3.
    const double v = Value();
    m_decimals = d;
    setValue(v);
}

void TNumEdit::setShowSeparator(bool s) {
    m_showSeparator = s;
    update();
}

// Keeps the digits and the first decimal separator and skips everything else, so pasted text with
// group separators still parses: with a decimal comma, "-1.234,5" is collected as "01234.5" and
// returned as -1234.5. The leading "0" makes an empty text or a lone "-" read as zero.
double TNumEdit::Value() const {
    const QString t = text();
    if (t == objectName())
        return 0; // the control's name stands in its text only in a designer
    const QChar separador = SeparadorDecimal();
    QString mantido = QStringLiteral("0");
    bool temSeparador = false;
    for (const QChar c : t) {
        if (digito(c)) {
            mantido += c;
        } else if (c == separador && !temSeparador) {
            mantido += QLatin1Char('.');
            temSeparador = true;
        }
    }
    double v = mantido.toDouble();
    if (t.startsWith(QLatin1Char('-')) && mantido != QLatin1String("0"))
        v = -v;
    // Turns a negative zero into a plain one.
    return v == 0 ? 0.0 : v;
}

void TNumEdit::setValue(double v) {
    setText(textoFixo(v));
    if (hasFocus())
        selectAll();
    update();
}

// Group separators are left out because the key filter counts characters to find the decimals and
// the caret position.
QString TNumEdit::textoFixo(double v) const {
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    QString t = local.toString(v == 0 ? 0.0 : v, 'f', m_decimals);
    // The sign the key filter toggles is the plain "-".
    if (v < 0 && !t.startsWith(QLatin1Char('-')))
        t = QLatin1Char('-') + t.mid(1);
    return t;
}

QString TNumEdit::TextoExibido() const {
    if (!m_showSeparator)
        return textoFixo(Value());
    QLocale local;
    local.setNumberOptions(QLocale::DefaultNumberOptions);
    return local.toString(Value(), 'f', m_decimals);
}

// Both limits at zero mean no range. Otherwise the limits themselves are allowed: with 0 to 100,
// 100 passes and 100.01 does not.
bool TNumEdit::foraDaFaixa() const {
    if (m_min == 0 && m_max == 0)
        return false;
    const double v = Value();
    return v < m_min || v > m_max;
}

void TNumEdit::recusar() {
    QApplication::beep();
    emit teclaRecusada();
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (!filtrarTecla(event))
        QLineEdit::keyPressEvent(event);
}

// Returns true when the key has been dealt with here, whether applied or refused, and false when
// QLineEdit should handle it.
bool TNumEdit::filtrarTecla(QKeyEvent* event) {
    const bool areaTransferencia = event->matches(QKeySequence::Copy) ||
                                   event->matches(QKeySequence::Paste) ||
                                   event->matches(QKeySequence::Cut);
    const bool retrocesso = event->key() == Qt::Key_Backspace;
    // Keys that type nothing (arrows, Delete, Home ...) are not filtered.
    if (!areaTransferencia && !retrocesso && event->text().isEmpty())
        return false;

    const QChar separador = SeparadorDecimal();
    // Comma and point both count as the locale's separator, so either key works.
    QChar c = event->text().isEmpty() ? QChar() : event->text().front();
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        c = separador;
    const bool sinal = !areaTransferencia && c == QLatin1Char('-');
    const bool ehSeparador = !areaTransferencia && c == separador;
    const bool permitido = areaTransferencia || retrocesso || sinal || ehSeparador ||
                           (!areaTransferencia && digito(c));
    if (!permitido) {
        recusar();
        return true;
    }
    const bool negativo = text().startsWith(QLatin1Char('-'));
    // Nothing may be placed before the minus sign, or it would no longer be the first character
    // and Value would ignore it.
    if (!sinal && negativo && cursorPosition() == 0 && !hasSelectedText()) {
        recusar();
        return true;
    }
    if (ehSeparador && m_decimals == 0) {
        recusar();
        return true;
    }
    // Clipboard keys go to QLineEdit unfiltered; Value skips whatever is not part of a number.
    if (areaTransferencia)
        return false;

    if (sinal) {
        // With the whole text selected, the minus starts a new number instead of changing the sign
        // of the old one.
        if (hasSelectedText() && selectedText() == text()) {
            insert(QStringLiteral("-"));
            return true;
        }
        if (Value() == 0)
            return true; // zero stays unsigned
        const int pos = cursorPosition();
        // The minus toggles the sign wherever the caret is, and the caret moves by one to stay
        // beside the same digit: "12" with the caret at 1 becomes "-12" with the caret at 2.
        if (negativo) {
            setText(text().mid(1));
            setCursorPosition(std::max(0, pos - 1));
        } else {
            setText(QLatin1Char('-') + text());
            setCursorPosition(pos + 1);
        }
        return true;
    }

    if (ehSeparador) {
        // There is only one separator, so typing it again just moves the caret behind it.
        if (const int i = int(text().indexOf(separador)); i >= 0) {
            setCursorPosition(i + 1);
            return true;
        }
        if (hasSelectedText())
            del();
        const int pos = cursorPosition();
        QString t = text();
        // The digits behind the caret become the decimals, cut to the allowed number: with two
        // decimals, "12345" and the caret at 2 gives "1234", then "12,34".
        if (t.size() - pos > m_decimals)
            t = t.left(pos) + t.mid(pos, m_decimals);
        setText(t);
        setCursorPosition(pos);
        insert(QString(separador));
        return true;
    }

    // Digits behind a full decimal part overwrite; at the end they are refused.
    const int i = int(text().indexOf(separador));
    if (!retrocesso && i >= 0 && !hasSelectedText() && cursorPosition() > i &&
        text().size() - i - 1 >= m_decimals) {
        if (cursorPosition() >= text().size()) {
            recusar();
            return true;
        }
        // The last decimal is dropped and the new digit inserted at the caret, so the length stays
        // the same: "12,34" with the caret at 3 and a typed 9 gives "12,93". setText moves the
        // caret to the end, so it is put back first.
        const int pos = cursorPosition();
        QString t = text();
        t.chop(1);
        setText(t);
        setCursorPosition(pos);
        insert(QString(c));
        return true;
    }
    return false;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_focoPeloClique = event->reason() == Qt::MouseFocusReason;
    // Rewrites the text in its fixed form, so "7" with two decimals becomes "7,00", and selects it
    // so that the first digit typed replaces it.
    setText(textoFixo(Value()));
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_focoPeloClique = false;
    update();
    // Another window or a popup taking the focus is not leaving the control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // The value is never clamped; an out-of-range one stays in the text for the user to correct.
    if (!foraDaFaixa())
        return;
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        QApplication::beep();
    // The focus comes back once the move that took it away is over.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && isEnabled()) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
    });
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // The click that brought the focus selects the whole text (the focus
    // arrives just before the click itself would place the caret).
    const bool entrouPeloClique = std::exchange(m_focoPeloClique, false) || !hasFocus();
    QLineEdit::mousePressEvent(event);
    // Selecting must follow the base call, which places the caret and would clear the selection.
    // The flag is used up by this click, so the next one places the caret normally.
    if (entrouPeloClique)
        selectAll();
}

// Without focus, the frame is drawn by the style and the text by hand, because what is shown can
// contain group separators that the stored text does not have.
void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame painel;
    initStyleOption(&painel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &painel, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &painel, this);
    r = r.marginsRemoved(textMargins());
    r.adjust(kMargemHorizontal, kMargemVertical, -kMargemHorizontal, -kMargemVertical);
    if (m_alignment == TAlignment::taRightJustify)
        r.adjust(0, 0, -1, 0);
    p.setFont(font());
    p.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::Text) : QColor(Qt::gray));
    p.drawText(r, int(alinhamentoQt(m_alignment)), TextoExibido());
}
