// The filling of ZPL templates (preencherModelo) with any template and any
// values: a value never starts a printer command. The template is the
// plant's own printer code; the values come from outside (readings, product
// texts), so whatever they hold must print as text.
//
// The check: the commands of the filled template, read as a printer reads
// them (the command characters '^' and '~', changed by ^CC/~CC and ^CT/~CT),
// are those of the same template filled with empty values, apart from the
// "^FH" the filler may put before a field's ^FD or ^FV. A template that puts a
// placeholder inside a command's name ("^F<<X>>") or as the new command
// character ("^CC<<X>>") lets the value choose the command by its own
// design; such templates are not checked, nor are those that make a letter,
// a digit, a blank or a character outside printable ASCII a command
// character (the letters of a command's name and of an escape would then be
// commands too: no reading of such a template is the printer's).
//
// Input: UTF-8 text, parts separated by the byte 0x01: the template, then
// column name and value pairs.
#include "entrada_fuzz.h"
#include "labels/modelo_zpl.h"

#include <QStringList>
#include <utility>
#include <vector>

using korva::fuzz::EntradaFuzz;

namespace {

using Colunas = std::vector<std::pair<QString, QString>>;

// Each command as the printer takes it: its kind ('^' or '~') and its two
// letters in upper case.
QStringList comandos(const QString& zpl) {
    QStringList lista;
    QChar circunflexo = QLatin1Char('^');
    QChar til = QLatin1Char('~');
    for (qsizetype i = 0; i < zpl.size(); ++i) {
        const QChar c = zpl[i];
        if (c != circunflexo && c != til)
            continue;
        const QString nome = zpl.mid(i + 1, 2).toUpper();
        lista.append((c == circunflexo ? QStringLiteral("^") : QStringLiteral("~")) + nome);
        // ^CCx / ~CCx make x the command character, ^CTx / ~CTx the control one.
        if ((nome == QLatin1String("CC") || nome == QLatin1String("CT")) && i + 3 < zpl.size()) {
            (nome == QLatin1String("CC") ? circunflexo : til) = zpl[i + 3];
            i += 3;
        }
    }
    return lista;
}

// A placeholder right after a command character, or after ^CC / ^CT, or a
// command character that is no punctuation.
bool valorEscolheComando(const QString& modelo) {
    QString caracteres = QStringLiteral("^~");
    for (qsizetype i = 0; i + 2 < modelo.size(); ++i) {
        const QString nome = modelo.mid(i, 2).toUpper();
        if (nome != QLatin1String("CC") && nome != QLatin1String("CT"))
            continue;
        const QChar c = modelo[i + 2];
        if (c.unicode() < 0x21 || c.unicode() > 0x7E || c.isLetterOrNumber())
            return true;
        caracteres += c;
    }
    for (qsizetype p = modelo.indexOf(QLatin1String("<<")); p >= 0;
         p = modelo.indexOf(QLatin1String("<<"), p + 1)) {
        if ((p >= 1 && caracteres.contains(modelo[p - 1])) ||
            (p >= 2 && caracteres.contains(modelo[p - 2])))
            return true;
        const QString nome = modelo.mid(p - 2, 2).toUpper();
        if (p >= 3 && caracteres.contains(modelo[p - 3]) &&
            (nome == QLatin1String("CC") || nome == QLatin1String("CT")))
            return true;
    }
    return false;
}

bool dadosDeCampo(const QString& comando) {
    return comando == QLatin1String("^FD") || comando == QLatin1String("^FV");
}

// `cheio` is `vazio` with, at most, "^FH" before a field's data.
bool mesmosComandos(const QStringList& vazio, const QStringList& cheio) {
    qsizetype i = 0;
    for (qsizetype j = 0; j < cheio.size(); ++j) {
        if (i < vazio.size() && vazio[i] == cheio[j]) {
            ++i;
            continue;
        }
        if (cheio[j] == QLatin1String("^FH") && j + 1 < cheio.size() && dadosDeCampo(cheio[j + 1]))
            continue;
        return false;
    }
    return i == vazio.size();
}

// Control characters shown as \xNN, so a report reads whole.
QString legivel(const QString& texto) {
    QString saida;
    for (const QChar c : texto)
        saida += c.unicode() < 0x20 || c.unicode() == 0x7F
                     ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                     : QString(c);
    return saida;
}

QString descrever(const QString& modelo, const Colunas& colunas, const QString& vazio,
                  const QString& cheio) {
    QString d = QStringLiteral("template: ") + legivel(modelo) + QLatin1Char('\n');
    for (const auto& [nome, valor] : colunas)
        d += QStringLiteral("column %1 = \"%2\"\n").arg(legivel(nome), legivel(valor));
    d += QStringLiteral("filled with empty values: ") + legivel(vazio) + QLatin1Char('\n');
    d += QStringLiteral("  commands: ") + legivel(comandos(vazio).join(QLatin1Char(' '))) +
         QLatin1Char('\n');
    d += QStringLiteral("filled: ") + legivel(cheio) + QLatin1Char('\n');
    return d + QStringLiteral("  commands: ") + legivel(comandos(cheio).join(QLatin1Char(' ')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    EntradaFuzz e(dados, tamanho);
    const QString modelo = QString::fromUtf8(e.ate('\x01'));
    if (valorEscolheComando(modelo))
        return 0;
    Colunas colunas;
    Colunas vazias;
    while (!e.vazia() && colunas.size() < 16) {
        const QString nome = QString::fromUtf8(e.ate('\x01'));
        const QString valor = QString::fromUtf8(e.ate('\x01'));
        colunas.emplace_back(nome, valor);
        vazias.emplace_back(nome, QString());
    }
    const QString cheio = korva::labels::preencherModelo(modelo, colunas);
    const QString vazio = korva::labels::preencherModelo(modelo, vazias);
    EXIGIR(mesmosComandos(comandos(vazio), comandos(cheio)),
           descrever(modelo, colunas, vazio, cheio));
    return 0;
}
