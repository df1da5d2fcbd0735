/*
 * Prints text line by line on the current printer, starting a new page when the next line would
 * not fit. Failures before painting starts return Abrir, later ones Escrever.
 */
#include "ui/texto_impressora_atual.h"

#include "labels/impressora_atual.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace korva::ui {

using labels::FalhaSaida;
using labels::impressoraAtual;

labels::ResultadoSaida imprimirTextoNaImpressora(const QString& texto) {
    const QString nome = impressoraAtual();
    if (nome.isEmpty())
        return {FalhaSaida::Abrir, QStringLiteral("nenhuma impressora atual")};
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nome);
    if (!impressora.isValid() || impressora.printerName() != nome)
        return {FalhaSaida::Abrir, QStringLiteral("impressora %1 indisponível").arg(nome)};
    impressora.setDocName(QStringLiteral("Etiqueta"));
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return {FalhaSaida::Abrir, QStringLiteral("impressora %1 não abriu").arg(nome)};
    pintor.setFont(QFont(QStringLiteral("Courier New"), 10));
    const QFontMetrics metricas(pintor.font(), &impressora);
    const QRect area = impressora.pageLayout().paintRectPixels(impressora.resolution());
    // "\r\n" comes first so that a Windows line ending makes one break, not two.
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int y = metricas.ascent();
    bool ok = true;
    for (const QString& linha : linhas) {
        // y is a baseline. With ascent 80, descent 20, spacing 100 and height 250, baselines 80
        // and 180 fit; 280 needs 300, so it moves to a new page.
        if (y + metricas.descent() > area.height()) {
            // newPage stands first so it still runs after an earlier failure.
            ok = impressora.newPage() && ok;
            y = metricas.ascent();
        }
        pintor.drawText(0, y, linha);
        y += metricas.lineSpacing();
    }
    if (!pintor.end() || !ok)
        return {FalhaSaida::Escrever, QStringLiteral("impressão interrompida")};
    return {};
}

} // namespace korva::ui
