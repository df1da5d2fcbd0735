/*
 * Supplies the reports' font and splits text into column lines with Qt's own text layout. Measure
 * and draw with the same font, or the lines may not fit.
 */
#include "dialogs/desenho_relatorio.h"

#include <QTextLayout>
#include <QTextOption>

namespace korva::dialogs {

QFont fonteRelatorio(qreal tamanho, bool negrito) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixel sizes are whole numbers, so 10.7 becomes 10.
    f.setPixelSize(int(tamanho));
    f.setBold(negrito);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

std::vector<QString> quebrarLinhas(const QString& texto, const QFont& f, qreal largura) {
    std::vector<QString> linhas;
    QString normal = texto;
    // Otherwise each paragraph of a CRLF text would keep a trailing carriage return.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& paragrafo : normal.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragrafo, f);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width decides how many characters the line takes, so it must be set before
            // textLength is read.
            l.setLineWidth(largura);
            linhas.push_back(paragrafo.mid(l.textStart(), l.textLength()).trimmed());
        }
        layout.endLayout();
        if (paragrafo.isEmpty())
            linhas.push_back(QString());
    }
    return linhas;
}

} // namespace korva::dialogs
