// The stock records a label run writes itself, label by label, before
// printing (the box record, the cancellation of the box it replaces, the
// internal-label links, the production-log row, the slaughter lots, a shelf
// slot), their undo when a later step fails, and the slaughter-record mark
// after a record-kind label.
#include "db/db.h"
#include "labels/aborto_etiqueta.h"
#include "labels/codigos_desfazer.h"
#include "labels/conexao_etiqueta.h"
#include "labels/consultas_registro_caixa.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/linha_log_producao.h"
#include "labels/log.h"
#include "labels/string_plc.h"
#include "labels/valores_parametro.h"
#include "module/utilitarios.h"

#include <cmath>

namespace korva::labels {

namespace {

// A number, or null.
QVariant numeroOuVazio(const QVariant& v) {
    return nulo(v) ? QVariant() : QVariant(v.toDouble());
}

const QString kProblemasEtiqueta = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r");

// The box record's values but its id and number.
void vincularLoteEntrada(db::Query& q, const TEtiqueta& e) {
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_InsereLoteEntrada;
    q.setDateTime(c.parametro("data_producao"), db::Field::fromDayNumber(e.dataProducao));
    // Keys of the plant's tables: 0 means none given.
    chaveOuNulo(q.param(c.parametro("sequencial_produto")), e.sequencialProduto);
    q.setFloat(c.parametro("peso"), double(e.pesoLiquido));
    chaveOuNulo(q.param(c.parametro("tipo_movimento")), e.tipoMovimento);
    textoOuNulo(q.param(c.parametro("especie_movimento")), e.especieMovimento);
    chaveOuNulo(q.param(c.parametro("id_parametro_lote")), e.idParametroLote);
    q.setDateTime(c.parametro("data_validade"), db::Field::fromDayNumber(e.dataValidade));
    q.setInteger(c.parametro("quantidade"), e.qtdPC);
    numeroOuNulo(q.param(c.parametro("tipo_embalagem")), e.tipoEmbalagem);
    q.setFloat(c.parametro("tara_total"), double(e.tara));
    q.setInteger(c.parametro("reimpressao"), e.reimpressao);
    q.setInteger(c.parametro("producao"), e.producao);
    q.setInteger(c.parametro("reprocessamento"), e.reprocessamento);
    q.setFloat(c.parametro("tara_embalagem"), double(e.taraEmbalagem));
    q.setFloat(c.parametro("tara_caixa"), double(e.taraCaixa));
    numeroOuNulo(q.param(c.parametro("id_tabela_pcp")), e.idTabelaPcp);
    numeroOuNulo(q.param(c.parametro("id_idioma")), e.idIdioma);
    numeroOuNulo(q.param(c.parametro("id_item_tabela_pcp")), e.idItemTabelaPcp);
    q.setDateTime(c.parametro("data_impressa"), db::Field::fromDayNumber(e.dataImpressa));
    dataOuNulo(q.param(c.parametro("data_abate")), e.dataAbate);
    numeroOuNulo(q.param(c.parametro("id_lote_anterior")), e.idLoteAnteriorRep);
    dataOuNulo(q.param(c.parametro("data_congelamento")), e.dataCongelamento);
    textoOuNulo(q.param(c.parametro("sexo")), e.sexo);
    textoOuNulo(q.param(c.parametro("codigo_sif")), e.codigoSif);
    numeroOuNulo(q.param(c.parametro("id_local_producao")), e.idLocalProducao);
    chaveOuNulo(q.param(c.parametro("id_linha_producao")), double(e.idLinhaProducao));
    numeroOuNulo(q.param(c.parametro("id_ordem_venda")), e.idOrdemVenda);
    numeroOuNulo(q.param(c.parametro("id_pallet")), e.idPallet);
    q.setText(c.parametro("nome_terminal"), e.nomeTerminal);
    chaveOuNulo(q.param(c.parametro("peso_padrao_real")), e.pesoPadraoReal);
    chaveOuNulo(q.param(c.parametro("ID_PROCESSO")), e.idProcesso);
    q.setText(c.parametro("AGRUPARPROCESSO"), e.agruparProcesso);
    q.setInteger(c.parametro("UTILIZA_PROCESSO_PRODUCAO"), e.utilizaProcessoProducao ? 1 : 0);
    q.setFloat(c.parametro("QTDE_VARA"), e.qtdeVara);
    chaveOuNulo(q.param(c.parametro("ID_RECIPIENTE_INDUSTRIAL")), e.idRecipienteIndustrial);
    q.setFloat(c.parametro("TARA_TOTAL_VARA"), e.taraTotalVara);
    q.setFloat(c.parametro("PESO_RECIPIENTE"), e.pesoRecipiente);
    chaveOuNulo(q.param(c.parametro("ID_RECEPCAO_ORIGEM")), e.idRecepcaoOrigem);
    chaveOuNulo(q.param(c.parametro("ID_RASTREIO_ORIGEM")), e.idRastreioOrigem);
}

} // namespace

QString stringPlcProducaoAutomatica(const QString& leitura, double pecas, double pesoKg) {
    const qlonglong p = qRound64(pecas);
    const QString pecasTexto = QStringLiteral("%1").arg(qAbs(p), 2, 10, QLatin1Char('0'));
    return leitura + QLatin1Char('%') + (p < 0 ? QStringLiteral("-") : QString()) + pecasTexto +
           QLatin1Char('%') + QString::number(pesoKg * 1000, 'g', 15) + QLatin1Char('g');
}

void TGeraEtiquetaTesteira::GerarLoteEntrada() {
    if (!validouEtq)
        return;
    try {
        inserirLoteEntrada();
        if (etiqueta.reprocessamento == 1)
            cancelarCaixaReprocessada();
        vincularEtiquetasInternas();
        if (etiqueta.geraProducaoAutomatica)
            registrarProducaoAutomatica();
    } catch (const std::exception&) {
        const QString texto = kProblemasEtiqueta + currentErrorText();
        mensagem(texto, 12, true);
        CancelarLoteEntrada(motivoDesfazer(kDesfazerRegistroCaixa, texto));
        throw AbortoEtiqueta{};
    }
}

void TGeraEtiquetaTesteira::inserirLoteEntrada() {
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_InsereLoteEntrada;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(c.sql());
    q.setText(c.parametro("numero_caixa"), etiqueta.numeroCaixa);
    const double id = ProximoSequencial(QStringLiteral("korva_pcp.sq_lote_entrada"));
    etiqueta.idLoteEntradaGerado = id;
    q.setFloat(c.parametro("id_lote_entrada"), id);
    vincularLoteEntrada(q, etiqueta);
    q.execSql();
}

// The box this one replaces leaves stock: marked reprocessed and cancelled,
// with an outgoing entry on its lot account (one statement, so both or none).
void TGeraEtiquetaTesteira::cancelarCaixaReprocessada() {
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_CancelarCaixaReprocessada;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(c.sql());
    numeroOuNulo(q.param(c.parametro("id_lote_anterior")), etiqueta.idLoteAnteriorRep);
    q.open();
}

// Internal labels of the box, read from the console's query on the
// user-interface thread, point at the new box; the query is then reopened.
void TGeraEtiquetaTesteira::vincularEtiquetasInternas() {
    db::Query* internas = etiqueta.Q_EtiquetaInterna;
    if (!internas)
        return;
    QList<double> ids;
    bool aberta = false;
    sincronizar([&] {
        aberta = internas->isActive();
        if (!aberta)
            return;
        for (internas->first(); !internas->eof(); internas->next())
            ids << internas->field(QStringLiteral("ID")).asFloat();
    });
    if (!aberta)
        return;
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_VincularEtiquetaInterna;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(c.sql());
    for (const double id : ids) {
        numeroOuNulo(q.param(c.parametro("id_lote_entrada")), etiqueta.idLoteEntradaGerado);
        q.setFloat(c.parametro("ID_ETIQUETA_INTERNA"), id);
        q.execSql();
    }
    sincronizar([&] {
        internas->close();
        internas->open();
    });
}

// The box's row in the production log, as a label run's own (not a line's).
void TGeraEtiquetaTesteira::registrarProducaoAutomatica() {
    const TEtiqueta& e = etiqueta;
    LinhaLogProducao l;
    l.id = ProximoSequencial(QStringLiteral("korva_pcp.sq_producao_automatica"));
    l.idLinhaProducao = double(e.idLinhaProducao);
    l.idPreEtiqueta = e.PreEtiquetaID;
    l.idLoteEntrada = numeroOuVazio(e.idLoteEntradaGerado);
    l.dataProducao = db::Field::fromDayNumber(std::floor(e.dataProducao)); // the day only
    l.stringPlc = stringPlcProducaoAutomatica(e.PreEtiquetasLeitura, e.PreEtiquetaQtdePecas,
                                              double(e.pesoLiquido));
    l.mensagemErro = QStringLiteral("Gerado Lote Entrada (Saída de Produção)");
    l.idTabelaPcp = numeroOuVazio(e.idTabelaPcp);
    l.origemAutomatica = 0;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(Q_InsereProducaoAutomatica.sql());
    gravarLinhaLogProducao(q, l);
}

void TGeraEtiquetaTesteira::AtualizarLoteAbate() {
    if (!validouEtq)
        return;
    try {
        constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_InsereLoteAbate;
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        for (const TLoteAbate& lote : std::as_const(etiqueta.listaLoteAbate)) {
            numeroOuNulo(q.param(c.parametro("QUANTIDADE_PECA")), lote.quantidadePeca);
            q.setFloat(c.parametro("ID_LOTE_ENTRADA_LOTE_ABATE"),
                       ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE")));
            numeroOuNulo(q.param(c.parametro("ID_LOTE_ENTRADA")), etiqueta.idLoteEntradaGerado);
            numeroOuNulo(q.param(c.parametro("ID_LOTE_ABATE")), lote.idLoteAbate);
            q.execSql();
        }
        etiqueta.listaLoteAbate.clear();
    } catch (const std::exception&) {
        const QString texto = kProblemasEtiqueta + currentErrorText();
        etiqueta.listaLoteAbate.clear(); // used once per run, recorded or not
        mensagem(texto, 12, true);
        CancelarLoteEntrada(motivoDesfazer(kDesfazerLoteAbate, texto));
        throw AbortoEtiqueta{};
    }
}

void TGeraEtiquetaTesteira::AtualizarPrateleira() {
    try {
        constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_OcuparPrateleira;
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        // Shelves of the kind: "P" the product's own, "A" the loose ones
        // (no product); any other kind finds none and changes nothing.
        // Full: for some shelf number the last slot (highest id) holds a box.
        // Full: the lowest free slot of each shelf number, first by aisle and
        // shelf; otherwise the free slot right after the highest occupied one.
        q.setText(c.parametro("tipo_prateleira"), etiqueta.tipoPrateleira);
        q.setFloat(c.parametro("sequencial_produto"), etiqueta.sequencialProduto);
        q.setText(c.parametro("numero_caixa"), etiqueta.numeroCaixa);
        q.execSql();
    } catch (const std::exception& falha) {
        // The box goes on without a slot.
        qCWarning(logLabels, "box %s: no shelf slot: %s", qUtf8Printable(etiqueta.numeroCaixa),
                  falha.what());
        CancelarLoteEntrada(motivoDesfazer(kDesfazerPrateleira, currentErrorText()));
    }
}

void TGeraEtiquetaTesteira::CancelarLoteEntrada(const QString& motivo) {
    // Each statement commits on its own (the connection runs without an open
    // transaction); none runs unless its flag asks for it.
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    if (etiqueta.atualizaPrateleira) {
        constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_LiberarPrateleira;
        db::Query q(conexao);
        q.setSql(c.sql());
        numeroOuNulo(q.param(c.parametro("id_lote_entrada")), etiqueta.idLoteEntradaGerado);
        q.execSql();
    }
    if (etiqueta.geraLoteEntrada) {
        constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_CancelarImpressao;
        db::Query q(conexao);
        q.setSql(c.sql());
        numeroOuNulo(q.param(c.parametro("id_lote_entrada")), etiqueta.idLoteEntradaGerado);
        q.setText(c.parametro("motivo"), motivo);
        q.open();
    }
    if (etiqueta.reprocessamento == 1) {
        constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_RestaurarCaixaReprocessada;
        db::Query q(conexao);
        q.setSql(c.sql());
        numeroOuNulo(q.param(c.parametro("id_lote_anterior")), etiqueta.idLoteAnteriorRep);
        q.execSql();
    }
}

void TGeraEtiquetaTesteira::AtualizarRegistroAbate() {
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    // Both statements take the same values.
    const auto marcar = [&](const ConsultaNomeada& c) {
        constexpr const ConsultaNomeada& m = ConsultasRegistroCaixa::Q_MarcarImpressoAbate;
        db::Query q(conexao);
        q.setSql(c.sql());
        q.setText(m.parametro("CRACHA"), etiqueta.cracha);
        dataOuNulo(q.param(m.parametro("DATA_ABATE")), etiqueta.dataAbate);
        numeroOuNulo(q.param(m.parametro("CODIGO_EMPRESA")), etiqueta.codigoEmpresa);
        return q.execSql();
    };
    if (etiqueta.seta2ViaImpressa && marcar(ConsultasRegistroCaixa::Q_MarcarSegundaViaAbate) > 0)
        return;
    marcar(ConsultasRegistroCaixa::Q_MarcarImpressoAbate);
}

} // namespace korva::labels
