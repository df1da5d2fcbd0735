/*
 * Supplies simulated boxes from the plant's PostgreSQL database and creates the pre-labels a line
 * lacks. caixasDoBanco works in one transaction: it takes an advisory lock, reads the free
 * pre-labels, has adicionarPreEtiquetas insert the shortfall, and reads again before it commits.
 * blocoDaLinha decides the product, id block and alphanumeric prefix of the inserted rows. The
 * rows read last become CaixaBanco values, with weights drawn from one seeded generator.
 */
#include "caixas_banco.h"

#include <libpq-fe.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace korva::sim {

namespace {

struct LiberaResultado {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LiberaResultado>;

// One libpq connection; every statement takes its values as bound parameters.
class Conexao {
public:
    explicit Conexao(const QString& conninfo) : m_con(PQconnectdb(conninfo.toUtf8().constData())) {
        if (PQstatus(m_con) != CONNECTION_OK)
            throw ErroCaixasBanco("cannot connect: " + std::string(PQerrorMessage(m_con)));
    }
    // Closing the session makes the server roll back an open transaction, so an exception after
    // BEGIN leaves no pre-labels behind and frees the advisory lock.
    ~Conexao() { PQfinish(m_con); }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    // Throws unless the statement ended as a completed command or a row set. Parameters travel as
    // text without declared types, which is why the SQL casts them, as in $1::bigint.
    Resultado exec(const char* sql, const QStringList& valores = {}) {
        std::vector<QByteArray> textos;
        std::vector<const char*> ponteiros;
        for (const QString& v : valores)
            textos.push_back(v.toUtf8());
        // These pointers only borrow the bytes in textos, which must stay alive and unchanged
        // until PQexecParams returns.
        for (const QByteArray& t : textos)
            ponteiros.push_back(t.constData());
        Resultado r(PQexecParams(m_con, sql, int(ponteiros.size()), nullptr, ponteiros.data(),
                                 nullptr, nullptr, 0));
        const ExecStatusType st = PQresultStatus(r.get());
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            throw ErroCaixasBanco(std::string(PQerrorMessage(m_con)));
        return r;
    }

private:
    PGconn* m_con;
};

// PQgetvalue gives an empty string for SQL NULL, so a caller that must tell them apart asks
// PQgetisnull first.
QString campo(const Resultado& r, int linha, int coluna) {
    return QString::fromUtf8(PQgetvalue(r.get(), linha, coluna));
}

// The day's pre-labels of the line that no box record has used yet; a
// pre-label waiting for its sample to be collected is not sent down the line.
const char* kLivres = R"(
SELECT pe.id_pre_etiqueta, coalesce(pe.id_alfa, ''), p.codigo_produto,
       coalesce(p.peso_liquido, 0), coalesce(p.peso_bruto, 0), coalesce(p.tara_producao, 0),
       coalesce(p.quantidade_embalagem, 1) * coalesce(p.quantidade_caixa, 1),
       coalesce(p.permite_peso_padrao, 0), coalesce(p.tipo_peso_padrao, ''),
       coalesce(p.variacao_peso_padrao_minimo, 0), coalesce(p.variacao_peso_padrao_maximo, 0)
  FROM korva_pcp.pre_etiqueta pe
  JOIN korva_ven.produto p ON p.sequencial_produto = pe.sequencial_produto
 WHERE pe.id_linha_producao = $1::bigint
   AND date_trunc('day', pe.data_criacao) = current_date
   AND (coalesce(pe.amostra, 'N') <> 'S' OR pe.data_coleta_amostra IS NOT NULL)
   AND ($3::int = 0 OR length(pe.id_alfa) = 7)
   AND NOT EXISTS (SELECT 1 FROM korva_pcp.producao_automatica pa
                    WHERE pa.id_pre_etiqueta = pe.id_pre_etiqueta AND pa.id_lote_entrada IS NOT NULL)
 ORDER BY pe.id_pre_etiqueta
 LIMIT $2::int)";

// The pre-label new ones copy: the line's first of the day.
const char* kModelo = R"(
SELECT pe.id_pre_etiqueta, coalesce(pe.id_alfa, ''), pe.sequencial_produto, pe.id_tabela_pcp
  FROM korva_pcp.pre_etiqueta pe
 WHERE pe.id_linha_producao = $1::bigint
   AND date_trunc('day', pe.data_criacao) = current_date
   AND ($2::int = 0 OR length(pe.id_alfa) = 7)
 ORDER BY pe.id_pre_etiqueta
 LIMIT 1)";

// Without pre-labels today: the product of the line's open order of the day.
const char* kOrdemDoDia = R"(
SELECT i.sequencial_produto
  FROM korva_pcp.tabela_pcp t
  JOIN korva_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp
 WHERE t.id_linha_producao = $1::bigint AND t.situacao = 'A' AND i.situacao = 'A'
   AND date_trunc('day', t.data_programacao) = current_date
 ORDER BY t.prioridade, i.id_item_tabela_pcp
 LIMIT 1)";

// What the new pre-labels of one call share; an empty prefixoAlfa means they get no alphanumeric
// id.
struct Bloco {
    qint64 base = 0; // ids base+1 .. base+9999
    QString sequencialProduto;
    QString idTabelaPcp; // empty = null
    QString prefixoAlfa; // first 5 characters of the alphanumeric ids
};

// Copies the day's first pre-label when there is one, used or not, and otherwise falls back to the
// open order. Throws when the line has neither, since there is then no product to label.
Bloco blocoDaLinha(Conexao& con, qint64 linha, bool exigeIdAlfa) {
    const QString l = QString::number(linha);
    const QString dia = campo(con.exec("SELECT current_date - date '2020-01-01'"), 0, 0);
    Bloco b;
    const Resultado modelo = con.exec(kModelo, {l, exigeIdAlfa ? "1" : "0"});
    if (PQntuples(modelo.get()) > 0) {
        const qint64 id = campo(modelo, 0, 0).toLongLong();
        // Cuts the id down to its block of ten thousand: 2000030007 gives base 2000030000.
        b.base = id - id % 10000;
        const QString alfa = campo(modelo, 0, 1);
        b.prefixoAlfa = alfa.size() == 7 ? alfa.left(5) : QString();
        b.sequencialProduto = campo(modelo, 0, 2);
        b.idTabelaPcp = PQgetisnull(modelo.get(), 0, 3) ? QString() : campo(modelo, 0, 3);
    } else {
        const Resultado ordem = con.exec(kOrdemDoDia, {l});
        if (PQntuples(ordem.get()) == 0)
            throw ErroCaixasBanco("line " + l.toStdString() +
                                  " has neither pre-labels nor an open order today; load the day's "
                                  "programme first (scripts/pg load DBNAME)");
        b.sequencialProduto = campo(ordem, 0, 0);
        b.base = dia.toLongLong() * 1000000 + linha * 10000;
    }
    // With exigeIdAlfa the model's id has 7 characters, so the prefix is empty here only when the
    // order supplied the block. Day 2000 gives "A2000".
    if (b.prefixoAlfa.isEmpty() && exigeIdAlfa)
        b.prefixoAlfa =
            QLatin1Char('A') + QString::number(dia.toLongLong() % 10000).rightJustified(4, '0');
    return b;
}

// Inserts rows with consecutive ids after the highest one in the block. Must run inside the
// caller's transaction: a throw halfway then undoes the rows already inserted, and the lock keeps
// a parallel run from reading the same highest id.
void adicionarPreEtiquetas(Conexao& con, qint64 linha, int quantidade, bool exigeIdAlfa) {
    const Bloco b = blocoDaLinha(con, linha, exigeIdAlfa);
    const QString base = QString::number(b.base);
    const qint64 ultimo =
        campo(con.exec(
                  "SELECT coalesce(max(id_pre_etiqueta), $1::bigint) FROM korva_pcp.pre_etiqueta "
                  "WHERE id_pre_etiqueta > $1::bigint AND id_pre_etiqueta < $1::bigint + 10000",
                  {base}),
              0, 0)
            .toLongLong();
    // Starts the suffix search at the last id's place in the block: after 2000030007 the first try
    // is 8, "08". The counter keeps rising across boxes, so no suffix is tried twice in one call.
    int sufixo = int(ultimo - b.base);
    for (int k = 1; k <= quantidade; ++k) {
        const qint64 id = ultimo + k;
        if (id - b.base > 9999)
            throw ErroCaixasBanco("the day's pre-label ids of line " + std::to_string(linha) +
                                  " are used up");
        QString alfa;
        if (!b.prefixoAlfa.isEmpty()) {
            // Next free alphanumeric id of the day.
            for (;;) {
                ++sufixo;
                const QString s = sufixoIdAlfa(sufixo);
                // Suffixes end at 1295, long before the block's 9999 ids do.
                if (s.isEmpty())
                    throw ErroCaixasBanco("the day's alphanumeric pre-label ids are used up");
                alfa = b.prefixoAlfa + s;
                // The fallback prefix holds the day but not the line, so another line may own this
                // code; the lookup therefore covers the whole table.
                if (PQntuples(
                        con.exec("SELECT 1 FROM korva_pcp.pre_etiqueta WHERE id_alfa = $1", {alfa})
                            .get()) == 0)
                    break;
            }
        }
        // Bound nulls are passed as SQL NULL through nullif on the empty text.
        con.exec("INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, "
                 "sequencial_produto, id_tabela_pcp, amostra, data_criacao) "
                 "VALUES ($1::bigint, nullif($2, ''), $3::bigint, $4::bigint, nullif($5, "
                 "'')::bigint, 'N', "
                 "LOCALTIMESTAMP(0))",
                 {QString::number(id), alfa, QString::number(linha), b.sequencialProduto,
                  b.idTabelaPcp});
    }
}

// Draws a gross weight around the nominal one: gross if known, else net plus tare, else 20 kg.
// Each box draws from the same generator, so the same seed and the same rows in the same order
// repeat the weights.
double pesoDaCaixa(const Resultado& r, int i, std::mt19937& rng) {
    const double liquido = campo(r, i, 3).toDouble();
    const double bruto = campo(r, i, 4).toDouble();
    const double tara = campo(r, i, 5).toDouble();
    const bool pesoPadrao = campo(r, i, 7).toInt() == 1 && campo(r, i, 8) == QLatin1String("V");
    double centro = bruto > 0 ? bruto : (liquido > 0 ? liquido + tara : 20.0);
    // Standard-weight products stay well inside their tolerance; the others
    // vary a little around the nominal box.
    double variacao = std::min(0.5, centro * 0.02);
    // Half of the tighter tolerance: 0.30 and 0.50 allow 0.15 either way. Other products get 2
    // percent, at most 0.5 kg: 0.42 for a 21 kg box.
    if (pesoPadrao)
        variacao = std::min(campo(r, i, 9).toDouble(), campo(r, i, 10).toDouble()) / 2;
    std::uniform_real_distribution<double> d(-variacao, variacao);
    const double peso = std::round((centro + d(rng)) * 100) / 100;
    // Keeps the weight within the five characters mensagemAplipack has for it.
    return std::clamp(peso, 0.01, 99.99);
}

} // namespace

// Maps 0..99 to two digits and 100..1295 to codes with a letter: 100 is "0A", 125 "0Z", 126 "1A",
// 360 "A0" and 1295 "ZZ". Outside that range the result is empty, which callers must check.
QString sufixoIdAlfa(int n) {
    if (n < 0)
        return {};
    if (n <= 99)
        return QString::number(n).rightJustified(2, QLatin1Char('0'));
    static const char* digitos = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int k = n - 100;
    for (int a = 0; a < 36; ++a)
        for (int b = 0; b < 36; ++b) {
            // Pairs of two digits already belong to 0..99, so they are passed over without using
            // up k.
            if (a < 10 && b < 10)
                continue;
            if (k-- == 0)
                return QString(QLatin1Char(digitos[a])) + QLatin1Char(digitos[b]);
        }
    return {};
}

QList<CaixaBanco> caixasDoBanco(const QString& conninfo, qint64 linha, int quantidade,
                                bool exigeIdAlfa, quint32 semente) {
    Conexao con(conninfo);
    const QString l = QString::number(linha);
    const QString alfa = exigeIdAlfa ? QStringLiteral("1") : QStringLiteral("0");
    // current_date and LOCALTIMESTAMP keep the transaction's start time, so a call that crosses
    // midnight still works on one day.
    con.exec("BEGIN");
    // Two simulators started together must neither share boxes nor ids.
    con.exec("SELECT pg_advisory_xact_lock(7401300)");
    Resultado livres = con.exec(kLivres, {l, QString::number(quantidade), alfa});
    // Noted before any insert, so that ids seen only in the second read can be marked as nova.
    QList<qint64> jaLivres;
    for (int i = 0; i < PQntuples(livres.get()); ++i)
        jaLivres << campo(livres, i, 0).toLongLong();
    if (PQntuples(livres.get()) < quantidade) {
        adicionarPreEtiquetas(con, linha, quantidade - PQntuples(livres.get()), exigeIdAlfa);
        livres = con.exec(kLivres, {l, QString::number(quantidade), alfa});
    }
    // Ends the lock too. The rows in livres are already in client memory and stay readable.
    con.exec("COMMIT");

    std::mt19937 rng(semente);
    QList<CaixaBanco> caixas;
    for (int i = 0; i < PQntuples(livres.get()); ++i) {
        CaixaBanco c;
        c.idPreEtiqueta = campo(livres, i, 0).toLongLong();
        c.idAlfa = campo(livres, i, 1);
        // The message formatters accept digits alone, so padding blanks must go.
        c.codigoProduto = campo(livres, i, 2).trimmed();
        // Both messages have two digits for the pieces: 0 becomes 1 and 120 becomes 99.
        c.pecas = std::clamp(int(std::lround(campo(livres, i, 6).toDouble())), 1, 99);
        c.pesoKg = pesoDaCaixa(livres, i, rng);
        c.nova = !jaLivres.contains(c.idPreEtiqueta);
        caixas << c;
    }
    return caixas;
}

} // namespace korva::sim
