#pragma once
// The rows the console hands the reading thread for one line (its selected
// line, the line's current process, the station's scale and printer row),
// read from the database the way the console reads them, so the reading
// tests need no console window.
#include "db/query.h"
#include "reading/consultas_leitura.h"
#include "reading/registro.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace RegistrosLinha {

namespace detalhe {

// The first row of `sql` with its parameters set by `preparar`.
template <typename Preparar> Registro primeiraLinha(const QStringList& sql, Preparar preparar) {
    korva::db::Query q;
    for (const QString& l : sql)
        q.sql().add(l);
    preparar(q);
    q.open();
    return Registro::daLinhaAtual(q);
}

} // namespace detalhe

// The line's row of the console's line list: every column of the line.
inline Registro linhaSelecionada(double idLinha) {
    return detalhe::primeiraLinha(
        {QStringLiteral("select l.* from korva_pcp.linha_producao l"),
         QStringLiteral(" where l.id_linha_producao = :id_linha_producao")},
        [idLinha](korva::db::Query& q) {
            q.setFloat(QStringLiteral("id_linha_producao"), idLinha);
        });
}

// The company's production parameters, as the reading library reads them.
inline Registro parametros(double empresa) {
    return detalhe::primeiraLinha(ConsultasLeitura::Q_Parametros(), [empresa](korva::db::Query& q) {
        q.setFloat(QStringLiteral("codigo_empresa"), empresa);
    });
}

// The line's first process with manual exit weighing, with its description
// and whether another process of the line shares its group.
inline Registro processoAtual(double idLinha) {
    return detalhe::primeiraLinha(
        {QStringLiteral("select lpp.*, p.descricao descricao_processo,"),
         QStringLiteral("       (select count(1) from korva_pcp.linha_producao_processo x"),
         QStringLiteral("         where x.id_linha_producao = lpp.id_linha_producao"),
         QStringLiteral("           and x.agrupar = lpp.agrupar) possui_processo_irmao"),
         QStringLiteral("  from korva_pcp.linha_producao_processo lpp"),
         QStringLiteral("  join korva_pcp.processo p on p.id_processo = lpp.id_processo"),
         QStringLiteral(" where lpp.id_linha_producao = :id_linha_producao"),
         QStringLiteral("   and lpp.pesagem_saida = 'M'"),
         QStringLiteral(" order by lpp.sequencia")},
        [idLinha](korva::db::Query& q) {
            q.setFloat(QStringLiteral("id_linha_producao"), idLinha);
        });
}

// The station's scale row with its default scale item (printer ports).
inline Registro parametrosProducao(double empresa, const QString& estacao) {
    return detalhe::primeiraLinha(
        {QStringLiteral(
             "select p.*, pbi.id_parametro_balanca_item, pbi.comunicacao, pbi.ip, pbi.ip_porta"),
         QStringLiteral("  from korva_pcp.parametro_balanca p"),
         QStringLiteral("  left join korva_pcp.parametro_balanca_item pbi"),
         QStringLiteral("    on pbi.id_parametro_balanca = p.id_parametro_balanca"),
         QStringLiteral(" where p.codigo_empresa = :codigo_empresa and p.estacao = :estacao"),
         QStringLiteral("   and coalesce(pbi.padrao, 1) = 1"), QStringLiteral(" limit 1")},
        [empresa, &estacao](korva::db::Query& q) {
            q.setFloat(QStringLiteral("codigo_empresa"), empresa);
            q.setText(QStringLiteral("estacao"), estacao);
        });
}

// The active Aplipack lines, by name (the lines the "TODAS" entry runs as).
inline QList<Registro> linhasAplipack() {
    korva::db::Query q;
    q.sql().add(QStringLiteral("select l.* from korva_pcp.linha_producao l"));
    q.sql().add(QStringLiteral(" where l.fornecedor_esteira_automat = 'Aplipack' and l.ativa = 1"));
    q.sql().add(QStringLiteral("   and l.utiliza_esteira_automatizada = 1 order by l.descricao"));
    q.open();
    QList<Registro> linhas;
    for (; !q.eof(); q.next())
        linhas.append(Registro::daLinhaAtual(q));
    return linhas;
}

} // namespace RegistrosLinha
