/*
 * Turns an accepted box into a printed label and reports whether it came out. SolicitaEtiqueta
 * drives the work: montarEtiqueta fills a TEtiqueta from the box's context, with helpers working
 * out movement, dates and layout, and the record then goes to a label run whose end is awaited.
 * Input comes through the shared CicloCaixa, so its parameter and detail statements must already
 * stand on the current box's rows; a closed or empty one makes the lookups fall back or give null.
 * Some steps write back to that context: movement defaults, a weight-check flag and, on failure,
 * the error code.
 */
#include "reading/solicitacao_etiqueta.h"

#include "labels/gera_etiqueta_testeira.h"
#include "module/utilitarios.h"
#include "reading/ciclo_caixa.h"
#include "reading/conversoes.h"
#include "reading/log.h"
#include "reading/log_producao.h"
#include "reading/mensagens_erro.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

using korva::db::Field;
using korva::db::Query;
using korva::labels::ConclusaoEtiqueta;
using korva::labels::TDateTime;
using korva::labels::TEtiqueta;

namespace {

// Three decimals, halves away from zero. The weights are decimal quantities:
// the scaled value is read at 15 significant digits first, so 1.0005 (held as
// 1.000499...) rounds up as written.
double arredondar3(double valor) {
    const double escalado = QString::number(valor * 1000.0, 'g', 15).toDouble();
    return std::round(escalado) / 1000.0;
}

QVariant valorOuNulo(const Field& f) {
    return f.isNull() ? QVariant() : f.value();
}

// An invalid date gives an invalid QDateTime, which diasDe then turns into 0.
QDateTime inicioDoDia(const QDate& data) {
    return data.startOfDay();
}

// Day number of a moment, with 0 standing for "no date" in the label record.
TDateTime diasDe(const QDateTime& data) {
    return data.isValid() ? Field::toDayNumber(data) : 0;
}

TDateTime diasDe(const QVariant& data) {
    if (!data.isValid() || data.isNull())
        return 0;
    // A plain date counts from the start of its day, the same conversion p_data gets, so both give
    // the same number for the same day.
    if (data.metaType().id() == QMetaType::QDate)
        return diasDe(inicioDoDia(data.toDate()));
    return diasDe(data.toDateTime());
}

} // namespace

// A row that lacks the column also falls back to the console's copy, so a column missing from the
// statement is not an error at this point.
Field SolicitacaoEtiqueta::parametro(const QString& nome) const {
    const Query* q = c.consultas.Q_Parametros.get();
    if (q && q->isActive() && !q->eof() && q->findField(nome))
        return q->field(nome);
    return c.parametros.campo(nome);
}

bool SolicitacaoEtiqueta::temDetalhes() const {
    const Query* q = c.consultas.Q_DetalhesProduto.get();
    return q && q->isActive() && !q->eof();
}

// Without a row the answer is a null field instead of a failed lookup; callers for whom "no value"
// matters must test isNull before converting.
Field SolicitacaoEtiqueta::detalhe(const QString& nome) const {
    if (!temDetalhes())
        return Field(nome, korva::db::FieldType::Text, QVariant());
    return c.consultas.Q_DetalhesProduto->field(nome);
}

// Not a pure read of the box: it also clears a flag and may fill movement defaults in the context,
// and the layout lookup can reopen the layout statements.
TEtiqueta SolicitacaoEtiqueta::montarEtiqueta(int quantidade, const QString& numeroCaixa) {
    const ContextoProducao& p = c.producao;
    TEtiqueta e;
    e.geraLoteEntrada = false; // the box record exists already
    e.validaTesteira = false;
    e.imprimeTesteira = true;
    e.qtdEtiquetas = quantidade;
    e.numeroCaixa = numeroCaixa;
    e.usaSpoolImpressora = false;
    e.sqlFixaImpressao.clear();
    e.atualizaPrateleira = false;
    e.imprimeCodigoFabricaCodBar = parametro(QStringLiteral("imprime_empresa")).asInteger() == 1;
    {
        const Query* linha = c.consultas.Q_LinhaProducao.get();
        if (linha && linha->isActive() && !linha->eof())
            e.codigoFabricaCodBar = linha->field(QStringLiteral("codigo_fabrica")).asString();
    }
    e.codigoCliente = QVariant();
    e.codigoProdutoSimilar = QVariant();
    e.sequencialProdutoSimilar = QVariant();
    e.idLocalProducao = QVariant();
    // ZeraVariaveisThread empties data_producao for each box, so one that was not set since gives
    // 0 here.
    e.dataProducao = diasDe(p.data_producao);
    e.dataImpressa = diasDe(inicioDoDia(p.p_data));
    // Generic here means counted against the order: the order has a
    // programming date (generica = 0).
    e.OrdemProducaoGenerica = p.generica == 0;
    e.utilizaRendimento = p.utiliza_rendimento.toInt() == 1;
    e.origemProcessoLinha = p.v_origem;
    e.operacaoProcessoTela = p.Operacao;
    e.numeroLote = Conversoes::textoParaReal(p.numero_lote, 0);

    // The cycle has validated the box already.
    e.validaPeso = false;
    e.validaPesoMinimoMaximo = false;
    e.validaQtdMinima = false;
    e.validaQtdMaxima = false;
    e.validaTara = false;
    // This one goes to the shared context, not to the record, and so stays off after the call
    // returns.
    c.producao.validaPesoMinimoMaximo = false;

    e.pesoLiquido = p.Peso_Gravar;
    e.pesoPadraoReal = p.vPesoPadraoReal;
    // A plastic-wrapped box weighs its outer package on top of the net weight.
    e.pesoBruto = korva::labels::Extended(p.Peso_Gravar) + korva::labels::Extended(p.taraAgregada);
    e.qtdPcMinima = qint32(detalhe(QStringLiteral("qtd_minima_pecas")).asInteger());
    e.qtdPcMaxima = qint32(detalhe(QStringLiteral("qtd_maxima_pecas")).asInteger());
    e.unidadeMedidaProduto = detalhe(QStringLiteral("tipo_unidade_medida")).asString();
    e.idIdioma = p.idioma_padrao;
    // A result of 0, no active layout, is stored like any other id; nothing here stops the label
    // for it.
    e.idLayoutImpressao = BuscaLayoutEtiqueta();
    e.portaImpressora = c.parametrosProducao.texto(QStringLiteral("PORTA_IMPRESSORA_1")).trimmed();
    e.pesoMinimo = p.peso_minimo;
    e.pesoMaximo = p.peso_maximo;
    e.codigoSif = parametro(QStringLiteral("sif")).asString();
    e.idParametroLote = p.parametro_lote;
    e.tipoEmbalagem = 1;
    e.tipoMovimento = p.tipo_movimento;
    // Must follow the tipoMovimento assignment above: the helper replaces that value only when the
    // company has a parameter for the case.
    preencherMovimento(e);

    // The label shows the package tare alone: without the trolley and hook
    // tares, and with the plastic-wrap discount of the tare calculation
    // taken back (outer package weight instead of outer minus plastic).
    double tara = arredondar3(arredondar3(p.p_tara) - arredondar3(p.p_pesoCarretilha));
    // Each step is rounded again so that binary remainders do not add up. With p_tara 2.500,
    // trolley 1.200, hook 0.300, peso_embalagem_agregado 0.050 and taraAgregada 0.080 the value
    // goes 1.300, 1.000, 0.950 and ends at 1.030.
    tara = arredondar3(tara - arredondar3(p.p_pesoGancheira));
    tara = arredondar3(tara - arredondar3(p.peso_embalagem_agregado));
    tara = arredondar3(tara + arredondar3(p.taraAgregada));
    e.tara = tara;
    e.taraEmbalagem = p.tara_embalagem;
    e.taraCaixa = p.peso_embalagem_externa;

    e.idLinhaProducao = c.linha.vLinhaProducao;
    e.producao = 0;
    e.reimpressao = 0;
    e.reprocessamento = 0;
    e.reclassificacao = 0;
    e.idLoteAnteriorRep = QVariant();
    preencherDatas(e);

    e.idOrdemVenda = valorOuNulo(detalhe(QStringLiteral("ID_ORDEM_VENDA")));
    e.idTabelaPcp = valorOuNulo(detalhe(QStringLiteral("ID_TABELA_PCP")));
    e.idItemTabelaPcp = valorOuNulo(detalhe(QStringLiteral("ID_ITEM_TABELA_PCP")));
    e.sequencialProduto = detalhe(QStringLiteral("sequencial_produto")).asFloat();
    e.codigoProduto = detalhe(QStringLiteral("codigo_produto")).asString();
    e.qtdPC = 0;
    e.validaPcPrdRastreabilidade = p.utilizaControlePC;
    e.nomeTerminal = c.estacao;
    e.idProcesso = c.processo.real(QStringLiteral("ID_PROCESSO"));
    e.agruparProcesso = c.processo.texto(QStringLiteral("AGRUPAR"));
    // Another process of the line shares its group.
    e.utilizaProcessoProducao = c.processo.inteiro(QStringLiteral("POSSUI_PROCESSO_IRMAO")) > 1;
    e.dataBaseName.clear();
    return e;
}

void SolicitacaoEtiqueta::preencherMovimento(TEtiqueta& e) {
    ContextoProducao& p = c.producao;
    // The defaults are stored in the context, so they hold for later boxes too until something
    // else sets these fields.
    if (p.v_especieReprocessamento.isEmpty())
        p.v_especieReprocessamento = QStringLiteral("REP");
    if (p.v_especieReclassificacao.isEmpty())
        p.v_especieReclassificacao = QStringLiteral("RCL");
    // Leaves the destination as it was when the parameter is null or blank, so the box's own
    // movement type survives an unset column.
    const auto tipo = [this](const char* coluna, double& destino) {
        const Field f = parametro(QLatin1String(coluna));
        if (!f.isNull() && !f.asString().trimmed().isEmpty())
            destino = f.asFloat();
    };
    // Reprocessing is tested first and wins: a box with operacao_lote "RC" and reprocessa set gets
    // the reprocessing kind and type, not the reclassification ones.
    if (p.operacao_lote == QLatin1String("RP") || p.reprocessa) {
        e.especieMovimento = p.v_especieReprocessamento;
        tipo("REPROCESSAMENTO", e.tipoMovimento);
    } else if (p.operacao_lote == QLatin1String("RC")) {
        e.especieMovimento = p.v_especieReclassificacao;
        tipo("RECLASSIFICACAO", e.tipoMovimento);
    } else {
        e.especieMovimento = p.v_especieMovimento;
    }
}

void SolicitacaoEtiqueta::preencherDatas(TEtiqueta& e) {
    const ContextoProducao& p = c.producao;
    // For these boxes the item's own dates are not used: expiry is counted from p_data, and
    // slaughter date, freezing date and sex stay empty.
    const bool semValidadeDoItem =
        p.Operacao == QLatin1String("RE") || p.Origem == QLatin1String("T");
    const qlonglong diasValidade = detalhe(QStringLiteral("dias_validade")).asInteger();
    const auto aposDias = [&p](qlonglong dias) { return inicioDoDia(p.p_data.addDays(dias)); };

    // The first source that applies wins: days from p_data for the boxes above, then the item's
    // fixed date, then its positive day count, then the product. With p_data on 10 March and 30
    // days the expiry is 9 April. The first branch does not test the count, so 0 days gives p_data
    // itself.
    if (semValidadeDoItem) {
        e.dataValidade = diasDe(aposDias(diasValidade));
    } else if (const Field v = detalhe(QStringLiteral("data_validade")); !v.isNull()) {
        e.dataValidade = diasDe(v.asDateTime());
    } else if (diasValidade > 0) {
        e.dataValidade = diasDe(aposDias(diasValidade));
    } else {
        // The product's own shelf life; a product without one has no date.
        const QVariant dias =
            BuscaCampo(QStringLiteral("KORVA_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                       QStringLiteral("CODIGO_PRODUTO"), c.caixa.FCodigoProduto.trimmed());
        // Only a missing value means no date here; a stored 0 makes the label expire on p_data,
        // unlike an item count of 0, which falls through to this lookup.
        e.dataValidade = dias.isValid() && !dias.isNull() ? diasDe(aposDias(dias.toLongLong())) : 0;
    }

    if (semValidadeDoItem) {
        e.dataAbate = QVariant();
        e.dataCongelamento = QVariant();
        e.sexo = QVariant();
        return;
    }
    // These three are variants, so "none" is an empty QVariant and not the 0 used for the day
    // numbers above.
    const Field abate = detalhe(QStringLiteral("data_abate"));
    e.dataAbate = abate.isNull() ? QVariant() : QVariant(abate.asDateTime());
    const qlonglong diasCongelamento = detalhe(QStringLiteral("dias_congelamento")).asInteger();
    // Freezing is counted forward from p_data, like the expiry; a count of 0 or less means there
    // is no freezing date.
    e.dataCongelamento = diasCongelamento > 0 ? QVariant(aposDias(diasCongelamento)) : QVariant();
    e.sexo = valorOuNulo(detalhe(QStringLiteral("sexo")));
}

// Looks in up to three places: the layout fixed for the box, the order item's layout, then the
// product's. The first one found ends the search, even if its id is 0.
double SolicitacaoEtiqueta::BuscaLayoutEtiqueta() {
    const ContextoProducao& p = c.producao;
    // ZeraVariaveisThread sets layout_padrao back to true for each box, so a fixed layout has to
    // be chosen again after that reset.
    if (!p.layout_padrao)
        return p.layout_impressao;
    Query& ordem = *c.consultas.Q_Layout_Ordem;
    Query& material = *c.consultas.Q_Layout;
    // Both are closed before new parameters are set, so that opening them runs the search for this
    // box instead of keeping the previous box's rows.
    ordem.close();
    material.close();

    const bool detalhes = temDetalhes();
    // An "RE" box skips the order item and goes straight to the product's layout.
    if (p.Operacao != QLatin1String("RE")) {
        // Asks for the rework layout only when the company has the option on and the operation is
        // "RP"; either one alone sends "N".
        const bool reprocesso =
            parametro(QStringLiteral("informar_layout_reprocesso")).asInteger() == 1 &&
            p.Operacao == QLatin1String("RP");
        ordem.setText(QStringLiteral("layout_reprocesso"),
                      reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        const Field produto = detalhe(QStringLiteral("codigo_produto"));
        const Field idOrdem = detalhe(QStringLiteral("id_tabela_pcp"));
        // The parameter is set to null explicitly when there is no value, since the statement is
        // reused and would otherwise search with the last box's code.
        if (detalhes && !produto.isNull())
            ordem.setText(QStringLiteral("codigo_produto"), produto.asString());
        else
            ordem.setNull(QStringLiteral("codigo_produto"));
        if (detalhes && !idOrdem.isNull())
            ordem.setFloat(QStringLiteral("id_tabela_pcp"), idOrdem.asFloat());
        else
            ordem.setNull(QStringLiteral("id_tabela_pcp"));
        ordem.open();
        // The item's layout counts whether or not it is active.
        if (!ordem.eof())
            return ordem.field(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
    }

    const Field produto = detalhe(QStringLiteral("codigo_produto"));
    // Without a product in the order details, the code decoded from the box itself is used.
    material.setText(QStringLiteral("codigo_produto"), detalhes && !produto.isNull()
                                                           ? produto.asString()
                                                           : c.caixa.FCodigoProduto.trimmed());
    material.open();
    // Unlike the order item's layout, the product's counts only while active; an inactive one
    // gives the same 0 as a missing row.
    if (material.eof() || material.field(QStringLiteral("ATIVO")).asInteger() == 0)
        return 0;
    return material.field(QStringLiteral("ID_LAYOUT_EXP")).asFloat();
}

// A box without a product code returns false before anything starts: no error code is set and no
// log row is written, unlike the failures further down.
bool SolicitacaoEtiqueta::SolicitaEtiqueta(int quantidade, const QString& numeroCaixa) {
    if (c.caixa.FCodigoProduto.trimmed().isEmpty())
        return false;
    // The wait below is for this box's run only.
    v_gera_etiqueta.reset();
    bool impressa = false;
    // Filling the record is inside the try as well, so a std::exception from a lookup ends as a
    // failed label and does not leave this method.
    try {
        const TEtiqueta etq = montarEtiqueta(quantidade, numeroCaixa);
        c.Monitoragem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        // The run is kept in the member, so it can still be looked at after the return. No run at
        // all leaves impressa false and is handled as a failed label.
        v_gera_etiqueta = korva::labels::TGeraEtiquetaTesteira::CriarEtq(etq, false);
        c.Monitoragem(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        if (v_gera_etiqueta) {
            // A stop of the line ends the wait; a run that does not finish
            // then is abandoned and its label counts as not printed.
            impressa = korva::labels::aguardarEtiquetasImpressas(*v_gera_etiqueta, quantidade,
                                                                 c.parada);
            // Only the monitor text is chosen here; the result is already decided. A run that
            // ended without an unexpected failure but did not print adds no text, yet still
            // reaches falhaEtiqueta.
            if (!v_gera_etiqueta->FprocessoTerminado())
                c.Monitoragem(QStringLiteral("Geração da etiqueta abandonada"));
            else if (!v_gera_etiqueta->falhaInesperada().isEmpty())
                c.Monitoragem(QStringLiteral("Falha na geração da etiqueta: ") +
                              v_gera_etiqueta->falhaInesperada());
        }
    } catch (const std::exception& erro) {
        qCWarning(logReading, "label run failed: %s", erro.what());
        c.Monitoragem(QStringLiteral("Falha na geração da etiqueta: ") +
                      QString::fromUtf8(erro.what()));
        impressa = false;
    }
    if (!impressa)
        falhaEtiqueta();
    return impressa;
}

// The code is set before the row is built from the same context, and it stays in vERRO for the
// rest of the box's steps.
void SolicitacaoEtiqueta::falhaEtiqueta() {
    c.linha.vERRO = MensagensErro::ERROR_9992;
    LogProducao::gravarOuGuardar(c, LogProducao::linhaDaCaixa(c, c.linha.vERRO));
}
