/*
 * Fills a benchmark database with past boxes by streaming rows into four tables over a single
 * libpq connection. Nothing about a box is stored between tables: a generator derives it from its
 * number n alone, so each table's pass recomputes the same box and the rows agree. Base ids are
 * read first, then the tables are copied one after another in one transaction, orders before the
 * pre-labels, box records and log rows that carry their ids. The sequences are moved last, just
 * before the commit.
 */
#include "historico.h"

#include "banco_bench.h"
#include "reading/mensagens_erro.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

using Conexao = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Resultado = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Accepts a command's result as well as rows, so it serves SET, BEGIN and SELECT alike. With
// several statements in one string PQexec hands back only the last one's result. Server errors go
// to falhar with the connection's message.
Resultado rodar(PGconn* c, const QString& sql) {
    Resultado r(PQexec(c, sql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    return r;
}

// First column of the first row. No row gives 0, and so does SQL NULL, which libpq returns as an
// empty string: min() over an empty table therefore reads as 0.
qlonglong numero(PGconn* c, const QString& sql) {
    const Resultado r = rodar(c, sql);
    return PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong() : 0;
}

// One table's rows through COPY ... FROM STDIN (text format), sent in
// chunks of about a megabyte.
class Copia {
public:
    // Puts the connection in copy-in mode, where it takes no other command until terminar() has
    // run. Each Copia therefore lives in its own block and is finished before the next begins.
    Copia(PGconn* c, const char* tabelaEColunas) : m_c(c) {
        const Resultado r(PQexec(c, (std::string("COPY ") + tabelaEColunas + " FROM STDIN").c_str()),
                          &PQclear);
        if (PQresultStatus(r.get()) != PGRES_COPY_IN)
            falhar(QString::fromUtf8(PQerrorMessage(c)).trimmed());
        // The extra room lets the row that crosses the threshold fit without a reallocation.
        m_buffer.reserve(kTamanho + 4096);
    }
    // `texto` is one complete row, tabs and final newline included, and `n` its exact length.
    void linha(const char* texto, int n) {
        m_buffer.append(texto, std::size_t(n));
        if (m_buffer.size() >= kTamanho)
            enviar();
    }
    // Has to be called: there is no destructor to send the last partial chunk. Rows the server
    // rejects, for a constraint for instance, show up in the results read here.
    void terminar() {
        enviar();
        if (PQputCopyEnd(m_c, nullptr) != 1)
            falhar(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
        // libpq accepts the next command only after PQgetResult has returned null, so the results
        // are read to the end.
        for (Resultado r(PQgetResult(m_c), &PQclear); r; r.reset(PQgetResult(m_c)))
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                falhar(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
    }

private:
    static constexpr std::size_t kTamanho = 1 << 20;
    void enviar() {
        if (!m_buffer.empty() && PQputCopyData(m_c, m_buffer.data(), int(m_buffer.size())) != 1)
            falhar(QString::fromUtf8(PQerrorMessage(m_c)).trimmed());
        m_buffer.clear();
    }
    PGconn* m_c;
    std::string m_buffer;
};

// A refusal and how often a line meets it, in ten-thousandths of its boxes.
struct Recusa {
    QString mensagem;
    int partes;
    bool semPreEtiqueta; // nothing was read
    bool preEtiquetaInexistente;
};

// About 4 % of a line's boxes are refused, mostly for their weight or for a
// pre-label the boxing never made.
const std::vector<Recusa>& recusas() {
    // The parts add up to 400 of 10000. The vector is static because each refused Caixa keeps a
    // pointer to its entry.
    static const std::vector<Recusa> r = {
        {MensagensErro::ERROR_0001, 50, true, false},  {MensagensErro::ERROR_0003, 100, false, false},
        {MensagensErro::ERROR_0004, 100, false, true}, {MensagensErro::ERROR_0005, 50, false, false},
        {MensagensErro::ERROR_0008, 50, false, false}, {MensagensErro::ERROR_0009, 50, false, false},
    };
    return r;
}

// A stable pseudo-random number for box n (the same in every table).
quint64 mistura(quint64 n) {
    // Each step can be undone, so different n give different results; the shifts carry high bits
    // down to where the modulos look. Zero stays zero: box 0 gets the first refusal, the first
    // product, 1 piece, 8000 g and 300 ms.
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    n *= 0xc4ceb9fe1a85ec53ULL;
    return n ^ (n >> 33);
}

// Order ids are laid out in steps of this count, and the lines are numbered from 1 to it.
constexpr int kLinhas = 4;
constexpr qlonglong kPrimeiraPreEtiqueta = 1000000000LL;

struct Produto {
    qlonglong sequencial;
    qlonglong codigo;
};

// What every table says of box n.
struct Caixa {
    int dia = 0; // 0: the first day of the history
    int segundoDoDia = 0;
    int linha = 1;
    // Points into the Gerador's own list, so a Caixa must not outlive its generator.
    const Produto* produto = nullptr;
    // Null for an accepted box.
    const Recusa* recusa = nullptr;
    int pecas = 0;
    int pesoGramas = 0;
    int cicloMs = 0;
};

class Gerador {
public:
    Gerador(qlonglong caixas, int dias, std::vector<Produto> produtos)
        : m_caixas(caixas), m_dias(dias), m_produtos(std::move(produtos)) {
        // Day 0 is `dias` days ago and the last one is yesterday; today gets no history. The dates
        // are formatted once here rather than for each box.
        const QDate primeiro = QDate::currentDate().addDays(-dias);
        for (int d = 0; d < dias; ++d)
            m_datas.push_back(primeiro.addDays(d).toString(Qt::ISODate).toStdString());
    }

    // Depends only on n and the constructor's arguments. Needs 0 <= n < m_caixas and at least one
    // product.
    Caixa caixa(qlonglong n) const {
        Caixa c;
        // Boxes in time order: the day, then the moment between 06:00 and 22:00.
        c.dia = int(n * m_dias / m_caixas);
        // The remainder of the day's division is how far into the day the box falls. With 1000
        // boxes over 10 days, n = 250 gives day 2 and remainder 500: 21600 + 500 * 57600 / 1000 =
        // 50400 s, 14:00. The remainder stays below m_caixas, so 22:00 is not reached.
        const qlonglong fracao = (n * m_dias) % m_caixas;
        c.segundoDoDia = 6 * 3600 + int(fracao * 16 * 3600 / m_caixas);
        c.linha = 1 + int(n % kLinhas);
        const quint64 h = mistura(quint64(n));
        c.produto = &m_produtos[(h >> 8) % m_produtos.size()];
        // Walks the refusals by subtracting their parts. A draw of 170 loses 50, then 100, and the
        // 20 left falls under the third entry's 100; 400 or more passes them all and the box is
        // accepted.
        int sorteio = int(h % 10000);
        for (const Recusa& r : recusas()) {
            if (sorteio < r.partes) {
                c.recusa = &r;
                break;
            }
            sorteio -= r.partes;
        }
        // Different bits of h feed each value, so they do not move together: 1 to 20 pieces, 8000
        // to 29999 g, 300 to 1499 ms.
        c.pecas = 1 + int((h >> 20) % 20);
        c.pesoGramas = 8000 + int((h >> 28) % 22000);
        c.cicloMs = 300 + int((h >> 40) % 1200);
        return c;
    }
    const std::string& data(int dia) const { return m_datas[std::size_t(dia)]; }
    qlonglong caixas() const { return m_caixas; }
    int dias() const { return m_dias; }

private:
    qlonglong m_caixas;
    int m_dias;
    std::vector<Produto> m_produtos;
    std::vector<std::string> m_datas;
};

std::string hora(int segundo) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", segundo / 3600, segundo / 60 % 60, segundo % 60);
    return b;
}

} // namespace

ResumoHistorico gerarHistorico(const QString& conninfo, qlonglong caixas, int dias) {
    QElapsedTimer relogio;
    relogio.start();
    ResumoHistorico resumo;
    resumo.caixas = caixas;
    resumo.dias = dias;
    // Returns before connecting, with the counts asked for but nothing written. The generator
    // divides by `caixas`, so zero must not get past here.
    if (caixas <= 0 || dias <= 0)
        return resumo;
    Conexao con(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
    if (PQstatus(con.get()) != CONNECTION_OK)
        falhar(QString::fromUtf8(PQerrorMessage(con.get())).trimmed());
    PGconn* c = con.get();
    // The rows are built as UTF-8, which the server must be told. With synchronous_commit off, the
    // commit does not wait for the log to reach the disk.
    rodar(c, QStringLiteral("SET client_encoding = 'UTF8'; SET synchronous_commit = off"));

    std::vector<Produto> produtos;
    {
        // The fixed order makes box n pick the same product on each run over the same product
        // table.
        const Resultado r = rodar(c, QStringLiteral("SELECT sequencial_produto, codigo_produto FROM "
                                                    "korva_ven.produto ORDER BY 1"));
        for (int i = 0; i < PQntuples(r.get()); ++i)
            produtos.push_back({QByteArray(PQgetvalue(r.get(), i, 0)).toLongLong(),
                                QByteArray(PQgetvalue(r.get(), i, 1)).toLongLong()});
    }
    if (produtos.empty())
        falhar(QStringLiteral("history: the database has no products"));
    const Gerador g(caixas, dias, std::move(produtos));

    // Ids after everything there is, as the sequences would have given them.
    const qlonglong empresa =
        numero(c, QStringLiteral("SELECT min(codigo_empresa) FROM korva_pcp.linha_producao"));
    const qlonglong baseTabela =
        numero(c, QStringLiteral("SELECT coalesce(max(id_tabela_pcp), 0) FROM korva_pcp.tabela_pcp"));
    // The higher of the sequence and the largest id: rows may have been inserted past the
    // sequence, or the sequence may have run ahead of the rows.
    const qlonglong baseProducao = numero(
        c, QStringLiteral("SELECT greatest((SELECT last_value FROM korva_pcp.sq_producao_automatica),"
                          " (SELECT coalesce(max(id_producao_automatica), 0) FROM korva_pcp.producao_automatica))"));
    const qlonglong baseLote = numero(
        c, QStringLiteral("SELECT greatest((SELECT last_value FROM korva_pcp.sq_lote_entrada),"
                          " (SELECT coalesce(max(id_lote_entrada), 0) FROM korva_pcp.lote_entrada))"));
    const qlonglong baseNumero =
        numero(c, QStringLiteral("SELECT last_value FROM korva_pcp.sq_numero_caixa")) + 1000;
    // Pre-label ids start at a fixed number instead of following a sequence, so the range must be
    // free. A second history on the same database stops here.
    const qlonglong preExistente = numero(
        c, QStringLiteral("SELECT count(*) FROM korva_pcp.pre_etiqueta WHERE id_pre_etiqueta BETWEEN %1 AND %2")
               .arg(kPrimeiraPreEtiqueta)
               .arg(kPrimeiraPreEtiqueta + caixas));
    if (preExistente > 0)
        falhar(QStringLiteral("history: pre-label ids from %1 are taken").arg(kPrimeiraPreEtiqueta));
    const auto tabela = [&](const Caixa& cx) { return baseTabela + 1 + qlonglong(cx.dia) * kLinhas + cx.linha - 1; };

    rodar(c, QStringLiteral("BEGIN"));
    // Shared by the row formats below. It must hold the longest row, since snprintf returns the
    // full length even when it cuts the text.
    char b[640];
    {
        // The day's order of each line, finished.
        Copia t(c, "korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao,"
                   " data_programacao, descricao)");
        for (int d = 0; d < dias; ++d)
            for (int l = 1; l <= kLinhas; ++l)
                t.linha(b, std::snprintf(b, sizeof b, "%lld\t%lld\t%d\tF\t%s 05:00:00\tHistorico\n",
                                         baseTabela + 1 + qlonglong(d) * kLinhas + l - 1, empresa, l,
                                         g.data(d).c_str()));
        t.terminar();
    }
    {
        Copia t(c, "korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto,"
                   " id_tabela_pcp, amostra, pecas, data_criacao)");
        // Refused boxes get a pre-label row too, even those whose log row will not point to it.
        for (qlonglong n = 0; n < caixas; ++n) {
            const Caixa cx = g.caixa(n);
            t.linha(b, std::snprintf(b, sizeof b, "%lld\t%d\t%lld\t%lld\tN\t%d\t%s 05:00:00\n",
                                     kPrimeiraPreEtiqueta + n, cx.linha, cx.produto->sequencial, tabela(cx),
                                     cx.pecas, g.data(cx.dia).c_str()));
        }
        t.terminar();
    }
    {
        Copia t(c, "korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,"
                   " peso, tara_total, quantidade, tipo_movimento, especie_movimento, producao,"
                   " id_linha_producao, id_tabela_pcp, data_etiqueta)");
        for (qlonglong n = 0; n < caixas; ++n) {
            const Caixa cx = g.caixa(n);
            // The refused box's id and box number stay unused. The gap lets the log pass compute a
            // record's id from n alone.
            if (cx.recusa)
                continue;
            const std::string& dia = g.data(cx.dia);
            t.linha(b, std::snprintf(b, sizeof b, "%lld\t%08lld%03d\t%s\t%lld\t%d.%03d\t0.500\t%d\t1\tPRD\t1\t%d\t%lld\t%s\n",
                                     baseLote + 1 + n, baseNumero + n, cx.linha, dia.c_str(),
                                     cx.produto->sequencial, cx.pesoGramas / 1000, cx.pesoGramas % 1000,
                                     cx.pecas, cx.linha, tabela(cx), dia.c_str()));
        }
        t.terminar();
    }
    {
        Copia t(c, "korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
                   " id_lote_entrada, id_tabela_pcp, data_producao, data_criacao, usuario_criacao, string_plc,"
                   " mensagem_erro, origem_automatica, tempo_ciclo_ms)");
        const std::string aceita = "Gerado Lote Entrada";
        for (qlonglong n = 0; n < caixas; ++n) {
            const Caixa cx = g.caixa(n);
            const std::string& dia = g.data(cx.dia);
            // A missing pre-label gets an id from a range this history does not create, still ten
            // digits wide like the others.
            const qlonglong pre = cx.recusa && cx.recusa->preEtiquetaInexistente ? 9000000000LL + n
                                                                                 : kPrimeiraPreEtiqueta + n;
            // Product code 1003, pre-label 1000000005, 7 pieces and 12045 g give
            // 0000010031000000005R1X07%12045g.
            char plc[96];
            if (cx.recusa && cx.recusa->semPreEtiqueta)
                std::snprintf(plc, sizeof plc, "NO LEIDO");
            else
                std::snprintf(plc, sizeof plc, "%09lld%010lldR1X%02d%%%dg", cx.produto->codigo, pre, cx.pecas,
                              cx.pesoGramas);
            const std::string mensagem = cx.recusa ? cx.recusa->mensagem.toStdString() : aceita;
            // \N is how COPY's text format writes NULL.
            const std::string idPre =
                cx.recusa && cx.recusa->semPreEtiqueta ? std::string("\\N") : std::to_string(pre);
            const std::string idLote = cx.recusa ? std::string("\\N") : std::to_string(baseLote + 1 + n);
            t.linha(b, std::snprintf(b, sizeof b, "%lld\t%d\t%s\t%s\t%lld\t%s\t%s %s\tkorva\t%s\t%s\t1\t%d\n",
                                     baseProducao + 1 + n, cx.linha, idPre.c_str(), idLote.c_str(), tabela(cx),
                                     dia.c_str(), dia.c_str(), hora(cx.segundoDoDia).c_str(), plc,
                                     mensagem.c_str(), cx.cicloMs));
            resumo.recusadas += cx.recusa != nullptr;
        }
        t.terminar();
    }
    // setval is not undone by a rollback, so it waits until the copies have succeeded. The last
    // log id is baseProducao + caixas, and the next one drawn follows it.
    rodar(c, QStringLiteral("SELECT setval('korva_pcp.sq_producao_automatica', %1);"
                            "SELECT setval('korva_pcp.sq_lote_entrada', %2);"
                            "SELECT setval('korva_pcp.sq_numero_caixa', %3);")
                 .arg(baseProducao + caixas)
                 .arg(baseLote + caixas)
                 .arg(baseNumero + caixas));
    rodar(c, QStringLiteral("COMMIT"));
    resumo.segundos = double(relogio.elapsed()) / 1000.0;
    return resumo;
}

} // namespace bench
