// Label validation: the checks a label must pass, in order, before its box is
// recorded or anything is printed. The first failure (and, for return
// labels, the balance check as well) is told to the operator.
#include "db/db.h"
#include "labels/conexao_etiqueta.h"
#include "labels/consultas_validacao.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/log.h"
#include "labels/pecas_restantes.h"
#include "labels/rastreio_origem.h"
#include "labels/valores_parametro.h"
#include "module/utilitarios.h"

#include <QLocale>
#include <cmath>

namespace korva::labels {

namespace {

// A check that could not be made lets the label go on; the log says which.
void naoVerificada(const char* verificacao, const std::exception& falha) {
    // Only writes the log line; the catch block that calls it decides the outcome. The checks for
    // pieces, registry rows and language refuse the label after it, the others add no refusal.
    qCWarning(logLabels, "label check not made (%s): %s", verificacao, falha.what());
}

QString numero(double v) {
    return db::formatFloat(v);
}

QString numero(const QVariant& v) {
    return nulo(v) ? QString() : db::formatFloat(v.toDouble());
}

// The plant's regional number forms: comma for decimals, point for groups.
QString formatado(double v, int casas, bool agrupar) {
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    // With three decimals, 1234.5 gives "1.234,500" when grouped and "1234,500" when not.
    local.setNumberOptions(agrupar ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return local.toString(v, 'f', casas);
}

QString dataCurta(const QDateTime& d) {
    return d.date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString dataCurta(double dias) {
    return dataCurta(db::Field::fromDayNumber(dias));
}

qint64 diasInteiros(double dias) {
    // Drops the time of day so that dates compare by whole days: 45030.9 gives 45030. floor also
    // rounds a negative day number down to the earlier day, where a plain cast would round towards
    // zero.
    return qint64(std::floor(dias));
}

QString mensagemPecasRestantes(qint32 quantidade, double restante) {
    return QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças "
                          "informada (") +
           QString::number(quantidade) +
           QStringLiteral(") ultrapassou a quantidade restante possível(") + numero(restante) +
           QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!");
}

// A check by the label's product, the statement's parameter codigo_produto.
// A check that could not be made lets the label go on.
template <const ConsultaNomeada& c, typename Decisao>
void verificarPorProduto(const QString& conexao, const QString& produto, const char* verificacao,
                         Decisao decidir) {
    // The try also covers decidir, so an exception while the decision reads a column is logged
    // just like a failed query. The query stays open until decidir returns.
    try {
        db::Query q(conexaoEtiqueta(conexao));
        q.setSql(c.sql());
        // The declared-name check by static_assert: clang 14 (the fuzzing
        // build) takes no consteval call on a template's reference argument.
        static_assert(ConsultaNomeada::declarado(c.parametros, "codigo_produto"),
                      "parameter not declared by the statement");
        // The literal has to match the name tested by the static_assert above; a different name
        // here would escape that check.
        q.setText(QLatin1String("codigo_produto"), produto);
        q.open();
        decidir(q);
    } catch (const std::exception& falha) {
        naoVerificada(verificacao, falha);
    }
}

// A registry row with that key; a lookup that failed counts as none.
bool cadastrado(const QString& tabela, const QString& coluna, const QVariant& chave) {
    try {
        // Asks for the key column itself: a row that exists gives its own key back, so Null can
        // only mean that no row was found.
        return !nulo(BuscaCampo(tabela, coluna, coluna, chave));
    } catch (const std::exception& falha) {
        naoVerificada(qPrintable(tabela + QLatin1Char('.') + coluna), falha);
        // The caller cannot tell a failed lookup from a missing row: validarOrdemELote then asks
        // the operator for the order or the lot, and only the log holds the real cause.
        return false;
    }
}

} // namespace

// validouEtq carries the result through all the steps. The checks only clear it and none sets it
// back to true, so it must be true on entry for the label to pass. Most later steps test it first,
// which keeps the operator to the message of the first failure.
void TGeraEtiquetaTesteira::ValidarTesteira() {
    const TEtiqueta& e = etiqueta;
    // Read once, so the production date and the expiry date are both judged against the same
    // instant of the server's clock, not the station's. An exception from this call is not caught
    // here.
    const QDateTime agora = DataServidor();

    // 1. Pieces against the raw material that entered the order.
    if (e.validaPcPrdRastreabilidade)
        validarPecasRestantes();
    // 2. Lines of origin "T": only the factory code; 3. the others the order
    // and product, except reprocessing and repacking.
    if (e.origemProcessoLinha == QLatin1String("T"))
        validarCodigoFabrica();
    else if (e.operacaoProcessoTela != QLatin1String("RE") &&
             e.operacaoProcessoTela != QLatin1String("RP"))
        validarOrdemEProduto();
    // 4. Production date against the stock's future-days limit.
    if (validouEtq && e.validarDataValidade)
        validarDataProducao(agora);
    // 5. Expiry date.
    if (validouEtq && db::Field::fromDayNumber(e.dataValidade) < agora)
        reprovar(QStringLiteral("Data de Validade(") + dataCurta(e.dataValidade) +
                     QStringLiteral(") inválida!!"),
                 20);

    // Steps 6 and 7 both need yield control and a line of origin "D". They differ in the rest:
    // step 6 leaves out operation "RE", step 7 asks for producao equal to 1.
    const bool desossa = e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D");
    // 6. The order started by production control.
    if (validouEtq && desossa && e.operacaoProcessoTela != QLatin1String("RE"))
        validarOrdemIniciada();
    // 7. Yield parameter of the product.
    if (validouEtq && desossa && e.producao == 1)
        validarParametroRendimento();
    // 8. Traced raw material still available.
    if (validouEtq && !nulo(e.idRastreioOrigem))
        validarSaldoRastreio();

    // When step 6 has already run, step 9 reads the order's state a second time. A refusal there
    // has cleared validouEtq, so the message about the order is not repeated.
    if (e.etiquetaRetornoMateriaPrima) {
        // 9. A return label needs a started order.
        if (validouEtq)
            validarOrdemIniciada();
        // 10. ... and weight entered for the return (told even after another failure).
        validarSaldoRetorno();
    }
}

// Returning a constant false lets the bool checks refuse, tell the operator and stop in a single
// return statement; the void checks ignore the value.
bool TGeraEtiquetaTesteira::reprovar(const QString& texto, int tamanhoFonte) {
    validouEtq = false;
    mensagem(texto, tamanhoFonte, true);
    return false;
}

// Runs first and so does not look at validouEtq. It is also the one check whose query uses a
// statement from outside ConsultasValidacao and applies to lines of every origin.
void TGeraEtiquetaTesteira::validarPecasRestantes() {
    const TEtiqueta& e = etiqueta;
    constexpr const ConsultaNomeada& c = Q_PecasRestantes;
    try {
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        q.setText(c.parametro("CODIGO_PRODUTO"), e.codigoProduto);
        // An order item that is Null is bound as Null, not as item 0.
        numeroOuNulo(q.param(c.parametro("ID_ITEM_TABELA_PCP")), e.idItemTabelaPcp);
        q.open();
        const double restante = q.field(c.coluna("QUANTIDADE_PC_RESTANTE")).asFloat();
        // A return label is measured by the number of labels requested, any other label by the
        // pieces in the box. The same number goes into the message.
        const qint32 pedidas = e.etiquetaRetornoMateriaPrima ? e.qtdEtiquetas : e.qtdPC;
        // Using up the remainder exactly is allowed: with 10 left, 10 pieces pass and 11 are
        // refused.
        if (restante < pedidas)
            reprovar(mensagemPecasRestantes(pedidas, restante), 18);
    } catch (const std::exception& falha) {
        naoVerificada("pieces left of the raw material", falha);
        // Unlike verificarPorProduto, a failure here refuses the label. This path shows no message
        // of its own, so the cause has to be looked up in the log.
        validouEtq = false;
    }
}

void TGeraEtiquetaTesteira::validarCodigoFabrica() {
    const TEtiqueta& e = etiqueta;
    // Tests validouEtq itself because the pieces check may already have refused the label. A line
    // without a factory code is fine as long as the code is not printed in the barcode.
    if (validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
        reprovar(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de "
                                "Linhas de Produção! Linha código => ") +
                     numero(double(e.idLinhaProducao)),
                 20);
}

void TGeraEtiquetaTesteira::validarDataProducao(const QDateTime& agora) {
    const TEtiqueta& e = etiqueta;
    constexpr const ConsultaNomeada& c = ConsultasValidacao::Q_DiasFuturosEstoque;
    // The lambda captures by reference, which is fine because verificarPorProduto calls it before
    // returning and does not keep it.
    verificarPorProduto<c>(
        dataBaseNameThread, e.codigoProduto, "production date limit", [&](const db::Query& q) {
            // No row means no limit is set for the product, so any production date passes.
            if (q.eof())
                return;
            const double limite =
                db::Field::toDayNumber(agora) + q.field(c.coluna("dias_futuros_estoque")).asFloat();
            // Compares days, not times. With the server at 45000.6 and 30 days allowed the limit
            // is 45030.6: a production date of 45030.9 still passes, 45031.0 is refused.
            if (diasInteiros(limite) < diasInteiros(e.dataProducao))
                reprovar(QStringLiteral("Data de Produção(") + dataCurta(e.dataProducao) +
                             QStringLiteral(") inválida!!\rA maior data possível setada nos "
                                            "parâmetros de Materiais (parâmetro \"Dias Futuro "
                                            "Estoque\") é ") +
                             dataCurta(limite) +
                             QStringLiteral(".\rAltere o parâmetro ou modifique a data de "
                                            "produção na Ordem de Produção."),
                         20);
        });
}

void TGeraEtiquetaTesteira::validarParametroRendimento() {
    const TEtiqueta& e = etiqueta;
    verificarPorProduto<ConsultasValidacao::Q_ParametroRendimento>(
        dataBaseNameThread, e.codigoProduto, "yield parameter", [&](const db::Query& q) {
            // The reverse of validarDataProducao: here the missing row is itself the reason to
            // refuse, and no column is read. A query that fails never gets this far, so it does
            // not count as a missing parameter.
            if (q.eof())
                reprovar(QStringLiteral("Rendimento ativado!!!\rProduto ") +
                             e.codigoProduto.trimmed() +
                             QStringLiteral(" não possui \"parâmetro de rendimento\" "
                                            "cadastrado.\rProcesso abortado!"),
                         25);
        });
}

void TGeraEtiquetaTesteira::validarSaldoRastreio() {
    const TEtiqueta& e = etiqueta;
    TRastreioOrigem rastreio;
    CarregarRastreioOrigem(rastreio, e.idRastreioOrigem.toDouble());
    // The return weight counts for a return label, the net weight for a box. Both forms accept an
    // exact match: with 100 left, 100 passes and 100.5 does not.
    const bool insuficiente = e.etiquetaRetornoMateriaPrima
                                  ? rastreio.saldoProduzir < e.pesoRetornoMateriaPrima
                                  : double(e.pesoLiquido) > rastreio.saldoProduzir;
    // The balance is compared with weights in kilograms, so material kept in another unit is not
    // refused here. "kg" in lower case counts too.
    if (rastreio.unidadeMedida.toUpper() == QLatin1String("KG") && insuficiente)
        reprovar(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade "
                                "recepcionada: ") +
                     formatado(rastreio.pesoRecepcionado, 2, false) +
                     QStringLiteral(" Kg, Quantidade Produzida ") +
                     formatado(rastreio.pesoProduzido, 2, false) +
                     QStringLiteral(" Kg. Ordem de Recebimento ") +
                     numero(rastreio.idOrdemRecebimento) + QStringLiteral(" de ") +
                     dataCurta(rastreio.dataRecebimento) + QStringLiteral(" ID. Rastreio: ") +
                     numero(rastreio.idRastreioOrigem),
                 18);
}

void TGeraEtiquetaTesteira::validarOrdemEProduto() {
    // The order matters: && stops at the first check that returns false, and each has by then
    // shown its own message, so the operator sees one reason at a time.
    if (!validouEtq || !validarOrdemELote() || !validarQuantidadesCaixa() || !validarSituacaoItem())
        return;
    // 11. A generic order closes its item once the quantity is reached.
    if (etiqueta.OrdemProducaoGenerica)
        fecharItemOrdemGenerica();
    // validouEtq is tested again because fecharItemOrdemGenerica returns nothing and reports a
    // refused return label only through that flag.
    if (!validouEtq || !validarIdiomaProduto())
        return;
    validarFaixaPeso();
}

bool TGeraEtiquetaTesteira::validarOrdemELote() {
    const TEtiqueta& e = etiqueta;
    // A missing order id is passed on as Null, not as the empty text that numero would make of it.
    // The order is looked up before the lot, so its message comes first when both are missing.
    if (!cadastrado(QStringLiteral("KORVA_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
                    nulo(e.idTabelaPcp) ? QVariant() : QVariant(numero(e.idTabelaPcp)))) {
        reprovar(QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
        return false;
    }
    if (!cadastrado(QStringLiteral("KORVA_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
                    numero(e.numeroLote))) {
        reprovar(QStringLiteral("Informe o Lote!"), 35);
        return false;
    }
    return true;
}

// The box's product, pieces, tare and weight as entered.
bool TGeraEtiquetaTesteira::validarQuantidadesCaixa() {
    const TEtiqueta& e = etiqueta;
    // Missing entries are reported before limits, so an empty box is told what to enter and not
    // that it is below the minimum. The first two checks have no switch; the others run only when
    // their valida flag is set.
    if (e.codigoProduto.trimmed().isEmpty())
        return reprovar(QStringLiteral("Informe o Produto!"), 35);
    if (e.qtdPC == 0)
        return reprovar(QStringLiteral("Informe a Quantidade de Peças!"), 35);
    // A tare of 0 passes. Written as a negated >=, the test would also refuse a NaN, which "tara <
    // 0" would let through.
    if (e.validaTara && !(e.tara >= 0))
        return reprovar(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    // Refuses only a weight of exactly 0; the allowed range has its own switch and is checked in
    // validarFaixaPeso.
    if (e.validaPeso && e.pesoLiquido == 0)
        return reprovar(QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
    // Both limits belong to the allowed range: with a minimum of 10 and a maximum of 20, boxes of
    // 10 and 20 pieces pass, 9 and 21 are refused.
    if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        return reprovar(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada "
                                       "caixa!\r( Mínimo: ") +
                            QString::number(e.qtdPcMinima) + QStringLiteral(" )"),
                        20);
    if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        return reprovar(
            QStringLiteral("Quantidade superior à quantidade máxima permitida para cada "
                           "caixa! ( Máximo: ") +
                QString::number(e.qtdPcMaxima) + QStringLiteral(" )"),
            20);
    return true;
}

// 10. The order item's state.
bool TGeraEtiquetaTesteira::validarSituacaoItem() {
    const TEtiqueta& e = etiqueta;
    constexpr const ConsultaNomeada& c = ConsultasValidacao::Q_SituacaoItem;
    try {
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        numeroOuNulo(q.param(c.parametro("id_item_tabela_pcp")), e.idItemTabelaPcp);
        q.setText(c.parametro("codigo_produto"), e.codigoProduto);
        q.open();
        const QString situacao = q.field(c.coluna("situacao")).asString();
        // The state is tested before the quantity, so a paused or finished item is reported as
        // such even if manual production exists too.
        if (situacao == QLatin1String("P"))
            return reprovar(QStringLiteral("Item em Pausa!"), 35);
        if (situacao == QLatin1String("C"))
            return reprovar(QStringLiteral("Item já concluído!"), 35);
        // Any manual production above zero blocks the label, whatever its size.
        if (q.field(c.coluna("quantidade_produzida")).asFloat() > 0)
            return reprovar(
                QStringLiteral("Operação não permitida! Já existe lançamento de produção "
                               "manual para este produto ") +
                    e.codigoProduto + QStringLiteral(" e OP ") + numero(e.idTabelaPcp) +
                    QStringLiteral(" !"),
                18);
    } catch (const db::DatabaseError& falha) {
        // A database error refuses the label here and its text goes to the operator, where other
        // checks only log it. Exceptions of other kinds are not caught and leave the method.
        return reprovar(falha.message(), 12);
    }
    return true;
}

// 12. The product's description in the label language.
bool TGeraEtiquetaTesteira::validarIdiomaProduto() {
    const TEtiqueta& e = etiqueta;
    if (!e.validaIdiomaProduto)
        return true;
    // Starts as false so that only a description actually found lets the label pass.
    bool descrito = false;
    try {
        // Without a language the lookup is skipped and the label refused. A row whose description
        // is Null or empty counts as no description, since both give empty text.
        descrito = !nulo(e.idIdioma) &&
                   !BuscaCampo(QStringLiteral("KORVA_VEN.PRODUTO_PCP"), QStringLiteral("DESCRICAO"),
                               QStringLiteral("SEQUENCIAL_PRODUTO"), numero(e.sequencialProduto),
                               QStringLiteral("ID_IDIOMA = ") + numero(e.idIdioma))
                        .toString()
                        .isEmpty();
    } catch (const std::exception& falha) {
        naoVerificada("product description in the label's language", falha);
        descrito = false;
    }
    if (!descrito)
        reprovar(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
    return descrito;
}

// 13. Net weight range.
void TGeraEtiquetaTesteira::validarFaixaPeso() {
    const TEtiqueta& e = etiqueta;
    // The limits themselves are valid: for 10 to 12 kg, both 10.000 and 12.000 pass and 12.001 is
    // refused.
    if (e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
        reprovar(QStringLiteral("Peso inválido!\rDeve estar entre ") +
                     formatado(double(e.pesoMinimo), 3, false) + QStringLiteral(" Kg e ") +
                     formatado(double(e.pesoMaximo), 3, false) + QStringLiteral(" Kg"),
                 23);
}

void TGeraEtiquetaTesteira::fecharItemOrdemGenerica() {
    const TEtiqueta& e = etiqueta;
    try {
        // Both the reading and the closing of the item go through this one connection.
        db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
        constexpr const ConsultaNomeada& c = ConsultasValidacao::Q_ItemOrdemGenerica;
        db::Query q(conexao);
        q.setSql(c.sql());
        q.setFloat(c.parametro("id_tabela_pcp"), e.idTabelaPcp.toDouble());
        q.setFloat(c.parametro("sequencial_produto"), e.sequencialProduto);
        q.setFloat(c.parametro("id_item_tabela_pcp"), e.idItemTabelaPcp.toDouble());
        q.open();
        // Only an item in state "A" can be closed here; with no row or any other state the label
        // goes on unchanged.
        if (q.eof() || q.field(c.coluna("situacao")).asString() != QLatin1String("A"))
            return;
        const bool retorno = e.etiquetaRetornoMateriaPrima;
        // The total already includes the label being validated. Unit "U" counts boxes, adding 1
        // for a box or the number of labels for a return; every other unit adds weight, the return
        // weight or the net weight.
        const double total =
            e.unidadeMedidaProduto != QLatin1String("U")
                ? q.field(c.coluna("peso")).asFloat() +
                      (retorno ? e.pesoRetornoMateriaPrima : double(e.pesoLiquido))
                : q.field(c.coluna("caixas")).asFloat() + (retorno ? double(e.qtdEtiquetas) : 1.0);
        // Only a total above the programmed quantity goes on. Against 100, a stored 90 plus 10
        // stops here, while 95 plus 10 makes 105 and closes the item.
        if (!(q.field(c.coluna("quantidade_produzir")).asFloat() < total))
            return;
        constexpr const ConsultaNomeada& concluir = ConsultasValidacao::Q_ConcluirItemOrdemGenerica;
        db::Query fechar(conexao);
        fechar.setSql(concluir.sql());
        fechar.setFloat(concluir.parametro("id_item_tabela_pcp"), e.idItemTabelaPcp.toDouble());
        fechar.setFloat(concluir.parametro("sequencial_produto"), e.sequencialProduto);
        fechar.execSql();
        // A box that takes the item past its quantity closes it and still passes this step; a
        // return label closes it and is refused as well.
        if (retorno) {
            validouEtq = false;
            mensagem(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado "
                                    "na OP!"),
                     35, true);
        }
    } catch (const std::exception& falha) {
        naoVerificada("raw material return weight", falha);
    }
}

void TGeraEtiquetaTesteira::validarOrdemIniciada() {
    try {
        constexpr const ConsultaNomeada& c = ConsultasValidacao::Q_SituacaoOrdem;
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        // Shared by steps 6 and 9. An order id that is Null is bound as Null, not as order 0.
        numeroOuNulo(q.param(c.parametro("id_tabela_pcp")), etiqueta.idTabelaPcp);
        q.open();
        // The text must match exactly, capital letter included; any other state refuses the label.
        if (q.field(c.coluna("situacao")).asString() != QLatin1String("Iniciada")) {
            validouEtq = false;
            mensagem(QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"),
                     25, true);
        }
    } catch (const std::exception& falha) {
        naoVerificada("order started", falha);
    }
}

void TGeraEtiquetaTesteira::validarSaldoRetorno() {
    const TEtiqueta& e = etiqueta;
    try {
        constexpr const ConsultaNomeada& c = ConsultasValidacao::Q_SaldoRetorno;
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        numeroOuNulo(q.param(c.parametro("id_tabela_pcp")), e.idTabelaPcp);
        q.setFloat(c.parametro("sequencial_produto"), e.sequencialProduto);
        q.open();
        // Without a balance row there is nothing to compare, so the return is not refused here.
        if (q.eof())
            return;
        const double saldo = q.field(c.coluna("saldo")).asFloat();
        // A return that uses up the balance exactly passes. With a balance of 5 and a return of
        // 7.5 the difference is -2.5, and the message gives the shortfall, "2,500Kg", not the
        // whole return weight.
        if (saldo - e.pesoRetornoMateriaPrima < 0) {
            validouEtq = false;
            mensagem(QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. "
                                    "Para esta operação é necessário que exista ao menos ") +
                         formatado(e.pesoRetornoMateriaPrima - saldo, 3, true) +
                         QStringLiteral("Kg lançados na Entrada da Produção !"),
                     25, true);
        }
    } catch (const std::exception& falha) {
        naoVerificada("stock balance for the return", falha);
    }
}

} // namespace korva::labels
