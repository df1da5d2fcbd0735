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
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(kLimiteProcessoMs))
        return programa.toStdString() + " did not start";
    if (!p.waitForFinished(kLimiteProcessoMs)) {
        p.kill();
        p.waitForFinished();
        return programa.toStdString() + " did not finish";
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return programa.toStdString() + " crashed";
    *saida = p.readAllStandardOutput();
    *codigo = p.exitCode();
    if (*codigo != 0 && programa != QLatin1String("zbarimg"))
        return programa.toStdString() + " failed: " + p.readAllStandardError().toStdString();
    return {};
}

// The first dark dot at or beyond `x0` (columns) or `y0` (rows; 0: none).
std::string tintaForaDaEtiqueta(const QImage& imagem, int x0, int y0) {
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            if ((x < x0 && (y0 == 0 || y < y0)) || qGray(imagem.pixel(x, y)) >= 128)
                continue;
            return "drawn beyond the label at column " + std::to_string(x) + ", row " +
                   std::to_string(y) + " (^PW" + std::to_string(x0) + ", ^LL" + std::to_string(y0) +
                   ")";
        }
    return {};
}

} // namespace

std::string verificarEtiqueta(const QByteArray& zpl, const QString& esperado) {
    const QString texto = QString::fromUtf8(zpl);
    const int largura = valorComando(texto, QStringLiteral("PW"));
    const int comprimento = valorComando(texto, QStringLiteral("LL"));
    if (largura <= 0)
        return "the label sets no width (^PW)";
    QTemporaryDir pasta;
    const QString job = pasta.filePath(QStringLiteral("job.zpl"));
    const QString png = pasta.filePath(QStringLiteral("job.png"));
    {
        QFile f(job);
        if (!f.open(QIODevice::WriteOnly) || f.write(zpl) != zpl.size())
            return "cannot write " + job.toStdString();
    }
    // A canvas larger than the label on both sides shows what overflows it.
    const int larguraTela = largura + largura / 2;
    const int alturaTela = comprimento > 0 ? comprimento + comprimento / 2 : 2 * largura;
    QByteArray saida;
    int codigo = 0;
    std::string erro =
        executar(QStringLiteral("node"),
                 {QStringLiteral(KORVA_SOURCE_DIR "/tests/support/zpl_render/render.cjs"), job, png,
                  QString::number(larguraTela), QString::number(alturaTela)},
                 &saida, &codigo);
    if (!erro.empty())
        return erro;
    QImage imagem;
    if (!imagem.load(png))
        return "the renderer wrote no image";
    if (imagem.width() != larguraTela)
        return "the renderer drew " + std::to_string(imagem.width()) + " dots wide, not " +
               std::to_string(larguraTela);
    erro = tintaForaDaEtiqueta(imagem, largura, comprimento);
    if (!erro.empty())
        return erro;

    erro = executar(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png},
                    &saida, &codigo);
    if (!erro.empty())
        return erro;
    const QStringList lidos = QString::fromUtf8(saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (codigo != 0 || lidos.isEmpty())
        return "no barcode decodes (zbarimg exit " + std::to_string(codigo) + ")";
    if (lidos != QStringList{esperado})
        return "barcode reads \"" + lidos.join(QStringLiteral("\", \"")).toStdString() +
               "\", expected \"" + esperado.toStdString() + "\"";
    return {};
}

} // namespace korva::test
