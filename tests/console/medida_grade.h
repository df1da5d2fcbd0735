#pragma once
// Whether the console's grid shows a cell's whole text, measured as the view
// draws it: the cell's delegate says what size the text needs with the
// view's font (a wrapping column at the column's width), and the cell must
// have it and lie wholly inside the view.
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QStringList>
#include <QTableView>

namespace korva::test {

// One line per cell of `colunas` whose text the view cuts.
inline QStringList textosCortados(const QTableView& v, const QList<int>& colunas) {
    QStringList cortados;
    const QAbstractItemModel* m = v.model();
    const int grade = v.showGrid() ? 1 : 0;
    for (int coluna : colunas) {
        const QString titulo = m->headerData(coluna, Qt::Horizontal).toString();
        const int largura = v.columnWidth(coluna);
        const int direita = v.columnViewportPosition(coluna) + largura;
        if (v.isColumnHidden(coluna) || direita > v.viewport()->width()) {
            cortados << QStringLiteral("column \"%1\" ends at %2 px, the grid at %3 px")
                            .arg(titulo)
                            .arg(direita)
                            .arg(v.viewport()->width());
            continue;
        }
        for (int linha = 0; linha < m->rowCount(); ++linha) {
            const QModelIndex i = m->index(linha, coluna);
            QStyleOptionViewItem opcao;
            opcao.initFrom(&v);
            opcao.widget = &v;
            opcao.font = v.font();
            opcao.fontMetrics = QFontMetrics(v.font());
            if (v.wordWrap())
                opcao.features |= QStyleOptionViewItem::WrapText;
            opcao.rect = QRect(0, 0, largura - grade, v.rowHeight(linha) - grade);
            const QSize precisa = v.itemDelegateForIndex(i)->sizeHint(opcao, i);
            if (precisa.width() > opcao.rect.width() || precisa.height() > opcao.rect.height())
                cortados << QStringLiteral("row %1, \"%2\": \"%3\" needs %4x%5 px, has %6x%7")
                                .arg(linha)
                                .arg(titulo, i.data().toString())
                                .arg(precisa.width())
                                .arg(precisa.height())
                                .arg(opcao.rect.width())
                                .arg(opcao.rect.height());
        }
    }
    return cortados;
}

} // namespace korva::test
