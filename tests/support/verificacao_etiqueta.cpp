/*
 * Checks ZPL labels by drawing them and reading their barcodes back from the picture. Printer jobs
 * are cut into labels, each paired with the data of its own barcode field; that data is first
 * looked up through the caller's `registrada`, then the label goes on to be drawn.
 * verificarEtiquetas() does the drawing: it writes the labels and a job list to a temporary
 * folder, runs node once for the whole list and examines each PNG for width, stray ink and decoded
 * text. It answers by index, with "" for a good label, while the functions built for whole print
 * runs return failures only.
 */
#include "support/verificacao_etiqueta.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace korva::test {

namespace {

constexpr int kLimiteProcessoMs = 120000; // a guard against a hang, not a measure

// The last value of a command with one number (^PW812), or 0.
int valorComando(const QString& zpl, const QString& comando) {
    // The digits must follow the command directly, and lower case counts too: ^pw812 gives 812.
    const QRegularExpression re(QStringLiteral("\\^") + comando + QStringLiteral("(\\d+)"),
                                QRegularExpression::CaseInsensitiveOption);
    int valor = 0;
    for (auto it = re.globalMatch(zpl); it.hasNext();)
        valor = it.next().captured(1).toInt();
    return valor;
}

// Runs a program to its end; "" or what went wrong.
std::string executar(const QString& programa, const QStringList& argumentos, QByteArray* saida,
                     int* codigo) {
    // `saida` and `codigo` are written only when the program exits normally; on the earlier
    // returns they keep the caller's values.
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(kLimiteProcessoMs))
        return programa.toStdString() + " did not start";
    if (!p.waitForFinished(kLimiteProcessoMs)) {
        p.kill();
        // kill() only sends the signal; this wait lets the process end before `p` is destroyed.
        p.waitForFinished();
        return programa.toStdString() + " did not finish";
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return programa.toStdString() + " crashed";
    *saida = p.readAllStandardOutput();
    *codigo = p.exitCode();
    // A non-zero exit of zbarimg can simply mean that it found no barcode, so its code goes back
    // to verificarImagem(), which words that failure itself.
    if (*codigo != 0 && programa != QLatin1String("zbarimg"))
        return programa.toStdString() + " failed: " + p.readAllStandardError().toStdString();
    return {};
}

// The first dark dot at or beyond `x0` (columns) or `y0` (rows; 0: none).
std::string tintaForaDaEtiqueta(const QImage& imagem, int x0, int y0) {
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            // For ^PW812 and ^LL400, column 811 in row 399 is still on the label, while column 812
            // or row 400 is off it. With `y0` 0 only the column decides. Gray values from 128 up
            // count as paper.
            if ((x < x0 && (y0 == 0 || y < y0)) || qGray(imagem.pixel(x, y)) >= 128)
                continue;
            return "drawn beyond the label at column " + std::to_string(x) + ", row " +
                   std::to_string(y) + " (^PW" + std::to_string(x0) + ", ^LL" + std::to_string(y0) +
                   ")";
        }
    return {};
}

// What the label's image shows: "" when its barcode reads exactly `esperado`
// and nothing lies beyond the label's width and length.
std::string verificarImagem(const QString& png, int largura, int comprimento, int larguraTela,
                            const QString& esperado) {
    QImage imagem;
    if (!imagem.load(png))
        return "the renderer wrote no image";
    // On a narrower canvas, ink beyond the label could be cut off and go unnoticed, so the width
    // is confirmed before looking for stray dots.
    if (imagem.width() != larguraTela)
        return "the renderer drew " + std::to_string(imagem.width()) + " dots wide, not " +
               std::to_string(larguraTela);
    std::string erro = tintaForaDaEtiqueta(imagem, largura, comprimento);
    if (!erro.empty())
        return erro;
    QByteArray saida;
    int codigo = 0;
    // --raw leaves out the symbology name before the data, so a line of output can be compared
    // with the expected text as it is.
    erro = executar(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png},
                    &saida, &codigo);
    if (!erro.empty())
        return erro;
    const QStringList lidos = QString::fromUtf8(saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (codigo != 0 || lidos.isEmpty())
        return "no barcode decodes (zbarimg exit " + std::to_string(codigo) + ")";
    // The whole list is compared, so a second barcode on the label fails the check even when the
    // first one reads as expected.
    if (lidos != QStringList{esperado})
        return "barcode reads \"" + lidos.join(QStringLiteral("\", \"")).toStdString() +
               "\", expected \"" + esperado.toStdString() + "\"";
    return {};
}

// The data of the label's first barcode field (^BC... ^FD<data>^FS), or a null string.
QString dadosCodigoBarras(const QString& etiqueta) {
    // ^BY sets barcode defaults and is not a field itself, hence the (?!Y). Other commands may
    // stand between the barcode command and its data, but not another ^FD, and the data ends at
    // the first ^FS: ^BY3^BCN,100^FD123^FS gives 123.
    static const QRegularExpression re(QStringLiteral("\\^B(?!Y)[A-Z0-9][^\\^]*(?:\\^(?!FD)[^\\^]*)*\\^FD(.*?)\\^FS"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(etiqueta);
    // The null string is what conferirEtiquetas() recognises, through isNull(), as a label without
    // a barcode.
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

std::vector<std::string> verificarEtiquetas(const QList<EtiquetaEsperada>& etiquetas) {
    // `falhas` and `medidas` run parallel to `etiquetas`. A message set in the first loop also
    // marks the label as not drawn, and the last loop leaves it alone.
    std::vector<std::string> falhas(etiquetas.size());
    QTemporaryDir pasta;
    QString lista;
    struct Medidas {
        int largura, comprimento, larguraTela;
    };
    std::vector<Medidas> medidas(etiquetas.size());
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
        const QByteArray& zpl = etiquetas[i].zpl;
        const QString texto = QString::fromUtf8(zpl);
        Medidas& m = medidas[i];
        m.largura = valorComando(texto, QStringLiteral("PW"));
        m.comprimento = valorComando(texto, QStringLiteral("LL"));
        // Without a width there is no edge to check against and no size for the canvas, so the
        // label is not drawn at all.
        if (m.largura <= 0) {
            falhas[i] = "the label sets no width (^PW)";
            continue;
        }
        const QString job = pasta.filePath(QStringLiteral("job%1.zpl").arg(i));
        QFile f(job);
        if (!f.open(QIODevice::WriteOnly) || f.write(zpl) != zpl.size()) {
            falhas[i] = "cannot write " + job.toStdString();
            continue;
        }
        // A canvas larger than the label on both sides shows what overflows it.
        m.larguraTela = m.largura + m.largura / 2;
        // ^PW800 with ^LL400 gives a canvas of 1200 by 600. Without ^LL the height is twice the
        // width, 1600, and tintaForaDaEtiqueta() then checks the columns only.
        const int alturaTela = m.comprimento > 0 ? m.comprimento + m.comprimento / 2 : 2 * m.largura;
        // One line per drawing: the ZPL file, the PNG to write, the canvas width and its height,
        // separated by spaces.
        lista += QStringLiteral("%1 %2 %3 %4\n")
                     .arg(job, pasta.filePath(QStringLiteral("job%1.png").arg(i)))
                     .arg(m.larguraTela)
                     .arg(alturaTela);
    }
    // Empty when there were no labels or when each of them already failed above; node is not
    // started then.
    if (lista.isEmpty())
        return falhas;
    const QString arquivoLista = pasta.filePath(QStringLiteral("jobs.txt"));
    {
        // The inner block closes the file, and so flushes it, before node reads the list.
        QFile f(arquivoLista);
        const QByteArray bytes = lista.toUtf8();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return std::vector<std::string>(etiquetas.size(), "cannot write the render list");
    }
    QByteArray saida;
    int codigo = 0;
    const std::string erro =
        executar(QStringLiteral("node"),
                 {QStringLiteral(KORVA_SOURCE_DIR "/tests/support/zpl_render/render.cjs"),
                  QStringLiteral("--list"), arquivoLista},
                 &saida, &codigo);
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
        if (!falhas[i].empty())
            continue;
        // A failure of the renderer run itself is reported for each label that was on the list, as
        // their images cannot be relied on.
        falhas[i] = !erro.empty() ? erro
                                  : verificarImagem(pasta.filePath(QStringLiteral("job%1.png").arg(i)),
                                                    medidas[i].largura, medidas[i].comprimento,
                                                    medidas[i].larguraTela, etiquetas[i].esperado);
    }
    return falhas;
}

std::string verificarEtiqueta(const QByteArray& zpl, const QString& esperado) {
    // One label in means one result out, on the early returns too, so front() has an element to
    // return.
    return verificarEtiquetas({{zpl, esperado}}).front();
}

QList<EtiquetaEsperada> etiquetasDosTrabalhos(const QList<QByteArray>& trabalhos) {
    QList<EtiquetaEsperada> etiquetas;
    // The lazy match stops at the first ^XZ, so a job with two labels gives two entries. The dot
    // has to match line breaks because a label may span several lines.
    static const QRegularExpression rotulo(QStringLiteral("\\^XA.*?\\^XZ"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (const QByteArray& trabalho : trabalhos) {
        const QString texto = QString::fromUtf8(trabalho);
        for (auto it = rotulo.globalMatch(texto); it.hasNext();) {
            const QString etiqueta = it.next().captured(0);
            etiquetas.append({etiqueta.toUtf8(), dadosCodigoBarras(etiqueta)});
        }
    }
    return etiquetas;
}

std::vector<std::string> conferirEtiquetas(const QList<QByteArray>& trabalhos,
                                           const std::function<bool(const QString&)>& registrada,
                                           QList<EtiquetaEsperada>* aDesenhar) {
    std::vector<std::string> falhas;
    for (const EtiquetaEsperada& e : etiquetasDosTrabalhos(trabalhos)) {
        if (e.esperado.isNull()) {
            falhas.push_back("a label without a barcode: " + e.zpl.left(200).toStdString());
            continue;
        }
        // An unknown barcode does not stop the label from being drawn, so one label can be
        // reported here and again by desenharEtiquetas().
        if (!registrada(e.esperado))
            falhas.push_back("label for \"" + e.esperado.toStdString() +
                             "\", which names no box and no log row");
        // zpl-renderer-js draws a one-character Code 128 that no reader decodes
        // (a fault of that renderer, seen with its own sample labels); such a
        // label is checked against the log only.
        if (e.esperado.size() > 1)
            aDesenhar->append(e);
    }
    return falhas;
}

std::vector<std::string> desenharEtiquetas(const QList<EtiquetaEsperada>& etiquetas) {
    std::vector<std::string> falhas;
    // The results come back in the order of the input, which lets each failure be prefixed with
    // the data of its own label.
    const std::vector<std::string> desenho = verificarEtiquetas(etiquetas);
    for (qsizetype i = 0; i < etiquetas.size(); ++i)
        if (!desenho[i].empty())
            falhas.push_back("label for \"" + etiquetas[i].esperado.toStdString() + "\": " + desenho[i]);
    return falhas;
}

std::vector<std::string> verificarEtiquetasImpressas(
    const QList<QByteArray>& trabalhos, const std::function<bool(const QString&)>& registrada) {
    QList<EtiquetaEsperada> aDesenhar;
    // Failures against the log come first in the result, followed by those of the drawing.
    std::vector<std::string> falhas = conferirEtiquetas(trabalhos, registrada, &aDesenhar);
    for (std::string& f : desenharEtiquetas(aDesenhar))
        falhas.push_back(std::move(f));
    return falhas;
}

} // namespace korva::test
