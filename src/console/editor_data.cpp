/*
 * Gives a date edit an empty state by reserving its minimum date for it: clearing sets that date,
 * and the readers compare with it.
 */
#include "console/editor_data.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The "no date" value, shown as blank.
const QDate kSemData(1900, 1, 1);
} // namespace

EditorData::EditorData(QWidget* parent) : QDateEdit(parent) {
    setMinimumDate(kSemData);
    // Qt shows this text in place of the minimum date. It is a blank because an empty string would
    // turn the feature off.
    setSpecialValueText(QStringLiteral(" "));
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setDate(kSemData);
}

bool EditorData::vazio() const { return date() == kSemData; }

QDate EditorData::dataSelecionada() const { return vazio() ? QDate() : date(); }

void EditorData::clear() { setDate(kSemData); }

void EditorData::keyPressEvent(QKeyEvent* event) {
    const bool apagar = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    // With only part of the text selected, the key edits the date as usual.
    if (apagar && lineEdit()->selectedText() == lineEdit()->text()) {
        clear();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
