// Every named statement of the label path, prepared on the demo database:
// the server must accept its text, return every column the code reads from
// it, and have exactly the parameters the code binds. A misspelt column,
// table or parameter fails here rather than on a line.
#include "labels/catalogo_consultas.h"
#include "support/preparo_consulta.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using korva::labels::ConsultaNomeada;

namespace {

QSet<QString> nomes(std::string_view lista) {
    QSet<QString> s;
    for (const QString& n : QString::fromLatin1(lista.data(), qsizetype(lista.size()))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s.insert(n.toLower());
    return s;
}

QString lista(QStringList l) {
    l.sort();
    return l.join(QLatin1Char(' '));
}

class ConsultasNomeadas : public korva::test::ConsultasNoBancoDemo {
protected:
    // What the server makes of one statement; empty when it agrees with
    // what the code declares.
    static QString divergencia(const ConsultaNomeada& c) {
        const korva::test::Preparo p = preparar(c.sql());
        if (!p.erro.isEmpty())
            return QStringLiteral("not prepared: ") + p.erro;
        QString falha;
        if (p.parametros != nomes(c.parametros))
            falha += QStringLiteral("parameters in the text: ") + lista(p.parametros.values()) +
                     QStringLiteral("; bound by the code: ") + lista(nomes(c.parametros).values()) +
                     QLatin1Char('\n');
        for (const QString& coluna : nomes(c.colunas))
            if (!p.colunas.contains(coluna))
                falha += QStringLiteral("column read by the code not returned: ") + coluna +
                         QLatin1Char('\n');
        return falha;
    }
};

TEST_F(ConsultasNomeadas, TheServerAgreesWithTheColumnsAndParametersOfEach) {
    const auto consultas = korva::labels::consultasNomeadas();
    ASSERT_FALSE(consultas.empty());
    for (const ConsultaNomeada* c : consultas) {
        SCOPED_TRACE(c->nome);
        EXPECT_EQ(divergencia(*c).toStdString(), "");
    }
}

// A statement declared in a header but left out of the catalogue would
// never be prepared here.
TEST_F(ConsultasNomeadas, TheCatalogueHoldsEveryNamedStatementOfTheLabelPath) {
    const QString fonte = QStringLiteral(KORVA_SOURCE_DIR);
    QSet<QString> declaradas;
    const QRegularExpression declaracao(
        QStringLiteral(R"(inline\s+constexpr\s+ConsultaNomeada\s+(\w+)\s*\{)"));
    const QDir pasta(fonte + QStringLiteral("/src/labels"));
    for (const QString& nome : pasta.entryList({QStringLiteral("*.h")}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = declaracao.globalMatch(texto); m.hasNext();)
            declaradas.insert(m.next().captured(1));
    }
    ASSERT_FALSE(declaradas.isEmpty());
    QSet<QString> catalogo;
    for (const ConsultaNomeada* c : korva::labels::consultasNomeadas())
        catalogo.insert(QString::fromLatin1(c->nome));
    EXPECT_EQ(lista((declaradas - catalogo).values()).toStdString(), "");
}

} // namespace
