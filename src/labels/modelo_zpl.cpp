#include "labels/modelo_zpl.h"

#include "module/utilitarios.h"

#include <QHash>
#include <optional>

namespace korva::labels {

namespace {

constexpr QChar kIndicadorPadrao = QLatin1Char('_');

struct Marcador {
    qsizetype inicio = 0; // of "<<"
    qsizetype fim = 0;    // one past ">>"
    QString valor;
};

// A field's data: from its ^FD (or ^FV) to the next command, its ^FS as a rule.
struct DadosCampo {
    qsizetype posFd = 0;                  // of "^FD"
    qsizetype fim = 0;                    // of the next command (or the template's end)
    QChar circunflexo = QLatin1Char('^'); // the template's command character here
    bool temFh = false;                   // the field already asks for hexadecimal escapes
    QChar indicador = kIndicadorPadrao;
    bool escapar = false; // decided from the values placed in it
};

// The characters that start a command anywhere in the template: '^' and
// '~', and whatever ^CC / ~CC (command) and ^CT / ~CT (control) make one.
// Counted wherever they stand, field data included, so none can start a
// command from a value.
QString caracteresDeComando(const QString& modelo) {
    QString caracteres = QStringLiteral("^~");
    for (qsizetype i = 0; i + 3 < modelo.size(); ++i) {
        if (!caracteres.contains(modelo[i]))
            continue;
        const QStringView nome = QStringView(modelo).mid(i + 1, 2);
        if ((nome.compare(QLatin1String("CC"), Qt::CaseInsensitive) == 0 ||
             nome.compare(QLatin1String("CT"), Qt::CaseInsensitive) == 0) &&
            !caracteres.contains(modelo[i + 3]))
            caracteres += modelo[i + 3];
    }
    return caracteres;
}

// The indicator of the ^FH the filler adds: '_', unless the template made
// it a command character.
QChar indicadorLivre(const QString& caracteres) {
    for (const QChar c : QStringLiteral("_#@$%&"))
        if (!caracteres.contains(c))
            return c;
    return kIndicadorPadrao;
}

// The command `nome` (two letters, any case) starts at `pos` with `circunflexo`.
bool comandoEm(QStringView texto, qsizetype pos, QChar circunflexo, const char* nome) {
    return pos < texto.size() && texto[pos] == circunflexo &&
           texto.mid(pos + 1, 2).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0;
}

qsizetype proximoComando(QStringView texto, qsizetype de, QChar circunflexo, const char* nome) {
    for (qsizetype i = texto.indexOf(circunflexo, de); i >= 0;
         i = texto.indexOf(circunflexo, i + 1))
        if (comandoEm(texto, i, circunflexo, nome))
            return i;
    return -1;
}

// Values of the placeholders the template holds, keyed by the placeholder's
// name upper-cased; a placeholder counts when its exact spelling is present.
QHash<QString, QString>
valoresPorMarcador(const QString& modelo, const std::vector<std::pair<QString, QString>>& colunas) {
    QHash<QString, QString> valores;
    // A value is made only for a placeholder the template holds: most
    // columns have no UNICODE one, and their values need no decoding.
    const auto incluir = [&](const QString& nome, const auto& valor) {
        const QString chave = nome.toUpper();
        if (!valores.contains(chave) &&
            modelo.contains(QStringLiteral("<<") + nome + QStringLiteral(">>"), Qt::CaseSensitive))
            valores.insert(chave, valor());
    };
    // A named pair, not a structured binding: clang 14 (the fuzzing build)
    // does not let a lambda capture a binding.
    for (const auto& coluna : colunas) {
        const QString& texto = coluna.second;
        incluir(coluna.first, [&] { return texto; });
        incluir(QStringLiteral("UNICODE ") + coluna.first,
                [&] { return HexParaWideString(texto); });
    }
    return valores;
}

std::vector<Marcador> marcadores(const QString& modelo, const QHash<QString, QString>& valores) {
    std::vector<Marcador> lista;
    qsizetype de = 0;
    for (;;) {
        const qsizetype i = modelo.indexOf(QLatin1String("<<"), de);
        if (i < 0)
            break;
        const qsizetype j = modelo.indexOf(QLatin1String(">>"), i + 2);
        if (j < 0)
            break;
        const auto achado = valores.constFind(modelo.mid(i + 2, j - i - 2).toUpper());
        if (achado == valores.constEnd()) {
            de = i + 1;
            continue;
        }
        lista.push_back({i, j + 2, *achado});
        de = j + 2;
    }
    return lista;
}

// The fields of the template, found as the printer reads it: with the
// command and control characters it sets with ^CC and ^CT as it goes.
std::vector<DadosCampo> camposDoModelo(const QString& modelo, QChar indicador) {
    std::vector<DadosCampo> campos;
    QChar circunflexo = QLatin1Char('^');
    QChar til = QLatin1Char('~');
    qsizetype inicioCampo = 0;
    for (qsizetype i = 0; i + 2 < modelo.size(); ++i) {
        if (modelo[i] != circunflexo && modelo[i] != til)
            continue;
        if ((comandoEm(modelo, i, modelo[i], "CC") || comandoEm(modelo, i, modelo[i], "CT")) &&
            i + 3 < modelo.size()) {
            (modelo[i + 2].toUpper() == QLatin1Char('C') ? circunflexo : til) = modelo[i + 3];
            i += 3;
            continue;
        }
        if (comandoEm(modelo, i, circunflexo, "FS")) {
            inicioCampo = i + 3;
        } else if (comandoEm(modelo, i, circunflexo, "FD") ||
                   comandoEm(modelo, i, circunflexo, "FV")) {
            DadosCampo c;
            c.posFd = i;
            c.circunflexo = circunflexo;
            c.indicador = indicador;
            // The data ends where the next command begins (its ^FS, as a rule):
            // field data holds no command or control character.
            c.fim = modelo.size();
            for (const QChar comando : {circunflexo, til}) {
                const qsizetype fim = modelo.indexOf(comando, i + 3);
                if (fim >= 0 && fim < c.fim)
                    c.fim = fim;
            }
            const QStringView antes = QStringView(modelo).mid(inicioCampo, i - inicioCampo);
            qsizetype fh = -1;
            for (qsizetype k = proximoComando(antes, 0, circunflexo, "FH"); k >= 0;
                 k = proximoComando(antes, k + 1, circunflexo, "FH"))
                fh = k;
            if (fh >= 0) {
                c.temFh = true;
                c.indicador = kIndicadorPadrao;
                const qsizetype pos = inicioCampo + fh + 3;
                if (pos < i && modelo[pos] != circunflexo && modelo[pos] != til &&
                    !modelo[pos].isSpace())
                    c.indicador = modelo[pos];
            }
            campos.push_back(c);
            inicioCampo = c.fim;
            i = c.fim - 1; // the command that ends the data is read next
        }
    }
    return campos;
}

// A value's character that must not reach the printer raw.
bool especial(QChar c, const QString& caracteres) {
    return c == QLatin1Char('\\') || caracteres.contains(c);
}

// `c` as ^FH escapes of its bytes ("_5E" for '^'), in hexadecimal digits of
// a case the template does not use as command characters; nothing when it
// uses both, or uses the indicator itself.
std::optional<QString> hexa(QChar c, QChar indicador, const QString& caracteres) {
    if (caracteres.contains(indicador))
        return std::nullopt; // a field whose ^FH names a command character
    const QByteArray bytes = QString(c).toUtf8();
    for (const bool maiusculas : {true, false}) {
        QString escape;
        bool livre = true;
        for (const char b : bytes) {
            QString digitos = QStringLiteral("%1").arg(uchar(b), 2, 16, QLatin1Char('0'));
            digitos = maiusculas ? digitos.toUpper() : digitos.toLower();
            livre = livre && !caracteres.contains(digitos[0]) && !caracteres.contains(digitos[1]);
            escape += indicador + digitos;
        }
        if (livre)
            return escape;
    }
    return std::nullopt;
}

// A value in a field's data: every character that could start a command, or
// read as an escape, escaped (one that cannot be is left out).
QString comEscapes(const QString& valor, QChar indicador, const QString& caracteres) {
    QString saida;
    saida.reserve(valor.size());
    for (const QChar c : valor) {
        if (especial(c, caracteres) || c == indicador)
            saida += hexa(c, indicador, caracteres).value_or(QString());
        else
            saida += c;
    }
    return saida;
}

// The template's text of a field: only the indicator is escaped; its '^'
// and '~' are the template's own commands.
QString comIndicadorEscapado(QStringView texto, QChar indicador, const QString& caracteres) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto) {
        if (c != indicador) {
            saida += c;
            continue;
        }
        const std::optional<QString> escape = hexa(c, indicador, caracteres);
        if (escape)
            saida += *escape;
        else
            saida += c;
    }
    return saida;
}

QString semComandos(QString valor, const QString& caracteres) {
    for (const QChar c : caracteres)
        valor.remove(c);
    return valor;
}

DadosCampo* campoDe(std::vector<DadosCampo>& campos, const Marcador& m) {
    for (DadosCampo& c : campos)
        if (m.inicio > c.posFd && m.fim <= c.fim)
            return &c;
    return nullptr;
}

} // namespace

QString preencherModelo(const QString& modelo,
                        const std::vector<std::pair<QString, QString>>& colunas) {
    const std::vector<Marcador> lista = marcadores(modelo, valoresPorMarcador(modelo, colunas));
    if (lista.empty())
        return modelo;
    const QString caracteres = caracteresDeComando(modelo);
    const QChar indicador = indicadorLivre(caracteres);
    std::vector<DadosCampo> campos = camposDoModelo(modelo, indicador);
    for (const Marcador& m : lista) {
        DadosCampo* c = campoDe(campos, m);
        if (!c)
            continue;
        for (const QChar ch : m.valor)
            if (especial(ch, caracteres) || (c->temFh && ch == c->indicador))
                c->escapar = true;
    }

    QString saida;
    saida.reserve(modelo.size());
    // The template's own text from `de` to `ate`. Inside the data of a field
    // that gets its ^FH from us, the template's indicator characters are
    // escaped too: the printer would read "_20" of "LOTE_2024" as a byte.
    const auto copiarTexto = [&](qsizetype de, qsizetype ate) {
        for (const DadosCampo& c : campos) {
            if (de >= ate)
                break;
            if (!c.escapar || c.temFh || c.fim <= de)
                continue;
            const qsizetype inicioDados = qMax(de, c.posFd + 3);
            if (inicioDados >= ate)
                break;
            const qsizetype fimDados = qMin(ate, c.fim);
            saida += QStringView(modelo).mid(de, inicioDados - de);
            saida += comIndicadorEscapado(QStringView(modelo).mid(inicioDados, fimDados - inicioDados),
                                          c.indicador, caracteres);
            de = fimDados;
        }
        saida += QStringView(modelo).mid(de, ate - de);
    };
    qsizetype copiado = 0;
    std::size_t proximoCampo = 0;
    const auto copiarAte = [&](qsizetype ate) {
        // Constant text, with "^FH_" before the data of a field that needs it.
        for (; proximoCampo < campos.size() && campos[proximoCampo].posFd < ate; ++proximoCampo) {
            const DadosCampo& c = campos[proximoCampo];
            if (c.posFd < copiado)
                continue;
            copiarTexto(copiado, c.posFd);
            copiado = c.posFd;
            if (c.escapar && !c.temFh)
                saida += c.circunflexo + QStringLiteral("FH") + c.indicador;
        }
        copiarTexto(copiado, ate);
        copiado = ate;
    };
    for (const Marcador& m : lista) {
        copiarAte(m.inicio);
        const DadosCampo* c = campoDe(campos, m);
        if (!c)
            saida += semComandos(m.valor, caracteres);
        else if (c->escapar)
            saida += comEscapes(m.valor, c->indicador, caracteres);
        else
            saida += m.valor;
        copiado = m.fim;
    }
    copiarAte(modelo.size());
    return saida;
}

} // namespace korva::labels
