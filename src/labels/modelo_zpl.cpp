#include "labels/modelo_zpl.h"

#include "module/utilitarios.h"

#include <QHash>

namespace korva::labels {

namespace {

constexpr QChar kIndicadorPadrao = QLatin1Char('_');

struct Marcador {
    qsizetype inicio = 0; // of "<<"
    qsizetype fim = 0;    // one past ">>"
    QString valor;
};

// A field's data: from its ^FD (or ^FV) to its ^FS.
struct DadosCampo {
    qsizetype posFd = 0; // of "^FD"
    qsizetype fim = 0;   // of "^FS" (or the template's end)
    bool temFh = false;  // the field already asks for hexadecimal escapes
    QChar indicador = kIndicadorPadrao;
    bool escapar = false; // decided from the values placed in it
};

bool comandoEm(const QString& texto, qsizetype pos, const char* comando) {
    return texto.mid(pos, 3).compare(QLatin1String(comando), Qt::CaseInsensitive) == 0;
}

// Values of the placeholders the template holds, keyed by the placeholder's
// name upper-cased; a placeholder counts when its exact spelling is present.
QHash<QString, QString>
valoresPorMarcador(const QString& modelo, const std::vector<std::pair<QString, QString>>& colunas) {
    QHash<QString, QString> valores;
    const auto incluir = [&](const QString& nome, const QString& valor) {
        const QString chave = nome.toUpper();
        if (!valores.contains(chave) &&
            modelo.contains(QStringLiteral("<<") + nome + QStringLiteral(">>"), Qt::CaseSensitive))
            valores.insert(chave, valor);
    };
    for (const auto& [nome, texto] : colunas) {
        incluir(nome, texto);
        incluir(QStringLiteral("UNICODE ") + nome, HexParaWideString(texto));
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

std::vector<DadosCampo> camposDoModelo(const QString& modelo) {
    std::vector<DadosCampo> campos;
    qsizetype inicioCampo = 0;
    for (qsizetype i = 0; i + 2 < modelo.size(); ++i) {
        if (modelo[i] != QLatin1Char('^'))
            continue;
        if (comandoEm(modelo, i, "^FS")) {
            inicioCampo = i + 3;
        } else if (comandoEm(modelo, i, "^FD") || comandoEm(modelo, i, "^FV")) {
            DadosCampo c;
            c.posFd = i;
            qsizetype fim = modelo.indexOf(QLatin1String("^FS"), i + 3, Qt::CaseInsensitive);
            c.fim = fim < 0 ? modelo.size() : fim;
            const qsizetype fh = modelo.mid(inicioCampo, i - inicioCampo)
                                     .lastIndexOf(QLatin1String("^FH"), -1, Qt::CaseInsensitive);
            if (fh >= 0) {
                c.temFh = true;
                const qsizetype pos = inicioCampo + fh + 3;
                if (pos < i && modelo[pos] != QLatin1Char('^') && modelo[pos] != QLatin1Char('~') &&
                    !modelo[pos].isSpace())
                    c.indicador = modelo[pos];
            }
            campos.push_back(c);
            inicioCampo = c.fim + 3;
            i = c.fim + 2;
        }
    }
    return campos;
}

bool especial(QChar c) {
    return c == QLatin1Char('^') || c == QLatin1Char('~') || c == QLatin1Char('\\');
}

QString hexa(QChar c, QChar indicador) {
    return indicador + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

QString comEscapes(const QString& valor, QChar indicador) {
    QString saida;
    saida.reserve(valor.size());
    for (const QChar c : valor) {
        if (especial(c) || c == indicador)
            saida += hexa(c, indicador);
        else
            saida += c;
    }
    return saida;
}

// The template's text of a field: only the indicator is escaped; its '^'
// and '~' are the template's own commands.
QString comIndicadorEscapado(const QString& texto, QChar indicador) {
    QString saida;
    saida.reserve(texto.size());
    for (const QChar c : texto)
        saida += c == indicador ? hexa(c, indicador) : QString(c);
    return saida;
}

QString semComandos(QString valor) {
    valor.remove(QLatin1Char('^'));
    valor.remove(QLatin1Char('~'));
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
    std::vector<DadosCampo> campos = camposDoModelo(modelo);
    for (const Marcador& m : lista) {
        DadosCampo* c = campoDe(campos, m);
        if (!c)
            continue;
        for (const QChar ch : m.valor)
            if (especial(ch) || (c->temFh && ch == c->indicador))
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
            saida += modelo.mid(de, inicioDados - de);
            saida += comIndicadorEscapado(modelo.mid(inicioDados, fimDados - inicioDados),
                                          c.indicador);
            de = fimDados;
        }
        saida += modelo.mid(de, ate - de);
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
                saida += QStringLiteral("^FH") + kIndicadorPadrao;
        }
        copiarTexto(copiado, ate);
        copiado = ate;
    };
    for (const Marcador& m : lista) {
        copiarAte(m.inicio);
        const DadosCampo* c = campoDe(campos, m);
        if (!c)
            saida += semComandos(m.valor);
        else if (c->escapar)
            saida += comEscapes(m.valor, c->indicador);
        else
            saida += m.valor;
        copiado = m.fim;
    }
    copiarAte(modelo.size());
    return saida;
}

} // namespace korva::labels
