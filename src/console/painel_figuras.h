#pragma once
// The strip of the line's figures above the grid: boxes accepted, boxes
// recorded without their label, boxes refused (with their error codes), boxes per minute over the last ten
// minutes and the median cycle time. Its `resumo` property is the same
// figures as one line (headless operation prints it).
#include "console/figuras_linha.h"

#include <QFrame>

class QLabel;

class PainelFiguras : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString resumo READ resumo)
public:
    explicit PainelFiguras(QWidget* parent = nullptr);

    void mostrar(const FigurasLinha& figuras);
    // The figures could not be read: dashes, the reason in the tooltip.
    void indisponivel(const QString& motivo);
    void retranslate();

    // Empty while no figures are shown.
    QString resumo() const { return m_resumo; }

    QLabel* lbAceitas = nullptr;
    QLabel* lbSemEtiqueta = nullptr;
    QLabel* lbRecusadas = nullptr;
    QLabel* lbRecusasCodigo = nullptr;
    QLabel* lbCaixasMinuto = nullptr;
    QLabel* lbCicloMediano = nullptr;

private:
    QLabel* lbTituloAceitas = nullptr;
    QLabel* lbTituloSemEtiqueta = nullptr;
    QLabel* lbTituloRecusadas = nullptr;
    QLabel* lbTituloCaixasMinuto = nullptr;
    QLabel* lbTituloCicloMediano = nullptr;
    QString m_resumo;
};
