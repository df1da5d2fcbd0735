/*
 * Works out the production context of one box by running database queries and writing their
 * results into the shared cycle object `c`. In `BuscaProduto`, the order search files candidate
 * orders and opens `Q_OrdemProducao`. The order found there is bound into `Q_DetalhesProduto`,
 * whose current row then feeds the lot, limits, dates, expiry, tare and piece-control steps. The
 * queries live in `c.consultas` and are reused from box to box, so the code closes them, binds
 * them again and reads them through null-tolerant helpers. A refusal is reported through `vERRO`,
 * not through a return value.
 */
#include "reading/resolucao_ordem.h"

#include "db/query.h"
#include "module/utilitarios.h"
#include "reading/ciclo_caixa.h"
#include "reading/consultas_ordem.h"
#include "reading/conversoes.h"
#include "reading/log.h"
#include "reading/mensagens_erro.h"

#include <QScopeGuard>
#include <QSet>

using korva::db::Field;
using korva::db::Query;

namespace {

// Key of KORVA.CLAUSULA_IN under which the candidate orders are filed.
constexpr int kChaveOrdens = 9;

// Stands in for a column that has no row behind it, so callers need only one `isNull()` test for
// both a missing row and a null column.
Field campoNulo(const QString& nome) {
    return Field(nome, korva::db::FieldType::Text, QVariant());
}

// A column of the current row, null when the query is closed or past its last
// row (the way the steps read a query left open by an earlier box).
Field campo(const Query& q, const QString& nome) {
    if (!q.isActive() || q.eof())
        return campoNulo(nome);
    return q.field(nome);
}

// Appends to the SQL the query already holds, so it is called on newly declared queries; on a
// reused one the statements would run together.
void preencher(Query& q, const QStringList& linhas) {
    for (const QString& l : linhas)
        q.sql().add(l);
}

// A date column as a QDate, null when it is null.
QVariant data(const Field& f) {
    // The null comes back as an invalid `QVariant`, which is what the callers test with
    // `isValid()` before falling back to another date.
    if (f.isNull())
        return {};
    return f.asDateTime().date();
}

} // namespace

// The comparison is strict, so a transaction exactly at the start hour belongs to the new day.
// With a start of "05:00" on 10 March, "02:30" gives 9 March, while "05:00" and "14:10" give 10
// March. Comparing as text works only while both hours have two digits: "9:00" would sort after
// "10:00".
QDate ResolucaoOrdem::diaProducao(const QDateTime& agora, const QString& horaTransacao,
                                  const QString& horaInicioDia) {
    if (horaInicioDia.isEmpty())
        return agora.date();
    // Both are "HH24:MI": the text order is the time order.
    if (horaTransacao < horaInicioDia)
        return agora.date().addDays(-1);
    return agora.date();
}

// The date comes from the server's clock but the hour comes from `c.parametros`, so the parameters
// must have been reloaded recently. `BuscaOrdemProducao` does that just before it asks for the
// day.
QDate ResolucaoOrdem::diaProducaoAtual() const {
    return diaProducao(agora(), c.parametros.texto(QStringLiteral("hora_transacao")),
                       c.parametros.texto(QStringLiteral("hora_inicio_dia")));
}

// Inside `BuscaProduto` the first call reads the server and later calls return the same value, so
// a box handled around midnight cannot get dates from two different days. The stored instant is
// mutable because this method is const.
QDateTime ResolucaoOrdem::agora() const {
    if (!m_umInstante)
        return DataServidor();
    if (!m_instante.isValid())
        m_instante = DataServidor();
    return m_instante;
}

Field ResolucaoOrdem::campoLinha(const QString& nome) const {
    return campo(*c.consultas.Q_LinhaProducao, nome);
}

// Replaces `c.parametros` as a whole with the row just read, so values taken from it earlier may
// differ from those read afterwards.
void ResolucaoOrdem::atualizarParametros() {
    Query& q = *c.consultas.Q_Parametros;
    q.close();
    q.setFloat(QStringLiteral("codigo_empresa"),
               c.linhaSelecionada.real(QStringLiteral("codigo_empresa")));
    q.open();
    c.parametros = Registro::daLinhaAtual(q);
}

// An empty or "0" code returns before anything is touched, leaving `vERRO` and the whole context
// as they were. Otherwise each refusal sets `vERRO` and returns at once, so the fields filled by
// the later steps keep their earlier values.
void ResolucaoOrdem::BuscaProduto(const QString& codigoProduto) {
    if (codigoProduto.isEmpty() || codigoProduto == QLatin1String("0"))
        return;
    // The box's order, production day and slaughter date are taken at one
    // instant of the server's clock.
    m_umInstante = true;
    // An invalid instant means "not read yet", so the first `agora()` of this box asks the server
    // again.
    m_instante = QDateTime();
    // The guard also runs on the early returns and when a query throws. Without it, later calls
    // outside this method would keep getting this box's instant.
    const auto fim = qScopeGuard([this] {
        m_umInstante = false;
        m_instante = QDateTime();
    });

    // Must come first, since the order and item bound below are read from the `Q_OrdemProducao` it
    // opens.
    BuscaOrdemProducao(codigoProduto);
    Query& detalhes = *c.consultas.Q_DetalhesProduto;
    detalhes.close();

    // An RE line does not search: before its first search there is no order.
    const Field idOrdem = campo(*c.consultas.Q_OrdemProducao, QStringLiteral("ID_TABELA_PCP"));
    // A zero id counts as no order, just like a null one. The details query stays closed on this
    // path, so `CalculaTara` would stop early instead of using another product's row.
    if (idOrdem.isNull() || idOrdem.asFloat() == 0) {
        detalhes.setFloat(QStringLiteral("ORDEM_PRODUCAO"), 0);
        c.linha.vERRO = MensagensErro::ERROR_0006;
        return;
    }

    detalhes.setFloat(QStringLiteral("ORDEM_PRODUCAO"), idOrdem.asFloat());
    c.producao.numero_op = QString::number(idOrdem.asInteger());
    // Drops an error set before this search; the checks that follow may set a new one.
    c.linha.vERRO.clear();
    const Field idItem = campo(*c.consultas.Q_OrdemProducao, QStringLiteral("ID_ITEM_TABELA_PCP"));
    // The item is bound in both cases, because the query object is reused and would otherwise
    // still carry the item of an earlier box.
    if (idItem.isNull())
        detalhes.setNull(QStringLiteral("ID_ITEM_TABELA_PCP"));
    else
        detalhes.setFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), idItem.asFloat());
    detalhes.setText(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    detalhes.setText(QStringLiteral("ORIGEM"), c.producao.Origem);
    detalhes.open();
    // An order without a usable detail for the product on this line (its
    // origin, the product's line or material): no limits, no product to
    // record. Judged by the previous box's limits, it would be refused for
    // another product's reason or not be recordable at all.
    if (detalhes.eof()) {
        c.linha.vERRO = MensagensErro::ERROR_0006;
        return;
    }

    // State of the item.
    Query item;
    preencher(item, ConsultasOrdem::situacaoItem());
    item.setInteger(QStringLiteral("id_item_tabela_pcp"),
                    campo(detalhes, QStringLiteral("id_item_tabela_pcp")).asInteger());
    item.open();
    // An item in state "C" is refused after `numero_op` is set but before the lot, limits, dates
    // and tare are worked out.
    if (campo(item, QStringLiteral("situacao")).asString() == QLatin1String("C")) {
        c.linha.vERRO = MensagensErro::ERROR_0016;
        return;
    }

    c.producao.vIdProcesso = campo(item, QStringLiteral("id_processo")).asFloat();
    c.producao.idioma_padrao = campo(detalhes, QStringLiteral("id_idioma")).asFloat();
    c.caixa.FSequencialProduto = campo(detalhes, QStringLiteral("sequencial_produto")).asString();

    // The order of these calls matters: `definirValidade` counts days from `p_data`, which
    // `DefineDataProducao` sets. All of them read the details row opened above, so the query must
    // stay open and on that row.
    definirLote();
    definirLimites();
    DefineDataProducao();
    definirValidade(codigoProduto);
    c.producao.sexo = detalhes.field(QStringLiteral("sexo")).asString();

    CalculaTara();
    definirControlePeca();
}

void ResolucaoOrdem::definirLote() {
    const Query& d = *c.consultas.Q_DetalhesProduto;
    ContextoProducao& p = c.producao;
    // Reprocessing and transfer lines keep the lot of the box they take in.
    if (p.Operacao == QLatin1String("RE") || p.v_origem == QLatin1String("T"))
        return;
    // The three lot fields are replaced together or not at all, so a lot number is not paired with
    // the parameter of another lot.
    if (d.field(QStringLiteral("id_parametro_lote")).isNull())
        return;
    p.parametro_lote = d.field(QStringLiteral("id_parametro_lote")).asFloat();
    p.operacao_lote = d.field(QStringLiteral("operacao_lote")).asString();
    p.numero_lote = d.field(QStringLiteral("numero_lote")).asString();
}

void ResolucaoOrdem::definirLimites() {
    const Query& d = *c.consultas.Q_DetalhesProduto;
    ContextoProducao& p = c.producao;
    const double bruto = d.field(QStringLiteral("peso_bruto")).asFloat();
    const double maximo = d.field(QStringLiteral("limite_maximo_peso")).asFloat();
    const double minimo = d.field(QStringLiteral("limite_minimo_peso")).asFloat();
    // A limit that is missing or not positive is derived from the gross weight. With 20 kg gross
    // and no limits set, the box may weigh from 14 kg (20 × 0.7) to 34 kg (20 × 1.7). Each side
    // falls back on its own, so a set maximum can stand beside a derived minimum.
    p.peso_maximo = maximo > 0 ? maximo : bruto * 1.7;
    p.peso_minimo = minimo > 0 ? minimo : bruto * 0.7;
    // The piece limits have no derived fallback; they are taken as the row gives them.
    p.peca_minima = d.field(QStringLiteral("qtd_minima_pecas")).asFloat();
    p.peca_maxima = d.field(QStringLiteral("qtd_maxima_pecas")).asFloat();
}

// Needs `p_data`, so it runs after `DefineDataProducao`. The expiry date is taken from the first
// source that has one: the date on the details row, then the row's validity days, then the
// product's own validity days.
void ResolucaoOrdem::definirValidade(const QString& codigoProduto) {
    const Query& d = *c.consultas.Q_DetalhesProduto;
    ContextoProducao& p = c.producao;
    const Field dias = d.field(QStringLiteral("dias_validade"));
    // Unknown validity days give a null expiry, not the production date itself. With `p_data` on
    // 10 March, 30 days give 9 April.
    const auto somarDias = [&p](const QVariant& n) -> QVariant {
        if (!n.isValid() || n.isNull())
            return {};
        return p.p_data.addDays(n.toLongLong());
    };

    // These boxes count from the row's validity days alone; neither the row's `data_validade` nor
    // the product table is consulted.
    if (p.Operacao == QLatin1String("RE") || p.Origem == QLatin1String("T")) {
        p.data_Validade = somarDias(dias.value());
        return;
    }
    const QVariant daConsulta = data(d.field(QStringLiteral("data_validade")));
    if (daConsulta.isValid())
        p.data_Validade = daConsulta;
    else if (dias.asFloat() > 0)
        p.data_Validade = somarDias(dias.value());
    else
        p.data_Validade = somarDias(BuscaCampo(QStringLiteral("KORVA_VEN.PRODUTO"),
                                               QStringLiteral("DIAS_VALIDADE"),
                                               QStringLiteral("CODIGO_PRODUTO"), codigoProduto));
}

// Control starts switched off and is turned on only at the end, so every early return leaves it
// off.
void ResolucaoOrdem::definirControlePeca() {
    c.producao.utilizaControlePC = false;
    try {
        const Query& d = *c.consultas.Q_DetalhesProduto;
        if (campo(d, QStringLiteral("OPERACAO")).asString() != QLatin1String("P"))
            return;
        Query q;
        // The presence of a sales order decides which query holds the setting; without one, the
        // domestic-market query is used and takes no parameter.
        const Field ordemVenda = campo(d, QStringLiteral("ID_ORDEM_VENDA"));
        if (ordemVenda.isNull()) {
            preencher(q, ConsultasOrdem::controlePecaMercadoInterno());
        } else {
            preencher(q, ConsultasOrdem::controlePecaOrdemVenda());
            q.setFloat(QStringLiteral("ID_ORDEM_VENDA"), ordemVenda.asFloat());
        }
        q.open();
        if (q.eof())
            return;
        // Both sides must agree: the setting read above turns control on, and the line can still
        // switch it off for itself.
        c.producao.utilizaControlePC =
            q.field(QStringLiteral("UTILIZA_CONTROLE_PECA")).asInteger() == 1 &&
            campoLinha(QStringLiteral("DESATIVAR_CONTROLE_PC_PRODUZ")).asInteger() == 0;
    } catch (const std::exception& e) {
        // Piece control is an extra check: failing to read it leaves it off.
        qCWarning(logReading, "piece control not read, the box goes without it: %s", e.what());
        c.producao.utilizaControlePC = false;
    }
}

// An RE line returns at once and keeps whatever `Q_OrdemProducao` already holds. Other lines try
// the default order first and the priority search second. The candidates have to be filed before
// `Q_OrdemProducao` is opened, because that query chooses among them.
void ResolucaoOrdem::BuscaOrdemProducao(const QString& codigoProduto) {
    if (c.producao.Operacao == QLatin1String("RE"))
        return;
    ConsultasCiclo& q = c.consultas;
    const double processo = c.processo.real(QStringLiteral("id_processo"));

    q.Q_OrdemProducaoDefault->close();
    q.Q_Prioridade_OP->close();

    // A fresh transaction time for the production day.
    atualizarParametros();
    Query& padrao = *q.Q_OrdemProducaoDefault;
    padrao.setFloat(QStringLiteral("codigo_empresa"),
                    c.linhaSelecionada.real(QStringLiteral("codigo_empresa")));
    // When either the box's code or the argument is empty, "0" is bound in its place, so a code
    // left from an earlier box is not searched.
    padrao.setText(QStringLiteral("codigo_produto"),
                   !c.caixa.FCodigoProduto.isEmpty() && !codigoProduto.isEmpty()
                       ? codigoProduto
                       : QStringLiteral("0"));
    padrao.setDateTime(QStringLiteral("data"), diaProducaoAtual().startOfDay());
    padrao.setInteger(QStringLiteral("id_linha_producao"), c.linha.vLinhaProducao);
    padrao.setFloat(QStringLiteral("id_processo"), processo);
    padrao.open();

    // On a line whose process type is "I" the default order is ignored even when one was found,
    // and the priority search decides.
    const bool ignoraPadrao =
        campoLinha(QStringLiteral("tipo_processo")).asString() == QLatin1String("I");
    if (!padrao.eof() && !padrao.field(QStringLiteral("id_tabela_pcp")).isNull() && !ignoraPadrao) {
        c.producao.generica = padrao.field(QStringLiteral("generica")).asFloat();
        // The nine-digit text is filed as a number.
        arquivarCandidatas(padrao,
                           [](const Field& f) { return QVariant(f.asString().toDouble()); });
    } else {
        abrirPrioridade(c.caixa.FCodigoProduto);
        Query& prioridade = *q.Q_Prioridade_OP;
        // If the first search finds nothing, `BuscaOrdemPrioridade` repeats it with the trimmed
        // code, so "123 " is tried again as "123". It reopens this same query object, so
        // `prioridade` below refers to the new result.
        if (!prioridade.eof() && !prioridade.field(QStringLiteral("id_tabela_pcp")).isNull())
            c.producao.generica = prioridade.field(QStringLiteral("generica")).asFloat();
        else
            BuscaOrdemPrioridade();
        arquivarCandidatas(prioridade, [](const Field& f) { return QVariant(f.asFloat()); });
    }

    Query& ordem = *q.Q_OrdemProducao;
    ordem.close();
    ordem.setText(QStringLiteral("CODIGO_PRODUTO"), c.caixa.FCodigoProduto);
    ordem.setInteger(QStringLiteral("permite_selecionar_op"),
                     campoLinha(QStringLiteral("permite_selecionar_op")).asInteger());
    ordem.setInteger(QStringLiteral("id_linha_producao"), c.linha.vLinhaProducao);
    ordem.open();
    const Field id = campo(ordem, QStringLiteral("ID_TABELA_PCP"));
    // Sets the error for callers that use this search on its own; `BuscaProduto` makes the same
    // test on the opened query afterwards.
    if (id.isNull() || id.asFloat() == 0)
        c.linha.vERRO = MensagensErro::ERROR_0006;
}

void ResolucaoOrdem::abrirPrioridade(const QString& codigoProduto) {
    Query& q = *c.consultas.Q_Prioridade_OP;
    q.close();
    q.setInteger(QStringLiteral("id_linha_producao"), c.linha.vLinhaProducao);
    q.setText(QStringLiteral("codigo_produto"), codigoProduto);
    q.setFloat(QStringLiteral("id_processo"), c.processo.real(QStringLiteral("id_processo")));
    q.open();
}

// `valor` turns the id into the form to be filed, so a text such as "000012345" becomes 12345.
// Rows with ids 12, 12, null and 15 give the list 12, 15. A query without rows still passes an
// empty list on, in place of the previous box's candidates.
void ResolucaoOrdem::arquivarCandidatas(Query& q,
                                        const std::function<QVariant(const Field&)>& valor) {
    QSet<double> arquivadas;
    QVariantList candidatas;
    for (q.first(); !q.eof(); q.next()) {
        const Field f = q.field(QStringLiteral("id_tabela_pcp"));
        if (f.isNull())
            continue;
        const QVariant v = valor(f);
        // An order with several items of the product is filed once.
        if (arquivadas.contains(v.toDouble()))
            continue;
        arquivadas.insert(v.toDouble());
        candidatas.append(v);
    }
    // Puts the query back on its first row, since the loop has left it past the end.
    q.first();
    // The old list out and the new one in, in one statement.
    SubstituiClausulaIn(kChaveOrdens, candidatas);
}

// Besides the priority query, this leaves `generica` set and may open the product details for the
// item found. When no order is found it returns before touching either.
void ResolucaoOrdem::BuscaOrdemPrioridade() {
    const QString codigo = c.caixa.FCodigoProduto.trimmed();
    abrirPrioridade(codigo);
    Query& prioridade = *c.consultas.Q_Prioridade_OP;
    if (prioridade.eof() || prioridade.field(QStringLiteral("id_tabela_pcp")).isNull())
        return;
    c.producao.generica = prioridade.field(QStringLiteral("generica")).asFloat();

    Query& detalhes = *c.consultas.Q_DetalhesProduto;
    // Within `BuscaProduto` these details are provisional: that method closes them and binds them
    // again once the order is settled.
    detalhes.close();
    const Query& ordem = *c.consultas.Q_OrdemProducao;
    if (ordem.isActive())
        detalhes.setValue(QStringLiteral("ORDEM_PRODUCAO"),
                          campo(ordem, QStringLiteral("ID_TABELA_PCP")).value());
    detalhes.setValue(QStringLiteral("ID_ITEM_TABELA_PCP"),
                      prioridade.field(QStringLiteral("id_item_tabela_pcp")).value());
    detalhes.setText(QStringLiteral("CODIGO_PRODUTO"), codigo);
    detalhes.setText(QStringLiteral("ORIGEM"), c.producao.Origem);
    // Skips the opening when no order has ever been bound, as happens when `Q_OrdemProducao` is
    // not active and the parameter was never set.
    if (detalhes.findParam(QStringLiteral("ORDEM_PRODUCAO"))->isBound())
        detalhes.open();
}

// Expects the details row to be current and `c.parametros` to be loaded. The item's own dates win
// over the calendar, so a box for an order dated 8 March is recorded on 8 March even when it is
// produced on the 10th.
void ResolucaoOrdem::DefineDataProducao() {
    ContextoProducao& p = c.producao;
    const Query& d = *c.consultas.Q_DetalhesProduto;
    // The movement type arrives as text; text that is not a number becomes 0.
    p.tipo_movimento = c.parametros.texto(QStringLiteral("producao")).toDouble();

    const QVariant dataItem = data(campo(d, QStringLiteral("data_producao")));
    p.data_producao = dataItem.isValid() ? dataItem : QVariant(diaProducaoAtual());

    const Field abate = campo(d, QStringLiteral("DATA_ABATE"));
    // Unlike the other dates, the slaughter date keeps its time of day, also when it falls back to
    // the server's clock.
    p.data_abate = abate.isNull() ? agora() : abate.asDateTime();

    const QVariant dataEtiqueta = data(campo(d, QStringLiteral("data_etiqueta")));
    p.data_impressa = dataEtiqueta.isValid() ? dataEtiqueta
                      : dataItem.isValid()   ? dataItem
                                             : p.data_producao;
    // A plain `QDate` copy of the production date, kept for the day arithmetic in
    // `definirValidade`.
    p.p_data = p.data_producao.toDate();
}

// Does what `BuscaProduto` does after its search, but from the ids of the record, so no candidate
// orders are filed and `Q_OrdemProducao` is not moved. `vERRO` is not set either; the caller has
// to look at the result.
bool ResolucaoOrdem::DetalhesDoRegistro(double idOrdem, const QVariant& idItem,
                                        const QString& codigoProduto) {
    Query& detalhes = *c.consultas.Q_DetalhesProduto;
    detalhes.close();
    detalhes.setFloat(QStringLiteral("ORDEM_PRODUCAO"), idOrdem);
    detalhes.setValue(QStringLiteral("ID_ITEM_TABELA_PCP"), idItem);
    detalhes.setText(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
    detalhes.setText(QStringLiteral("ORIGEM"), c.producao.Origem);
    detalhes.open();
    const bool temDetalhes = !detalhes.eof();
    if (temDetalhes) {
        definirLote();
        definirLimites();
        c.producao.sexo = detalhes.field(QStringLiteral("sexo")).asString();
    } else {
        // Zeroes the limits so that those of the previously resolved product do not stay in force.
        // The lot and sex fields are left alone.
        c.producao.peso_minimo = c.producao.peso_maximo = 0;
        c.producao.peca_minima = c.producao.peca_maxima = 0;
    }
    // The item is passed explicitly because `Q_OrdemProducao` may still stand on another box's
    // order. This and the next step also run without a details row; the columns then read as null
    // and piece control stays off.
    CalculaTara(idItem);
    definirControlePeca();
    return temDetalhes;
}

void ResolucaoOrdem::CalculaTara() {
    CalculaTara(campo(*c.consultas.Q_OrdemProducao, QStringLiteral("id_item_tabela_pcp")).value());
}

// Every tare field is zeroed first, so returning early on closed details means a tare of 0 and not
// the previous box's.
void ResolucaoOrdem::CalculaTara(const QVariant& idItemTabelaPcp) {
    ContextoProducao& p = c.producao;
    p.p_pesoCarretilha = 0;
    p.p_pesoGancheira = 0;
    p.peso_embalagem_externa = 0;
    p.tara_embalagem = 0;
    p.taraAgregada = 0;
    p.peso_embalagem_agregado = 0;
    p.p_tara = 0;
    double descontoPlastico = 0;

    Query& tara = *c.consultas.Q_Tara;
    tara.close();
    const Query& d = *c.consultas.Q_DetalhesProduto;
    if (!d.isActive())
        return;

    const QString& pecas = c.caixa.FPecas;
    if (!pecas.isEmpty() && pecas != QLatin1String("0"))
        tara.setFloat(QStringLiteral("p_qtd_pc"), double(Conversoes::inteiro(pecas)));
    else if (!tara.findParam(QStringLiteral("p_qtd_pc"))->isBound())
        tara.setNull(QStringLiteral("p_qtd_pc")); // no count yet: no inner packaging
    tara.setText(QStringLiteral("codigo_produto"),
                 campo(d, QStringLiteral("CODIGO_PRODUTO")).asString());
    tara.setValue(QStringLiteral("ID_ITEM_TABELA_PCP"), idItemTabelaPcp);
    tara.open();

    p.vUtilizaEmbalagemPlastica =
        campo(tara, QStringLiteral("utiliza_embalagem_plastica")).asFloat();
    p.peso_embalagem_externa = campo(tara, QStringLiteral("PESO_EMBALAGEM")).asFloat();
    p.tara_embalagem = campo(tara, QStringLiteral("tara_embalagem")).asFloat();
    // With a plastic package, the external package's weight is replaced by the plastic one's. If
    // the external package weighs 0.8 kg and the plastic one 0.3 kg, 0.5 kg comes off the tare, so
    // a total of 1.2 kg becomes 0.7 kg. The external weight is kept in `taraAgregada`.
    if (p.vUtilizaEmbalagemPlastica == 1) {
        p.peso_embalagem_agregado =
            campo(tara, QStringLiteral("peso_embalagem_plastica")).asFloat();
        p.taraAgregada = p.peso_embalagem_externa;
        descontoPlastico = p.peso_embalagem_externa - p.peso_embalagem_agregado;
    }
    // A positive programmed tare replaces the computed total entirely; the plastic discount is
    // taken off whichever of the two is used.
    const double programada = campo(tara, QStringLiteral("tara_embalagem_prg")).asFloat();
    p.p_tara = (programada > 0 ? programada : campo(tara, QStringLiteral("TARA_TOTAL")).asFloat()) -
               descontoPlastico;

    // Carcasses hang on a trolley, some also on hooks.
    if (campo(d, QStringLiteral("tipo_classificacao")).asString() == QLatin1String("CCO")) {
        // The weight on the details row wins; the company's parameter applies only when the row
        // has none or it is not positive. The hook weight below follows the same rule.
        const double carretilha = campo(d, QStringLiteral("tara_carretilha")).asFloat();
        p.p_pesoCarretilha =
            carretilha > 0 ? carretilha : c.parametros.real(QStringLiteral("tara_carretilha"));
        if (campo(d, QStringLiteral("utiliza_gancheira")).asInteger() == 1) {
            const double gancheira = campo(d, QStringLiteral("tara_gancheira")).asFloat();
            p.p_pesoGancheira =
                gancheira > 0 ? gancheira : c.parametros.real(QStringLiteral("tara_gancheira"));
        }
    }
    // Added last, so the equipment counts on top of the package tare: 0.7 kg of packaging, a 2 kg
    // trolley and 1 kg of hooks make 3.7 kg.
    p.p_tara += p.p_pesoCarretilha + p.p_pesoGancheira;
}

// Does nothing unless the details query is open on a row, since the item, its sequence and its
// unit of measure come from there.
void ResolucaoOrdem::VerificaQuantidadeProduzida() {
    const Query& d = *c.consultas.Q_DetalhesProduto;
    if (!d.isActive() || d.eof())
        return;
    // Unit "U" selects the per-unit form of the query; the comparison below works on whichever
    // quantity that query returns.
    const bool porUnidade =
        d.field(QStringLiteral("tipo_unidade_medida")).asString() == QLatin1String("U");
    Query q;
    preencher(q, ConsultasOrdem::quantidadeProduzida(porUnidade));
    q.setValue(QStringLiteral("id_item_tabela_pcp"),
               d.field(QStringLiteral("id_item_tabela_pcp")).value());
    q.setText(QStringLiteral("codigo_produto"), c.caixa.FCodigoProduto);
    q.open();
    if (q.eof())
        return;
    // The item's own quantity, without the tolerance; nothing produced is 0.
    if (q.field(QStringLiteral("quantidade_produzir")).asFloat() >
        q.field(QStringLiteral("quantidade_produzida")).asFloat())
        return;
    // Reached once the produced quantity equals or exceeds the planned one: with 100 planned, 99
    // leaves the item open and 100 concludes it.
    Query concluir;
    preencher(concluir, ConsultasOrdem::concluirItem());
    concluir.setValue(QStringLiteral("id_item_tabela_pcp"),
                      d.field(QStringLiteral("id_item_tabela_pcp")).value());
    concluir.setValue(QStringLiteral("sequencial_produto"),
                      d.field(QStringLiteral("sequencial_produto")).value());
    concluir.execSql();
}

// Database errors end here, so a caller can tell a failed read from a product without a weight
// only by the log.
double ResolucaoOrdem::SugerePesoPadrao(const QVariant& codigoProduto) {
    try {
        if (codigoProduto.isNull() || !codigoProduto.isValid())
            return 0;
        Query q;
        preencher(q, ConsultasOrdem::pesoPadraoProduto());
        q.setText(QStringLiteral("codigo_produto"), codigoProduto.toString());
        q.open();
        return q.eof() ? 0 : q.field(QStringLiteral("PESO_LIQUIDO")).asFloat();
    } catch (const std::exception& e) {
        qCWarning(logReading, "standard weight of product %s not read: %s",
                  qUtf8Printable(codigoProduto.toString()), e.what());
        return 0;
    }
}
