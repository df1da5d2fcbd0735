/*
 * Turns typed text into message bytes and received bytes into one printable line. On the way out,
 * bytes are decoded to characters first and then escaped one by one, so the escapes for control
 * codes apply to characters. No state is shared between calls. The two directions are not exact
 * inverses: a lone byte E9 is shown as an accented e, which reads back as the two UTF-8 bytes C3
 * A9.
 */
#include "texto_visivel.h"

#include <QStringDecoder>

namespace korva::sim {

QByteArray desescaparMensagem(const QString& texto) {
    QByteArray out;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != QLatin1Char('\\') || i + 1 >= texto.size()) {
            out += QString(c).toUtf8();
            continue;
        }
        const QChar e = texto[++i];
        if (e == QLatin1Char('r'))
            out += '\r';
        else if (e == QLatin1Char('n'))
            out += '\n';
        else if (e == QLatin1Char('t'))
            out += '\t';
        else if (e == QLatin1Char('0'))
            out += '\0';
        else if (e == QLatin1Char('x') && i + 2 < texto.size()) {
            bool ok = false;
            const int v = texto.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 2;
            } else {
                // Not hexadecimal: only "\x" is emitted and i stays on the x, so the next two
                // characters are read normally.
                out += "\\x";
            }
        } else {
            out += QString(e).toUtf8();
        }
    }
    return out;
}

QString decodificarResposta(const QByteArray& dados) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8(dados);
    // Decoding happens when the QString is built, so the error flag means something only after
    // that.
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(dados);
}

QString textoVisivel(const QByteArray& dados, int limite) {
    const QString texto = decodificarResposta(dados);
    QString out;
    for (QChar c : texto) {
        if (out.size() >= limite) {
            out += QStringLiteral("... (%1 bytes)").arg(dados.size());
            return out;
        }
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace korva::sim
