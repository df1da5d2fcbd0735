/*
 * Lays out captioned values in a strip and fills them from figures that the caller has already
 * read; nothing here touches the database. The constructor ends in the state without figures.
 * After that mostrar() and indisponivel() each overwrite what the other left, the tooltip and
 * m_resumo included, so they may follow one another in any order. retranslate() changes only the
 * captions, and the values keep their formatting until the next mostrar().
 */
#include "console/painel_figuras.h"

#include "module/language_dispatcher.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>

namespace {

QLabel* rotulo(QWidget* pai, const QString& nome, int pixels, bool negrito) {
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

// Stands for a value that is not known, as distinct from a real 0.
const QString kTraco = QStringLiteral("—");

} // namespace

PainelFiguras::PainelFiguras(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnFiguras"));
    setFrameShape(QFrame::StyledPanel);
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(10, 3, 10, 3);
    grade->setHorizontalSpacing(28);
    grade->setVerticalSpacing(0);

    lbTituloAceitas = rotulo(this, QStringLiteral("lbTituloAceitas"), 12, false);
    lbTituloSemEtiqueta = rotulo(this, QStringLiteral("lbTituloSemEtiqueta"), 12, false);
    lbTituloRecusadas = rotulo(this, QStringLiteral("lbTituloRecusadas"), 12, false);
    lbTituloCaixasMinuto = rotulo(this, QStringLiteral("lbTituloCaixasMinuto"), 12, false);
    lbTituloCicloMediano = rotulo(this, QStringLiteral("lbTituloCicloMediano"), 12, false);
    lbAceitas = rotulo(this, QStringLiteral("lbAceitas"), 20, true);
    lbSemEtiqueta = rotulo(this, QStringLiteral("lbSemEtiqueta"), 20, true);
    lbRecusadas = rotulo(this, QStringLiteral("lbRecusadas"), 20, true);
    lbRecusasCodigo = rotulo(this, QStringLiteral("lbRecusasCodigo"), 12, false);
    lbCaixasMinuto = rotulo(this, QStringLiteral("lbCaixasMinuto"), 20, true);
    lbCicloMediano = rotulo(this, QStringLiteral("lbCicloMediano"), 20, true);
    lbAceitas->setStyleSheet(QStringLiteral("color: #006400;"));
    lbSemEtiqueta->setStyleSheet(QStringLiteral("color: #a05000;"));
    lbRecusadas->setStyleSheet(QStringLiteral("color: #b00000;"));

    // Caption over value; the refused boxes' codes beside their count.
    grade->addWidget(lbTituloAceitas, 0, 0);
    grade->addWidget(lbAceitas, 1, 0);
    // Recorded boxes whose label has not printed: the line diverted them.
    grade->addWidget(lbTituloSemEtiqueta, 0, 1);
    grade->addWidget(lbSemEtiqueta, 1, 1);
    // The caption spans columns 2 and 3, over both the count and the codes beside it.
    grade->addWidget(lbTituloRecusadas, 0, 2, 1, 2);
    grade->addWidget(lbRecusadas, 1, 2);
    grade->addWidget(lbRecusasCodigo, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
    grade->addWidget(lbTituloCaixasMinuto, 0, 4);
    grade->addWidget(lbCaixasMinuto, 1, 4);
    grade->addWidget(lbTituloCicloMediano, 0, 5);
    grade->addWidget(lbCicloMediano, 1, 5);
    // The empty column 6 takes the spare width and keeps the figures together at the left.
    grade->setColumnStretch(6, 1);

    // Both calls write to the labels, so they come after all of them exist. The empty reason
    // leaves the dashes without a tooltip.
    retranslate();
    indisponivel(QString());
}

void PainelFiguras::retranslate() {
    lbTituloAceitas->setText(tr("Caixas aceitas"));
    lbTituloSemEtiqueta->setText(tr("Caixas sem etiqueta"));
    lbTituloRecusadas->setText(tr("Caixas recusadas"));
    lbTituloCaixasMinuto->setText(tr("Caixas/min (últimos 10 min)"));
    lbTituloCicloMediano->setText(tr("Ciclo mediano (recebida → resposta)"));
}

// Numbers are formatted in the display locale, not the system's.
void PainelFiguras::mostrar(const FigurasLinha& f) {
    const QLocale local = korva::TLangDispatcher::localeExibicao();
    lbAceitas->setText(local.toString(f.aceitas));
    lbSemEtiqueta->setText(local.toString(f.semEtiqueta));
    lbRecusadas->setText(local.toString(f.recusadas()));
    // One entry per refusal code, set apart by three spaces: code A with 3 boxes and B with 1 give
    // "A: 3   B: 1". Without refusals the label is empty.
    QStringList codigos;
    for (const FigurasLinha::Recusa& r : f.recusas)
        codigos << QStringLiteral("%1: %2").arg(r.codigo, local.toString(r.caixas));
    lbRecusasCodigo->setText(codigos.join(QStringLiteral("   ")));
    lbCaixasMinuto->setText(local.toString(f.caixasPorMinuto(), 'f', 1));
    // The median is optional and may be missing while the other figures are there; it then shows
    // the dash. Dividing by 1000.0 keeps the fraction: 1850 ms becomes 1.85 s, with the locale's
    // decimal sign.
    lbCicloMediano->setText(f.cicloMedianoMs ? tr("%1 s").arg(local.toString(*f.cicloMedianoMs / 1000.0, 'f', 2))
                                             : kTraco);
    // Removes the reason that an earlier indisponivel() may have left.
    setToolTip(QString());
    m_resumo = f.resumo();
}

// The codes are cleared rather than dashed, as they only accompany the count. Clearing m_resumo
// keeps the resumo property from reporting figures that are no longer shown.
void PainelFiguras::indisponivel(const QString& motivo) {
    for (QLabel* l : {lbAceitas, lbSemEtiqueta, lbRecusadas, lbCaixasMinuto, lbCicloMediano})
        l->setText(kTraco);
    lbRecusasCodigo->clear();
    setToolTip(motivo);
    m_resumo.clear();
}
