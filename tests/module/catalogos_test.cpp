// The Spanish and English catalogues: every text the sources mark for
// translation is in both and translated (lupdate is run on copies of them),
// and no translation merely copies its Portuguese source, drops a
// placeholder or changes an error code.
#include "support/catalogos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korva::test::EntradaCatalogo;
using korva::test::arquivoCatalogo;
using korva::test::lerCatalogo;

namespace {

const QStringList kIdiomas = {QStringLiteral("es"), QStringLiteral("en")};

// The context is part of the key, so a text that moves to another context counts as one entry lost
// and one gained, even though its words are the same.
QString chave(const EntradaCatalogo& e) { return e.contexto + QLatin1Char('|') + e.origem; }

// Gives an empty string on success, and otherwise the command line followed by what the program
// printed. Merging the channels puts standard error into that text too. A program that cannot
// start, runs past 120 seconds, crashes or exits with a code other than 0 all end in the same
// failure branch.
QString executar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("failed: ") + programa + QLatin1Char(' ') + argumentos.join(QLatin1Char(' ')) +
               QLatin1Char('\n') + QString::fromLocal8Bit(p.readAll());
    return QString();
}

// The list is sorted because a translation may put its placeholders in another order, and the L
// flag is dropped so that %L1 equals %1: "%2 de %L1" gives {"%1", "%2"}. Repeats stay in the list,
// so losing one of two uses of %1 still shows as a difference.
QStringList marcadores(const QString& texto) {
    static const QRegularExpression m(QStringLiteral("%L?\\d{1,2}"));
    QStringList l;
    for (auto i = m.globalMatch(texto); i.hasNext();)
        l << i.next().captured().remove(QLatin1Char('L'));
    l.sort();
    return l;
}

// Unlike marcadores, this keeps the order of appearance, so a translation that swaps two codes
// differs from its source as much as one that alters a digit.
QStringList codigosErro(const QString& texto) {
    static const QRegularExpression m(QStringLiteral("ERROR_\\d{4}"));
    QStringList l;
    for (auto i = m.globalMatch(texto); i.hasNext();)
        l << i.next().captured();
    return l;
}

} // namespace

// lupdate of the module's sources into copies of the catalogues: a text that
// is new to them comes out unfinished, one they hold that no source marks any
// more is dropped.
TEST(Catalogos, TemTodoTextoMarcadoNasFontesETraduzido) {
    // lupdate rewrites the catalogues it is given, so it works on copies in a folder that goes
    // away with this object.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString projeto = pasta.filePath(QStringLiteral("projeto.json"));
    // CMake runs here in script mode, where the -D definitions must stand before -P for the script
    // to see them.
    const QString erro = executar(QStringLiteral(KORVA_CMAKE),
                                  {QStringLiteral("-DIN_FILE=" KORVA_LUPDATE_PROJECT),
                                   QStringLiteral("-DOUT_FILE=") + projeto, QStringLiteral("-P"),
                                   QStringLiteral(KORVA_LUPDATE_PROJECT_SCRIPT)});
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    QStringList copias;
    for (const QString& idioma : kIdiomas) {
        const QString copia = pasta.filePath(QStringLiteral("korva_") + idioma + QStringLiteral(".ts"));
        ASSERT_TRUE(QFile::copy(arquivoCatalogo(idioma), copia));
        // QFile::copy carries the permissions over, so a copy taken from a read-only source tree
        // could not be rewritten by lupdate without this.
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        copias << copia;
    }
    // With -no-obsolete, entries without a marked source text are removed instead of being kept
    // and flagged; the second loop below finds them by their absence.
    const QString lupdate = executar(QStringLiteral(KORVA_LUPDATE),
                                     QStringList{QStringLiteral("-project"), projeto, QStringLiteral("-no-obsolete"),
                                                 QStringLiteral("-locations"), QStringLiteral("none"),
                                                 QStringLiteral("-ts")} +
                                         copias);
    ASSERT_TRUE(lupdate.isEmpty()) << lupdate.toStdString();

    // copias was filled in the order of kIdiomas, so one index picks the catalogue and its updated
    // copy.
    for (qsizetype i = 0; i < kIdiomas.size(); ++i) {
        const QList<EntradaCatalogo> antes = lerCatalogo(arquivoCatalogo(kIdiomas[i]));
        const QList<EntradaCatalogo> depois = lerCatalogo(copias[i]);
        // An empty list would let the loop over antes pass without comparing anything.
        ASSERT_FALSE(antes.isEmpty());
        QSet<QString> atuais;
        for (const EntradaCatalogo& e : depois) {
            atuais.insert(chave(e));
            EXPECT_NE(e.tipo, QStringLiteral("unfinished"))
                << "korva_" << kIdiomas[i].toStdString() << ".ts lacks [" << e.contexto.toStdString() << "] \""
                << e.origem.toStdString()
                << "\": a text the sources mark for translation; run `cmake --build build --target "
                   "update_translations` and translate it";
        }
        for (const EntradaCatalogo& e : antes)
            EXPECT_TRUE(atuais.contains(chave(e)))
                << "korva_" << kIdiomas[i].toStdString() << ".ts holds [" << e.contexto.toStdString() << "] \""
                << e.origem.toStdString() << "\", which no source marks for translation in that context";
    }
}

// Works on the catalogues as they stand, without lupdate. A finished entry has no type, so any
// type at all fails, and the remaining checks compare each translation with its own source text.
TEST(Catalogos, TraducoesCompletasQueNaoCopiamOOriginal) {
    for (const QString& idioma : kIdiomas) {
        const std::string arquivo = "korva_" + idioma.toStdString() + ".ts";
        const QList<EntradaCatalogo> entradas = lerCatalogo(arquivoCatalogo(idioma));
        ASSERT_FALSE(entradas.isEmpty()) << arquivo;
        for (const EntradaCatalogo& e : entradas) {
            const std::string onde = arquivo + " [" + e.contexto.toStdString() + "] \"" + e.origem.toStdString() + "\"";
            EXPECT_TRUE(e.tipo.isEmpty()) << onde << " is " << e.tipo.toStdString();
            EXPECT_FALSE(e.traducao.isEmpty()) << onde << " has no translation";
            // The same words are right in both languages only where the
            // translator says so.
            if (e.traducao == e.origem)
                EXPECT_EQ(e.comentario, korva::test::kMesmoTexto)
                    << onde << " is the Portuguese text copied; translate it, or give it the translator "
                    << "comment \"" << korva::test::kMesmoTexto.toStdString()
                    << "\" when the same words are right in this language";
            else
                EXPECT_NE(e.comentario, korva::test::kMesmoTexto) << onde << " is marked as the same text but differs";
            // "Caixa %1 de %2" may become "%2: caja %1", but a translation without %2 fails, since
            // the sorted lists then differ in length.
            EXPECT_EQ(marcadores(e.traducao), marcadores(e.origem))
                << onde << ": the translation \"" << e.traducao.toStdString() << "\" does not keep the placeholders";
            EXPECT_EQ(codigosErro(e.traducao), codigosErro(e.origem))
                << onde << ": the translation \"" << e.traducao.toStdString() << "\" changes an error code";
        }
    }
}
