#pragma once
// The module's translation catalogues (translations/korva_<lang>.ts) as the
// tests read them: their entries, and which texts a window shows that are a
// catalogue's Portuguese source left untranslated.
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace korva::test {

struct EntradaCatalogo {
    QString contexto;
    QString origem;
    QString traducao;
    QString tipo;       // "unfinished", "vanished", "obsolete" or empty
    QString comentario; // the translator's comment
};

// The entries of a Qt Linguist file; empty when it cannot be read.
QList<EntradaCatalogo> lerCatalogo(const QString& arquivo);

// The translation a catalogue holds for `origem` in `contexto`; empty when none.
QString traducao(const QList<EntradaCatalogo>& catalogo, const QString& contexto,
                 const QString& origem);

// translations/korva_<idioma>.ts of the source tree ("en", "es").
QString arquivoCatalogo(const QString& idioma);

// A translation may equal its source only where the same words are right in
// the other language; the translator says so with this comment.
inline const QString kMesmoTexto = QStringLiteral("same text");

// Finds, in the texts a window shows, the Portuguese sources of a catalogue
// that the translator did not mark as the same in both languages: a text
// shown untranslated (a copy of its source is no translation). A source
// with placeholders (%1) matches whatever stands in their place; a source
// matches inside a longer text too (a message that quotes another).
class TextosNaoTraduzidos {
public:
    explicit TextosNaoTraduzidos(const QList<EntradaCatalogo>& catalogo);

    // One line per finding: where the text was seen, the text, the source it
    // shows, its context and the translation the catalogue has for it.
    QStringList procurar(const QString& onde, const QString& texto) const;

private:
    struct Origem {
        QRegularExpression padrao;
        qsizetype entrada; // in m_catalogo
    };
    QList<EntradaCatalogo> m_catalogo;
    QList<Origem> m_origens;
};

} // namespace korva::test
