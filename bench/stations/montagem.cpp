#include "montagem.h"

#include "banco_bench.h"
#include "processos_bench.h"

namespace {

// Station 7 gets line, product and workstation 107, product code 9007 and order 9100007.
constexpr int kBaseId = 100;              // line, product, workstation: 100 + station
constexpr int kBaseCodigo = 9000;         // product code: 9000 + station
constexpr qlonglong kBaseOrdem = 9100000; // order: 9100000 + station
constexpr int kDestino = 9100;            // destination and sales order of the stations
// Each station owns a block of 100000 numbers: station 2 starts at 8100200001. The base does not
// fit in 32 bits, hence qlonglong.
constexpr qlonglong kBasePreEtiqueta = 8100000000LL;
constexpr qlonglong kPreEtiquetasPorEstacao = 100000;

// Ports 5001 and 5002 give ARRAY[5001,5002]::int[]. SQL arrays count from 1, as bench_i does, so
// element bench_i is that station's port.
QString arraySql(const QList<quint16>& v) {
    QStringList t;
    for (quint16 p : v)
        t << QString::number(p);
    return QStringLiteral("ARRAY[%1]::int[]").arg(t.join(QLatin1Char(',')));
}

// One copy of the rows `onde` selects per station, changed by `mudar` (which
// may use bench_i, the station 1..N, and the arrays portas/impressoras).
QString clonar(const QString& tabela, const QString& onde, const QString& mudar, int n) {
    // The copy goes through a temporary table so that only the changed columns need naming.
    // bench_i must be dropped before the INSERT, because SELECT * has to match the columns of the
    // table. `onde` and `mudar` are filled in by one arg() call, so a % mark inside one is not
    // replaced by the other.
    return QStringLiteral("CREATE TEMP TABLE copia AS SELECT x.*, i AS bench_i FROM %1 x"
                          " CROSS JOIN generate_series(1, %2) i WHERE %3;"
                          "UPDATE copia SET %4;"
                          "ALTER TABLE copia DROP COLUMN bench_i;"
                          "INSERT INTO %1 SELECT * FROM copia;"
                          "DROP TABLE copia;")
        .arg(tabela)
        .arg(n)
        .arg(onde, mudar);
}

} // namespace

QList<EstacaoMontada> montarEstacoes(const bench::BancoBench& banco,
                                     const QList<quint16>& portasImpressora, int preEtiquetas,
                                     double loteKg) {
    const int n = int(portasImpressora.size());
    QList<EstacaoMontada> estacoes;
    QList<quint16> portas;
    for (int i = 1; i <= n; ++i) {
        EstacaoMontada e;
        e.indice = i;
        e.linha = kBaseId + i;
        e.codigoProduto = kBaseCodigo + i;
        // Must equal the name the SQL below builds, since the host is started with this one and
        // the scale settings are stored under the other.
        e.nome = QStringLiteral("BANCADA%1").arg(i, 2, 10, QLatin1Char('0'));
        e.portaControlador = bench::portaLivre();
        e.primeiraPreEtiqueta = kBasePreEtiqueta + i * kPreEtiquetasPorEstacao + 1;
        portas << e.portaControlador;
        estacoes << e;
    }
    // Station i's numbers must stay inside its block and not run into those of station i + 1.
    if (preEtiquetas >= kPreEtiquetasPorEstacao)
        bench::falhar(QStringLiteral("too many boxes per station"));

    // Kept in parentheses because it is pasted after IN. The copied orders carry other line
    // numbers, so it still finds only the original after they are inserted.
    const QString ordemLinha3 = QStringLiteral("(SELECT id_tabela_pcp FROM korva_pcp.tabela_pcp "
                                               "WHERE id_linha_producao = 3 AND situacao = 'A'"
                                               " AND data_programacao = current_date)");
    // Exactly one order is needed: two would give each station two copies with the same id. The
    // date is the server's, so the demo data must have an order for today.
    if (banco.valor(
            QStringLiteral("SELECT count(*) FROM korva_pcp.tabela_pcp WHERE id_tabela_pcp IN ") +
            ordemLinha3) != QLatin1String("1"))
        bench::falhar(
            QStringLiteral("the demo database has no single open order of line 3 for today"));

    // A single row with both port arrays, read by the subqueries in the clones below. It is
    // temporary and so tied to the session.
    QString sql =
        QStringLiteral("CREATE TEMP TABLE portas AS SELECT %1 AS controlador, %2 AS impressora;")
            .arg(arraySql(portas), arraySql(portasImpressora));
    // lpad pads 7 to 07 but also cuts 100 to 10, so the names are distinct only up to station 99.
    const QString nome = QStringLiteral("'BANCADA' || lpad(bench_i::text, 2, '0')");
    // The export destination: lots of at most loteKg, no sampling, kept open
    // for a day without boxes.
    sql += QStringLiteral(
               "CREATE TEMP TABLE copia AS SELECT * FROM korva_pec.destino_abate WHERE "
               "id_destino_abate = 2;"
               "UPDATE copia SET id_destino_abate = %1, descricao = 'Exportação bancada', sigla = "
               "'BX',"
               " utiliza_separacao_lote = 1, qtde_maxima_kg_lote = %2, tempo_parada_lote = 1,"
               " coleta_primeira_caixa_lote = 0, coleta_ultima_caixa_lote = 0, "
               "coleta_aleatoria_caixa_lote = 0,"
               " qtde_caixa_coleta_lote = 0, utiliza_coleta_lote = 0, controle_lote_por_op = 0;"
               "INSERT INTO korva_pec.destino_abate SELECT * FROM copia; DROP TABLE copia;"
               "INSERT INTO korva_ven.ordem_venda (id_ordem_venda, id_destino_abate, cliente)"
               " VALUES (%1, %1, 'Bancada de estações');")
               .arg(kDestino)
               .arg(loteKg);
    // The line's order item and pre-labels below use the same 100 + bench_i for the product.
    sql += clonar(
        QStringLiteral("korva_ven.produto"), QStringLiteral("x.sequencial_produto = 3"),
        QStringLiteral("sequencial_produto = %1 + bench_i, codigo_produto = (%2 + bench_i)::text,"
                       " codigo_barra = NULL, descricao = descricao || ' ' || bench_i")
            .arg(kBaseId)
            .arg(kBaseCodigo),
        n);
    sql +=
        clonar(QStringLiteral("korva_ven.produto_pcp"), QStringLiteral("x.sequencial_produto = 3"),
               QStringLiteral("sequencial_produto = %1 + bench_i").arg(kBaseId), n);
    sql += clonar(QStringLiteral("korva_pcp.linha_producao"),
                  QStringLiteral("x.id_linha_producao = 3"),
                  QStringLiteral("id_linha_producao = %1 + bench_i, descricao = %2,"
                                 " port_automatizacao = (SELECT controlador[bench_i] FROM portas),"
                                 " imprime_etiqueta_erro = 0")
                      .arg(kBaseId)
                      .arg(nome),
                  n);
    for (const char* t : {"korva_pcp.linha_producao_processo", "korva_pcp.usuario_linha_producao"})
        sql += clonar(QString::fromLatin1(t), QStringLiteral("x.id_linha_producao = 3"),
                      QStringLiteral("id_linha_producao = %1 + bench_i").arg(kBaseId), n);
    sql += clonar(
        QStringLiteral("korva_pcp.parametro_balanca"), QStringLiteral("x.estacao = 'ESTACAO01'"),
        QStringLiteral(
            "id_parametro_balanca = %1 + bench_i, estacao = %2,"
            " porta_impressora_1 = 'tcp://127.0.0.1:' || (SELECT impressora[bench_i] FROM portas)")
            .arg(kBaseId)
            .arg(nome),
        n);
    // The item and its parent get the same number, so the source must have a single item: a second
    // would repeat the id. The new parents have other station names, so the subquery still finds
    // only the original.
    sql +=
        clonar(QStringLiteral("korva_pcp.parametro_balanca_item"),
               QStringLiteral("x.id_parametro_balanca IN (SELECT id_parametro_balanca FROM"
                              " korva_pcp.parametro_balanca WHERE estacao = 'ESTACAO01')"),
               QStringLiteral(
                   "id_parametro_balanca_item = %1 + bench_i, id_parametro_balanca = %1 + bench_i")
                   .arg(kBaseId),
               n);
    sql += clonar(QStringLiteral("korva_pcp.tabela_pcp"),
                  QStringLiteral("x.id_tabela_pcp IN ") + ordemLinha3,
                  QStringLiteral("id_tabela_pcp = %1 + bench_i, id_linha_producao = %2 + bench_i,"
                                 " id_ordem_venda = %3, descricao = 'Bancada ' || bench_i")
                      .arg(kBaseOrdem)
                      .arg(kBaseId)
                      .arg(kDestino),
                  n);
    // Enough to produce for every box of the run.
    sql += clonar(
        QStringLiteral("korva_pcp.item_tabela_pcp"),
        QStringLiteral("x.id_tabela_pcp IN %1 AND x.situacao = 'A'").arg(ordemLinha3),
        QStringLiteral("id_item_tabela_pcp = (%1 + bench_i) * 10 + 1, id_tabela_pcp = %1 + bench_i,"
                       " sequencial_produto = %2 + bench_i, id_ordem_venda = %3,"
                       " quantidade_produzir = 1e9, quantidade_produzida = 0")
            .arg(kBaseOrdem)
            .arg(kBaseId)
            .arg(kDestino),
        n);
    // One row per station and k, 20 * 216 = 4320 with the defaults. The number for k = 1 is the
    // primeiraPreEtiqueta set above, and `%3 + i` serves as both line and product because they
    // share a base.
    sql += QStringLiteral("INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao,"
                          " sequencial_produto, amostra, data_criacao)"
                          " SELECT %1 + i * %2 + k, %3 + i, %3 + i, 'N', LOCALTIMESTAMP(0)"
                          " FROM generate_series(1, %4) i, generate_series(1, %5) k;")
               .arg(kBasePreEtiqueta)
               .arg(kPreEtiquetasPorEstacao)
               .arg(kBaseId)
               .arg(n)
               .arg(preEtiquetas);
    banco.executar(sql);
    // VACUUM cannot run inside a transaction block, so it is a call of its own and not the end of
    // `sql`. It also gives the planner fresh statistics on the rows just added.
    banco.executar(QStringLiteral("VACUUM ANALYZE korva_pcp.pre_etiqueta"));
    return estacoes;
}

// Three stations give "101, 102, 103", ready to go inside an SQL IN.
QString listaLinhas(const QList<EstacaoMontada>& estacoes) {
    QStringList l;
    for (const EstacaoMontada& e : estacoes)
        l << QString::number(e.linha);
    return l.join(QStringLiteral(", "));
}
