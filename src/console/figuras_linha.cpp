/*
 * Reads a day's figures with one grouped statement and folds its rows into a FigurasLinha.
 * consulta builds the text for one line or for all of them, and ler binds the parameters and sorts
 * each result row by its total and codigo_erro columns. The total row gives the window count and
 * the median, the row without a code the accepted and unlabelled boxes, and each other row one
 * refusal. The database does the counting; recusadas and resumo work only on what ler stored.
 */
#include "console/figuras_linha.h"

#include "db/query.h"

#include <QStringList>

namespace {

// One row per error code of the refused boxes, one for the rows without a
// code (boxes recorded, with or without their label, and rows that are no
// box), and the day's total (total = 1). One line's day goes through the (day, line) index; every
// line's day through the creation-time index.
QStringList consulta(bool todasLinhas) {
    // The inner select classifies each log row and the outer one counts. grouping() is 1 on the
    // total row and 0 elsewhere, which tells the total from the group without a code, as both have
    // a null codigo_erro. For one accepted box, one unlabelled and one ERROR_0005, the rows are
    // (0, null, 1, 1), (0, ERROR_0005, 1, 0) and (1, null, 2, 1). The window leaves out its start
    // and includes its end: at 12:00:00 with ten minutes, a box of 11:50:00 is out. It sees only
    // rows of the chosen day, so it is shorter just after midnight.
    QStringList s = {
        QStringLiteral("select grouping(codigo_erro) total, codigo_erro,"),
        QStringLiteral("       count(*) filter (where caixa and not sem_etiqueta) caixas,"),
        QStringLiteral("       count(*) filter (where sem_etiqueta) sem_etiqueta,"),
        QStringLiteral("       count(*) filter (where caixa"),
        QStringLiteral("                          and data_criacao > referencia - :janela * interval '1 minute'"),
        QStringLiteral("                          and data_criacao <= referencia) caixas_janela,"),
        QStringLiteral("       percentile_cont(0.5) within group (order by tempo_ciclo_ms) ciclo_mediano_ms"),
        QStringLiteral("  from (select case when pa.id_lote_entrada is null and pa.mensagem_erro like 'ERROR\\_%'"),
        QStringLiteral("                    then substr(pa.mensagem_erro, 1, 10) end codigo_erro,"),
        QStringLiteral("               coalesce(pa.id_lote_entrada is not null"),
        QStringLiteral("                        and pa.mensagem_erro = 'Gerado Lote Entrada'"),
        QStringLiteral("                        or pa.id_lote_entrada is null and pa.mensagem_erro like 'ERROR\\_%',"),
        QStringLiteral("                        false) caixa,"),
        // The records still waiting for their label are few: their own small
        // index is read once, not the box records of the day one by one.
        QStringLiteral("               coalesce(pa.mensagem_erro = 'Gerado Lote Entrada' and pa.id_lote_entrada in"),
        QStringLiteral("                          (select s.id_lote_entrada from korva_pcp.lote_entrada s"),
        QStringLiteral("                            where s.etiqueta_impressa = 0), false) sem_etiqueta,"),
        QStringLiteral("               pa.data_criacao, pa.tempo_ciclo_ms,"),
        QStringLiteral("               coalesce(cast(:referencia as timestamp), localtimestamp(0)) referencia"),
        QStringLiteral("          from korva_pcp.producao_automatica pa"),
        QStringLiteral("         where pa.origem_automatica = 1"),
    };
    // Both forms select the same day, but each must keep its shape to match its index. Wrapping
    // data_criacao in a function in the first form would keep the plain creation-time index from
    // being used.
    if (todasLinhas) {
        s << QStringLiteral("           and pa.data_criacao >= :dia")
          << QStringLiteral("           and pa.data_criacao < :dia + interval '1 day'");
    } else {
        s << QStringLiteral("           and date_trunc('day', pa.data_criacao) = :dia")
          << QStringLiteral("           and pa.id_linha_producao = :id_linha_producao");
    }
    // The empty grouping set yields a total row even for a day without rows. The order puts the
    // refusals in code order, which ler keeps.
    s << QStringLiteral("       ) caixas") << QStringLiteral(" group by grouping sets ((codigo_erro), ())")
      << QStringLiteral(" order by total, codigo_erro nulls first");
    return s;
}

} // namespace

FigurasLinha FigurasLinha::ler(const QDate& dia, double idLinha, const std::optional<QDateTime>& referencia,
                               korva::db::Connection* conexao) {
    // This one test picks the text and decides whether the line is bound, since the text for all
    // lines has no such parameter.
    const bool todas = idLinha == 0;
    korva::db::Query q(conexao ? *conexao : korva::db::connection(QString::fromLatin1(korva::db::kDataBase)));
    for (const QString& l : consulta(todas))
        q.sql().add(l);
    q.setDateTime(QStringLiteral("dia"), QDateTime(dia, QTime(0, 0)));
    // An integer, so the line's key is compared as it is indexed.
    if (!todas)
        q.setInteger(QStringLiteral("id_linha_producao"), qlonglong(idLinha));
    // A null makes the statement's coalesce fall back to the server's clock, so the window does
    // not depend on this station's time.
    if (referencia)
        q.setDateTime(QStringLiteral("referencia"), *referencia);
    else
        q.setNull(QStringLiteral("referencia"));
    q.setInteger(QStringLiteral("janela"), kJanelaMinutos);
    q.open();

    // The counts start at zero, so a group absent from the result needs no handling.
    FigurasLinha f;
    for (; !q.eof(); q.next()) {
        if (q.field(QStringLiteral("total")).asInteger() == 1) {
            f.caixasJanela = q.field(QStringLiteral("caixas_janela")).asInteger();
            const korva::db::Field mediano = q.field(QStringLiteral("ciclo_mediano_ms"));
            if (!mediano.isNull())
                f.cicloMedianoMs = mediano.asFloat();
        } else if (q.field(QStringLiteral("codigo_erro")).isNull()) {
            f.aceitas = q.field(QStringLiteral("caixas")).asInteger();
            f.semEtiqueta = q.field(QStringLiteral("sem_etiqueta")).asInteger();
        } else {
            f.recusas.push_back(
                {q.field(QStringLiteral("codigo_erro")).asString(), q.field(QStringLiteral("caixas")).asInteger()});
        }
    }
    return f;
}

qlonglong FigurasLinha::recusadas() const {
    qlonglong n = 0;
    for (const Recusa& r : recusas)
        n += r.caixas;
    return n;
}

// The number of keys varies, with one for each refusal code between recusadas and caixas_min.
// arg() with a plain %1 ignores the locale, so a median of 1234 ms reads 1.234 everywhere; without
// a median the value is a dash.
QString FigurasLinha::resumo() const {
    QStringList partes;
    partes << QStringLiteral("aceitas=%1").arg(aceitas) << QStringLiteral("sem_etiqueta=%1").arg(semEtiqueta)
           << QStringLiteral("recusadas=%1").arg(recusadas());
    for (const Recusa& r : recusas)
        partes << QStringLiteral("%1=%2").arg(r.codigo).arg(r.caixas);
    partes << QStringLiteral("caixas_min=%1").arg(caixasPorMinuto(), 0, 'f', 1);
    partes << (cicloMedianoMs ? QStringLiteral("ciclo_mediano_s=%1").arg(*cicloMedianoMs / 1000.0, 0, 'f', 3)
                              : QStringLiteral("ciclo_mediano_s=-"));
    return partes.join(QLatin1Char(' '));
}
