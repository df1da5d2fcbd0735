/*
 * Collects a window's texts into one flat list of pairs, so a test can check them all in a single
 * loop. The window and its descendants are visited once; each visible widget gives its tooltip and
 * actions, then whatever its type adds through a series of casts. A widget of a type not cast
 * here, such as a multi-line editor, gives only the general texts. Each place starts with the
 * object name, or the class name if that is empty.
 */
#pragma once
// Every text a window shows the operator, each with where it is: titles,
// labels, buttons, edits, lists, menus, tooltips, and the headings, cells
// and cell tooltips of its item views. Hidden widgets show nothing; the
// monitor log (a technician's trace) is left out.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QWidget>

namespace korva::test {

using TextoVisto = QPair<QString, QString>; // where, text

inline QList<TextoVisto> textosVisiveis(QWidget& janela) {
    QList<TextoVisto> textos;
    QList<QWidget*> widgets{&janela};
    widgets += janela.findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // isVisible() is also false when an ancestor is hidden, so the pages of a closed panel
        // drop out without a check of their own.
        if (!w->isVisible())
            continue;
        const QString nome = w->objectName().isEmpty()
                                 ? QString::fromLatin1(w->metaObject()->className())
                                 : w->objectName();
        // Blank texts are dropped, but the others are stored untrimmed, so stray spaces still
        // reach the caller.
        const auto ver = [&](const QString& onde, const QString& texto) {
            if (!texto.trimmed().isEmpty())
                textos.append({nome + onde, texto});
        };
        if (w->isWindow())
            ver(QStringLiteral(" (title)"), w->windowTitle());
        ver(QStringLiteral(" (tooltip)"), w->toolTip());
        for (const QAction* a : w->actions())
            ver(QStringLiteral(" (menu)"), a->text());
        if (auto* l = qobject_cast<QLabel*>(w))
            ver(QString(), l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            ver(QString(), b->text());
        if (auto* e = qobject_cast<QLineEdit*>(w))
            ver(QString(), e->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            ver(QString(), g->title());
        // Lists the entries even while the drop-down is closed.
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                ver(QStringLiteral(" (item)"), c->itemText(i));
        // Cells are read from the model, not the screen, so rows scrolled out of sight are
        // included.
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int c = 0; c < m->columnCount(); ++c)
                ver(QStringLiteral(" (heading)"), m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QModelIndex i = m->index(r, c);
                    const QString onde = QStringLiteral(" (row %1, column %2)").arg(r).arg(c);
                    ver(onde, i.data().toString());
                    ver(onde + QStringLiteral(" (tooltip)"), i.data(Qt::ToolTipRole).toString());
                }
        }
    }
    return textos;
}

} // namespace korva::test
