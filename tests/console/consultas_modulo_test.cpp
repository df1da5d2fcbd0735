// The statements of the reading thread and of the console window, prepared on
// the demo database: the server must accept every one of them (its tables,
// columns, functions and the types of its parameters), so a misspelt name
// fails here rather than on a line. The label path's statements, which also
// declare the columns and parameters their code uses, have their own test.
#include "console/consultas_console.h"
#include "reading/consultas_balanca.h"
#include "reading/consultas_etiqueta.h"
#include "reading/consultas_leitura.h"
#include "reading/consultas_lote.h"
#include "reading/consultas_ordem.h"
#include "reading/consultas_registro.h"
#include "support/preparo_consulta.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The name is what ties the two tests together: one calls texto and prepares the result, the other
// compares nome with the declarations it reads from the headers' source. So nome must be spelt
// exactly like the function.
struct Consulta {
    const char* nome;
    std::function<QStringList()> texto;
};

// Builds name and call from the same token, so they cannot drift apart: (ConsultasLote,
// fecharLote) gives "fecharLote" and a lambda returning ConsultasLote::fecharLote(). The call
// passes no arguments, so a function that needs one takes a handwritten entry. The namespace is
// not part of the name.
#define KORVA_CONSULTA(ns, f)                                                                      \
    Consulta {                                                                                     \
#f, [] { return ns::f(); }                                                                 \
    }

// quantidadeProduzida stands here twice, once per value of its argument, so that both calls are
// prepared. The name check is satisfied by either entry and would not notice the other being
// removed.
const Consulta kConsultas[] = {
    KORVA_CONSULTA(ConsultasBalanca, Q_Balanca),
    KORVA_CONSULTA(ConsultasBalanca, Q_ListaBalanca),
    KORVA_CONSULTA(ConsultasEtiqueta, Q_Layout_Ordem),
    KORVA_CONSULTA(ConsultasEtiqueta, Q_Layout),
    KORVA_CONSULTA(ConsultasLeitura, Q_LinhaProducao),
    KORVA_CONSULTA(ConsultasLeitura, Q_Parametros),
    KORVA_CONSULTA(ConsultasLeitura, Q_ParametrosPLC),
    KORVA_CONSULTA(ConsultasLeitura, gravarLinhaDiario),
    KORVA_CONSULTA(ConsultasLeitura, proximoIdProducaoAutomatica),
    KORVA_CONSULTA(ConsultasLeitura, tempoCicloProducaoAutomatica),
    KORVA_CONSULTA(ConsultasLeitura, caixaJaUtilizada),
    KORVA_CONSULTA(ConsultasLeitura, loteEntradaGravado),
    KORVA_CONSULTA(ConsultasLeitura, preEtiquetaELinha),
    KORVA_CONSULTA(ConsultasLeitura, preEtiquetaPorIdAlfa),
    KORVA_CONSULTA(ConsultasLote, Q_DestinoOP),
    KORVA_CONSULTA(ConsultasLote, Q_LoteSeparacao),
    KORVA_CONSULTA(ConsultasLote, Q_PreEtiquetaQtdAmostra),
    KORVA_CONSULTA(ConsultasLote, Q_InsereLoteSeparacao),
    KORVA_CONSULTA(ConsultasLote, Q_PreEtiqueta),
    KORVA_CONSULTA(ConsultasLote, Q_AlteraPreEtiqueta),
    KORVA_CONSULTA(ConsultasLote, Q_BuscaOPAtiva),
    KORVA_CONSULTA(ConsultasLote, atualizarLote),
    KORVA_CONSULTA(ConsultasLote, fecharLote),
    KORVA_CONSULTA(ConsultasLote, numerarLote),
    KORVA_CONSULTA(ConsultasLote, travarNumeracaoLote),
    KORVA_CONSULTA(ConsultasOrdem, Q_OrdemProducaoDefault),
    KORVA_CONSULTA(ConsultasOrdem, Q_Prioridade_OP),
    KORVA_CONSULTA(ConsultasOrdem, Q_OrdemProducao),
    KORVA_CONSULTA(ConsultasOrdem, Q_DetalhesProduto),
    KORVA_CONSULTA(ConsultasOrdem, Q_Tara),
    KORVA_CONSULTA(ConsultasOrdem, situacaoItem),
    KORVA_CONSULTA(ConsultasOrdem, controlePecaMercadoInterno),
    KORVA_CONSULTA(ConsultasOrdem, controlePecaOrdemVenda),
    Consulta{"quantidadeProduzida", [] { return ConsultasOrdem::quantidadeProduzida(false); }},
    Consulta{"quantidadeProduzida", [] { return ConsultasOrdem::quantidadeProduzida(true); }},
    KORVA_CONSULTA(ConsultasOrdem, concluirItem),
    KORVA_CONSULTA(ConsultasOrdem, pesoPadraoProduto),
    KORVA_CONSULTA(ConsultasRegistro, Q_ValidarEtiqueta),
    KORVA_CONSULTA(ConsultasRegistro, Q_InsereLoteEntrada),
    KORVA_CONSULTA(ConsultasRegistro, proximoIdLoteEntrada),
    KORVA_CONSULTA(ConsultasRegistro, codigoFabrica),
    KORVA_CONSULTA(ConsultasRegistro, parametrosNumeracao),
    KORVA_CONSULTA(ConsultasRegistro, etiquetaImpressa),
    KORVA_CONSULTA(ConsultasRegistro, registroDaCaixa),
    KORVA_CONSULTA(ConsultasConsole, Q_Empresa),
    KORVA_CONSULTA(ConsultasConsole, Q_ValidaTodasLinhasAplipack),
    KORVA_CONSULTA(ConsultasConsole, Q_ParametrosProducao),
    KORVA_CONSULTA(ConsultasConsole, Q_Processo),
    KORVA_CONSULTA(ConsultasConsole, MainTable),
    KORVA_CONSULTA(ConsultasConsole, NovidadesGrade),
    KORVA_CONSULTA(ConsultasConsole, Q_ListError),
};

#undef KORVA_CONSULTA

using ConsultasModulo = korva::test::ConsultasNoBancoDemo;

TEST_F(ConsultasModulo, TheServerAcceptsEveryStatementOfTheReadingThreadAndTheConsole) {
    for (const Consulta& c : kConsultas) {
        // Lasts for one pass of the loop and puts the statement's name in its failure message.
        SCOPED_TRACE(c.nome);
        // Joining with a newline keeps the last word of one line from running into the first word
        // of the next.
        const korva::test::Preparo p = preparar(c.texto().join(QLatin1Char('\n')));
        // An empty erro counts as accepted. EXPECT rather than ASSERT lets the loop go on, so one
        // run reports every refused statement.
        EXPECT_EQ(p.erro.toStdString(), "");
    }
}

// A statement declared in a query file but left out of the table above
// would never be prepared here.
TEST_F(ConsultasModulo, TheTableHoldsEveryStatementOfTheQueryFiles) {
    // With MultilineOption, ^ matches at each line start, so only declarations beginning in column
    // one with QStringList are found; an indented or prefixed one is passed over. Group 1 holds
    // the bare function name.
    const QRegularExpression declaracao(QStringLiteral(R"(^QStringList (\w+)\()"),
                                        QRegularExpression::MultilineOption);
    QStringList declaradas;
    const QString fonte = QStringLiteral(KORVA_SOURCE_DIR);
    // entryList gives bare file names, and replacing the empty match at ^ puts the folder in
    // front: consultas_lote.h becomes src/reading/consultas_lote.h. A new consultas_*.h in that
    // folder is picked up by itself, while the console's header is listed by hand.
    const QStringList arquivos = QDir(fonte + QStringLiteral("/src/reading"))
                                     .entryList({QStringLiteral("consultas_*.h")}, QDir::Files)
                                     .replaceInStrings(QRegularExpression(QStringLiteral("^")),
                                                       QStringLiteral("src/reading/"))
                                 << QStringLiteral("src/console/consultas_console.h");
    for (const QString& arquivo : arquivos) {
        QFile f(fonte + QLatin1Char('/') + arquivo);
        // An unread header would add no names and hide its missing statements, so the test stops
        // here.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        for (auto m = declaracao.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();)
            declaradas << m.next().captured(1);
    }
    // Guards against an empty pass: if the pattern or the folder stopped matching, nothing would
    // be declared and so nothing missing. Ten is a floor, not the expected count.
    ASSERT_GT(declaradas.size(), 10);
    QStringList ausentes;
    for (const QString& nome : declaradas) {
        bool presente = false;
        for (const Consulta& c : kConsultas)
            presente = presente || nome == QLatin1String(c.nome);
        if (!presente)
            ausentes << nome;
    }
    // The names are gathered first and compared as one string, so a failure lists all the missing
    // ones together.
    EXPECT_EQ(ausentes.join(QLatin1Char(' ')).toStdString(), "");
}

} // namespace
