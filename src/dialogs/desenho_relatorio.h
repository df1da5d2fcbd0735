#pragma once
// Small drawing helpers shared by the printed reports: their font and the
// breaking of a long text into the lines of a column.
#include <QFont>
#include <QString>
#include <vector>

namespace korva::dialogs {

// The reports' font at `tamanho` pixels of the page's own units.
QFont fonteRelatorio(qreal tamanho, bool negrito = false);

// `texto` broken into lines no wider than `largura` in font `f` (line breaks
// of the text kept, an empty paragraph giving an empty line).
std::vector<QString> quebrarLinhas(const QString& texto, const QFont& f, qreal largura);

} // namespace korva::dialogs
