/*
 * Turns C escapes in a command-line text into raw bytes in one pass from left to right, each
 * escape giving one byte.
 */
#include "texto_escapado.h"

namespace korva::sim {

QByteArray desescapar(const QString& texto) {
    const QByteArray in = texto.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (in[i] != '\\' || i + 1 == in.size()) {
            out.append(in[i]);
            continue;
        }
        const char c = in[++i];
        switch (c) {
        case 'r':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case 'x': {
            int n = 0;
            int valor = 0;
            // Takes at most two digits, unlike C, so \x0241 gives byte 2 followed by the text 41.
            // With no digit the result is a zero byte.
            while (n < 2 && i + 1 < in.size() &&
                   std::isxdigit(static_cast<unsigned char>(in[i + 1]))) {
                valor = valor * 16 + QByteArray(1, in[++i]).toInt(nullptr, 16);
                ++n;
            }
            out.append(char(valor));
            break;
        }
        default:
            // Covers the double backslash; an unknown escape just loses its backslash.
            out.append(c);
        }
    }
    return out;
}

} // namespace korva::sim
