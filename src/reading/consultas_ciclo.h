#pragma once
// The reading thread's own statements: one object per console query of the
// same name, so the thread never works on the console's copies. Created when
// the thread is built, dropped when its run ends.
#include "db/query.h"

#include <QStringList>
#include <memory>

struct ConsultasCiclo {
    using Consulta = std::unique_ptr<korva::db::Query>;

    // Short statements in turn (sequence values, existence checks); each use
    // replaces its text, so a value read from it lasts until its next use.
    Consulta Q_Aux;
    Consulta Q_LinhaProducao;
    Consulta Q_InsereProducao_Automatica;
    // The company's production parameters, reopened by the order search for
    // a fresh transaction time.
    Consulta Q_Parametros;

    // Order resolution.
    Consulta Q_OrdemProducaoDefault;
    Consulta Q_Prioridade_OP;
    Consulta Q_OrdemProducao;
    Consulta Q_DetalhesProduto;
    Consulta Q_Tara;

    // Record creation and label layout.
    Consulta Q_ValidarEtiqueta;
    Consulta Q_InsereLoteEntrada;
    Consulta Q_Layout_Ordem;
    Consulta Q_Layout;

    // Export lot separation.
    Consulta Q_DestinoOP;
    Consulta Q_LoteSeparacao;
    Consulta Q_PreEtiquetaQtdAmostra;
    Consulta Q_InsereLoteSeparacao;
    Consulta Q_PreEtiqueta;
    Consulta Q_AlteraPreEtiqueta;
    Consulta Q_BuscaOPAtiva;

    // On the named connection (the database's by default).
    void criar(const QString& conexao = QString::fromLatin1(korva::db::kDataBase));
    void liberar();
    bool criadas() const { return bool(Q_Aux); }

    // A new statement object holding `linhas`.
    static Consulta nova(const QStringList& linhas = {},
                         const QString& conexao = QString::fromLatin1(korva::db::kDataBase));
    // Closes `q` and replaces its text with `linhas` (the Q_Aux pattern).
    static void trocarSql(korva::db::Query& q, const QStringList& linhas);
};
