// korva_zpl_png: draws a label the printer simulator stored (a ZPL job) as a
// PNG, so a printed label can be looked at. It knows the commands the plant's
// layouts use: ^PW ^LL ^FO ^A0 ^FB ^FD ^FS ^BY ^BC (^XA ^XZ ^CI are
// accepted). Code 128 bars come from `zint --dump` when zint is installed;
// without it the barcode's place shows a frame with its data.
#include <QCommandLineParser>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

// What the commands since the last ^FO have set for one field. ^FO starts a fresh one, the others
// fill it in, and ^FD draws it with whatever is set by then, so a command after ^FD has no effect
// on that field.
struct Campo {
    int x = 0, y = 0;
    int altura = 30, largura = 30;         // ^A0N,h,w
    int blocoLargura = 0, blocoLinhas = 1; // ^FB
    int modulo = 2;                        // ^BY
    int alturaBarras = 0;                  // ^BC (0: a text field)
    bool legenda = true;
};

// The Code 128 modules of `dados` (1 = bar), empty without zint. zint dumps
// the row as hexadecimal bytes, eight modules each; the symbol ends with a
// bar, so the padding is the trailing zeros.
QString modulosCode128(const QString& dados) {
    if (QStandardPaths::findExecutable(QStringLiteral("zint")).isEmpty())
        return {};
    QProcess zint;
    zint.start(QStringLiteral("zint"), {QStringLiteral("-b"), QStringLiteral("20"),
                                        QStringLiteral("--dump"), QStringLiteral("-d"), dados});
    // waitForFinished is also false when zint could not start. Each failure returns an empty
    // string, which the caller draws as a frame.
    if (!zint.waitForFinished(10000) || zint.exitCode() != 0)
        return {};
    const QString linha =
        QString::fromLatin1(zint.readAllStandardOutput()).split(QLatin1Char('\n')).value(0);
    QString modulos;
    for (const QString& byte : linha.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = byte.toUInt(&ok, 16);
        if (!ok)
            return {};
        // Four binary digits per hexadecimal digit, padded in front so that narrow values keep
        // their place: "0B" becomes 00001011, not 1011.
        modulos += QStringLiteral("%1").arg(v, int(byte.size()) * 4, 2, QLatin1Char('0'));
    }
    while (modulos.endsWith(QLatin1Char('0')))
        modulos.chop(1);
    return modulos;
}

void desenharCampo(QPainter& p, const Campo& c, const QString& dados) {
    if (c.alturaBarras > 0) {
        const QString modulos = modulosCode128(dados);
        int largura = 0;
        if (modulos.isEmpty()) {
            // An estimate of the symbol's width: a Code 128 character takes 11 modules, and 4
            // characters are added to the data. Ten characters at module 2 give 11 * 2 * 14 = 308
            // dots.
            largura = 11 * c.modulo * int(dados.size() + 4);
            p.setPen(QPen(Qt::black, 3, Qt::DashLine));
            p.drawRect(c.x, c.y, largura, c.alturaBarras);
        } else {
            for (int i = 0; i < modulos.size(); ++i)
                if (modulos[i] == QLatin1Char('1'))
                    p.fillRect(c.x + i * c.modulo, c.y, c.modulo, c.alturaBarras, Qt::black);
            // The caption below is centred on this width, whether bars or a frame were drawn.
            largura = int(modulos.size()) * c.modulo;
        }
        if (c.legenda) {
            QFont f(QStringLiteral("DejaVu Sans Mono"));
            f.setPixelSize(std::max(12, c.modulo * 9));
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QRect(c.x, c.y + c.alturaBarras + 4, largura, f.pixelSize() + 6),
                       Qt::AlignHCenter, dados);
        }
        return;
    }
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setBold(true);
    f.setPixelSize(c.altura);
    // Width as a percentage of height, held between 50 and 150, then reduced to 85 percent of
    // that. Height 40 and width 30 give 75, then 63 in whole numbers.
    f.setStretch(std::clamp(c.largura * 100 / std::max(1, c.altura), 50, 150) * 85 / 100);
    p.setFont(f);
    p.setPen(Qt::black);
    // With a block the text wraps at its width, in a rectangle as tall as the allowed lines.
    if (c.blocoLargura > 0) {
        const QFontMetrics m(f);
        p.drawText(QRect(c.x, c.y, c.blocoLargura, m.lineSpacing() * c.blocoLinhas),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, dados);
    } else {
        // drawText takes the baseline here, while c.y is the top of the text, so the ascent is
        // added.
        p.drawText(QPoint(c.x, c.y + QFontMetrics(f).ascent()), dados);
    }
}

// Empty or unreadable parameters become 0 and keep their position: ",50" gives 0 and 50. Callers
// read with value(), so missing trailing ones get a default as well.
QList<int> numeros(const QString& parametros) {
    QList<int> r;
    for (const QString& s : parametros.split(QLatin1Char(',')))
        r << s.trimmed().toInt();
    return r;
}

} // namespace

// Goes through the job twice: first for the label size, because the image must exist before
// anything is drawn, then to draw the fields in order.
int main(int argc, char** argv) {
    // It only draws into an image: no display needed, or wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws a stored ZPL label job as a PNG image."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("job"),
                                 QStringLiteral("ZPL job file (job-NNNN.prn)."));
    parser.addPositionalArgument(QStringLiteral("png"), QStringLiteral("Image to write."));
    parser.process(app);
    // showHelp ends the process, so both arguments exist from here on.
    if (parser.positionalArguments().size() != 2)
        parser.showHelp(2);

    QFile job(parser.positionalArguments()[0]);
    if (!job.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korva_zpl_png: cannot read %s\n", qPrintable(job.fileName()));
        return 1;
    }
    const QString zpl = QString::fromUtf8(job.readAll());

    // The size used when the job has no ^PW or ^LL; if one is repeated, the last wins.
    int largura = 812, altura = 609;
    for (const QString& comando : zpl.split(QLatin1Char('^'), Qt::SkipEmptyParts)) {
        if (comando.startsWith(QLatin1String("PW")))
            largura = comando.mid(2).trimmed().toInt();
        else if (comando.startsWith(QLatin1String("LL")))
            altura = comando.mid(2).trimmed().toInt();
    }
    // An unreadable size parses as 0, and an image without pixels could not be painted on.
    QImage img(std::max(1, largura), std::max(1, altura), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);

    Campo c;
    // Kept outside the field because ^FO resets c, while a ^BY goes on applying to the fields
    // after it.
    int modulo = 2;
    // Splitting at the caret leaves the name in front: "^FO50,60" arrives as "FO50,60", giving x
    // 50 and y 60. Commands that match no branch are skipped.
    for (const QString& comando : zpl.split(QLatin1Char('^'), Qt::SkipEmptyParts)) {
        const QString nome = comando.left(2);
        const QString resto = comando.mid(2).trimmed();
        if (nome == QLatin1String("FO")) {
            const QList<int> n = numeros(resto);
            c = Campo();
            c.x = n.value(0);
            c.y = n.value(1);
            c.modulo = modulo;
        } else if (nome.startsWith(QLatin1Char('A')) && nome != QLatin1String("A@")) {
            // ^A0N,h,w: font, orientation, then height and width.
            const QList<int> n = numeros(comando.section(QLatin1Char(','), 1));
            // "A0N,40" gives height 40 and, with no width, width 40 too.
            c.altura = n.value(0) > 0 ? n.value(0) : 30;
            c.largura = n.value(1) > 0 ? n.value(1) : c.altura;
        } else if (nome == QLatin1String("FB")) {
            const QList<int> n = numeros(resto);
            c.blocoLargura = n.value(0);
            c.blocoLinhas = std::max(1, n.value(1, 1));
        } else if (nome == QLatin1String("BY")) {
            modulo = std::max(1, numeros(resto).value(0, 2));
            c.modulo = modulo;
        } else if (nome == QLatin1String("BC")) {
            const QStringList a = comando.mid(2).split(QLatin1Char(','));
            // "BCN,80,N" splits into N, 80 and N: bars 80 dots high without caption. A height
            // missing or not above 0 becomes 100, which also keeps the field a barcode, since 0
            // means text.
            c.alturaBarras = a.value(1).toInt() > 0 ? a.value(1).toInt() : 100;
            c.legenda = a.value(2, QStringLiteral("Y")).trimmed() != QLatin1String("N");
        } else if (nome == QLatin1String("FD")) {
            // Uses the untrimmed text, because spaces at either end belong to the field's data.
            desenharCampo(p, c, comando.mid(2));
        }
    }
    // The painter must let go of the image before it is saved.
    p.end();
    if (!img.save(parser.positionalArguments()[1])) {
        std::fprintf(stderr, "korva_zpl_png: cannot write %s\n",
                     qPrintable(parser.positionalArguments()[1]));
        return 1;
    }
    return 0;
}
