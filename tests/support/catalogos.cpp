/*
 * Reads Qt Linguist catalogues into a flat list of entries and finds shown texts that still carry
 * a source text. The reader goes through the XML once and copies the current context name into
 * each message it meets. Both the lookup of a single translation and the search work on that list.
 * The search keeps its own copy, turns each source worth looking for into a regular expression and
 * stores the entry's index beside it, so a match leads back to the context and the translation.
 */
#include "support/catalogos.h"

#include <QFile>
#include <QXmlStreamReader>

namespace korva::test {

namespace {

// The text of the current element; a control character is stored as
// <byte value="xd"/> inside it.
QString textoDoElemento(QXmlStreamReader& xml) {
    QString texto;
    // The reader already stands inside the element, hence level 1; the loop ends on that element's
    // own end tag. Text of nested elements is joined in, which readElementText() would by default
    // refuse as an error.
    int nivel = 1;
    while (nivel > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            texto += xml.text();
        } else if (xml.isStartElement()) {
            ++nivel;
            if (xml.name() == QLatin1String("byte")) {
                // "xd" is read as hexadecimal and "13" as decimal, and both give character 13.
                QString valor = xml.attributes().value(QLatin1String("value")).toString();
                if (valor.startsWith(QLatin1Char('x')))
                    texto += QChar(valor.mid(1).toUShort(nullptr, 16));
                else
                    texto += QChar(valor.toUShort());
            }
        } else if (xml.isEndElement()) {
            --nivel;
        }
    }
    return texto;
}

} // namespace

QList<EntradaCatalogo> lerCatalogo(const QString& arquivo) {
    QList<EntradaCatalogo> entradas;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return entradas;
    QXmlStreamReader xml(&f);
    QString contexto;
    EntradaCatalogo atual;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto nome = xml.name();
        if (nome == QLatin1String("context")) {
            // Cleared so that a context without a name does not take over the previous one's.
            contexto.clear();
        } else if (nome == QLatin1String("name")) {
            contexto = xml.readElementText();
        } else if (nome == QLatin1String("message")) {
            // A fresh entry keeps the comment of one message from reaching the next.
            atual = EntradaCatalogo{};
            atual.contexto = contexto;
        } else if (nome == QLatin1String("source")) {
            atual.origem = textoDoElemento(xml);
        } else if (nome == QLatin1String("translatorcomment")) {
            atual.comentario = xml.readElementText();
        } else if (nome == QLatin1String("translation")) {
            // The attribute has to be read before the text, because textoDoElemento moves the
            // reader on to the end tag.
            atual.tipo = xml.attributes().value(QLatin1String("type")).toString();
            atual.traducao = textoDoElemento(xml);
            // The entry is stored here, so source and comment count only when they stand before
            // the translation, and a message without a translation element gives no entry.
            entradas.append(atual);
        }
    }
    // A catalogue that is not well formed is no catalogue.
    if (xml.hasError())
        entradas.clear();
    return entradas;
}

QString traducao(const QList<EntradaCatalogo>& catalogo, const QString& contexto,
                 const QString& origem) {
    // Only entries without a type count, so an unfinished or obsolete translation is treated as
    // none. The first match wins.
    for (const EntradaCatalogo& e : catalogo)
        if (e.contexto == contexto && e.origem == origem && e.tipo.isEmpty())
            return e.traducao;
    return QString();
}

QString arquivoCatalogo(const QString& idioma) {
    return QStringLiteral(KORVA_SOURCE_DIR "/translations/korva_") + idioma + QStringLiteral(".ts");
}

namespace {

// The source as a pattern: its placeholders stand for any text, and a source
// that begins or ends with a letter only matches whole words there.
QRegularExpression padraoDaOrigem(const QString& origem) {
    static const QRegularExpression marcador(QStringLiteral("%L?\\d{1,2}"));
    QString padrao;
    qsizetype de = 0;
    // Text between placeholders is escaped and each placeholder becomes ".+?", which needs at
    // least one character. "Caixa %1 de %2" thus matches "Caixa 7 de 9" but not "Caixa  de 9".
    for (auto m = marcador.globalMatch(origem); m.hasNext();) {
        const QRegularExpressionMatch achado = m.next();
        padrao += QRegularExpression::escape(origem.mid(de, achado.capturedStart() - de));
        padrao += QStringLiteral(".+?");
        de = achado.capturedEnd();
    }
    padrao += QRegularExpression::escape(origem.mid(de));
    // Keeps "Sim" from matching inside "Simulador". An end that is punctuation or a placeholder
    // gets no such limit.
    if (!origem.isEmpty() && origem.front().isLetterOrNumber())
        padrao.prepend(QStringLiteral("(?<!\\w)"));
    if (!origem.isEmpty() && origem.back().isLetterOrNumber())
        padrao.append(QStringLiteral("(?!\\w)"));
    // With Unicode properties \w also covers accented letters, so they count as part of a word;
    // the other option lets a placeholder span line breaks.
    return QRegularExpression(padrao, QRegularExpression::UseUnicodePropertiesOption |
                                          QRegularExpression::DotMatchesEverythingOption);
}

// Letters of the source outside its placeholders: "%1 s" says nothing of a language.
int letrasProprias(const QString& origem) {
    QString t = origem;
    // Removed before counting, or the L of "%L1" would pass for a letter.
    t.remove(QRegularExpression(QStringLiteral("%L?\\d{1,2}")));
    int n = 0;
    for (const QChar c : t)
        n += c.isLetter();
    return n;
}

} // namespace

TextosNaoTraduzidos::TextosNaoTraduzidos(const QList<EntradaCatalogo>& catalogo)
    : m_catalogo(catalogo) {
    for (qsizetype i = 0; i < m_catalogo.size(); ++i) {
        const EntradaCatalogo& e = m_catalogo[i];
        // The translator said the same words are right in this language.
        if ((e.traducao == e.origem && e.comentario == kMesmoTexto) || letrasProprias(e.origem) < 3)
            continue;
        // The index points into the member copy, which does not change after construction.
        m_origens.append({padraoDaOrigem(e.origem), i});
    }
}

QStringList TextosNaoTraduzidos::procurar(const QString& onde, const QString& texto) const {
    QStringList achados;
    if (texto.isEmpty())
        return achados;
    for (const Origem& o : m_origens) {
        if (!o.padrao.match(texto).hasMatch())
            continue;
        const EntradaCatalogo& e = m_catalogo[o.entrada];
        // One call of arg() with all the texts fills the places in a single pass, so a "%1" inside
        // the source or the shown text is left as it is.
        achados << QStringLiteral("%1 shows \"%2\": the source \"%3\" [%4] untranslated (catalogue: \"%5\")")
                       .arg(onde, texto, e.origem, e.contexto, e.traducao);
    }
    return achados;
}

} // namespace korva::test
