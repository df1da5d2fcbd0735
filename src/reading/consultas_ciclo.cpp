/*
 * Builds, reuses and drops the set of statement objects one reading thread works with. The SQL
 * comes from the Consultas* namespaces and the labels module as lists of lines, which are copied
 * into a new query on the chosen connection. Statements are only prepared as text here; binding
 * parameters and running them is left to the user of each object.
 */
#include "reading/consultas_ciclo.h"

#include "labels/linha_log_producao.h"
#include "reading/consultas_etiqueta.h"
#include "reading/consultas_leitura.h"
#include "reading/consultas_lote.h"
#include "reading/consultas_ordem.h"
#include "reading/consultas_registro.h"

ConsultasCiclo::Consulta ConsultasCiclo::nova(const QStringList& linhas,
                                              const QString& conexao) {
    // The caller becomes the sole owner; with an empty `linhas` the object starts without text, as
    // Q_Aux does.
    auto q = std::make_unique<korva::db::Query>(conexao);
    for (const QString& l : linhas)
        q->sql().add(l);
    return q;
}

// Keeps the same object, so pointers to it stay valid, but rows and text of its former statement
// are gone afterwards. Copy out needed values first.
void ConsultasCiclo::trocarSql(korva::db::Query& q, const QStringList& linhas) {
    q.close();
    q.sql().clear();
    for (const QString& l : linhas)
        q.sql().add(l);
}

// Calling this again replaces each object and destroys the former one, so no reference to a
// statement may be kept across the call. criadas() looks at Q_Aux alone, which is set first.
void ConsultasCiclo::criar(const QString& conexao) {
    Q_Aux = nova({}, conexao);
    Q_LinhaProducao = nova(ConsultasLeitura::Q_LinhaProducao(), conexao);
    Q_InsereProducao_Automatica = nova(korva::labels::Q_InsereProducaoAutomatica.texto(), conexao);
    Q_Parametros = nova(ConsultasLeitura::Q_Parametros(), conexao);

    Q_OrdemProducaoDefault = nova(ConsultasOrdem::Q_OrdemProducaoDefault(), conexao);
    Q_Prioridade_OP = nova(ConsultasOrdem::Q_Prioridade_OP(), conexao);
    Q_OrdemProducao = nova(ConsultasOrdem::Q_OrdemProducao(), conexao);
    Q_DetalhesProduto = nova(ConsultasOrdem::Q_DetalhesProduto(), conexao);
    Q_Tara = nova(ConsultasOrdem::Q_Tara(), conexao);

    Q_ValidarEtiqueta = nova(ConsultasRegistro::Q_ValidarEtiqueta(), conexao);
    Q_InsereLoteEntrada = nova(ConsultasRegistro::Q_InsereLoteEntrada(), conexao);
    Q_Layout_Ordem = nova(ConsultasEtiqueta::Q_Layout_Ordem(), conexao);
    Q_Layout = nova(ConsultasEtiqueta::Q_Layout(), conexao);

    Q_DestinoOP = nova(ConsultasLote::Q_DestinoOP(), conexao);
    Q_LoteSeparacao = nova(ConsultasLote::Q_LoteSeparacao(), conexao);
    Q_PreEtiquetaQtdAmostra = nova(ConsultasLote::Q_PreEtiquetaQtdAmostra(), conexao);
    Q_InsereLoteSeparacao = nova(ConsultasLote::Q_InsereLoteSeparacao(), conexao);
    Q_PreEtiqueta = nova(ConsultasLote::Q_PreEtiqueta(), conexao);
    Q_AlteraPreEtiqueta = nova(ConsultasLote::Q_AlteraPreEtiqueta(), conexao);
    Q_BuscaOPAtiva = nova(ConsultasLote::Q_BuscaOPAtiva(), conexao);
}

void ConsultasCiclo::liberar() {
    // The list holds addresses because a unique_ptr cannot be copied. A new member must be added
    // here as well, or it outlives the release. Resetting an empty pointer does nothing, so a
    // second call is harmless.
    for (Consulta* c : {&Q_Aux, &Q_LinhaProducao, &Q_InsereProducao_Automatica, &Q_Parametros,
                        &Q_OrdemProducaoDefault, &Q_Prioridade_OP, &Q_OrdemProducao, &Q_DetalhesProduto,
                        &Q_Tara, &Q_ValidarEtiqueta, &Q_InsereLoteEntrada, &Q_Layout_Ordem, &Q_Layout,
                        &Q_DestinoOP, &Q_LoteSeparacao, &Q_PreEtiquetaQtdAmostra, &Q_InsereLoteSeparacao,
                        &Q_PreEtiqueta, &Q_AlteraPreEtiqueta, &Q_BuscaOPAtiva})
        c->reset();
}
