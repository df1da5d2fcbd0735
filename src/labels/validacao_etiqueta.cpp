// Label validation: the checks a label must pass, in order, before its box is
// recorded or anything is printed. The first failure (and, for return
// labels, the balance check as well) is told to the operator.
#include "db/db.h"
#include "labels/conexao_etiqueta.h"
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
    return qint64(std::floor(dias));
}

} // namespace

void TGeraEtiquetaTesteira::ValidarTesteira() {
    const TEtiqueta& e = etiqueta;
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    const QDateTime agora = DataServidor();
    const auto falhar = [this](const QString& texto, int fonte) {
        validouEtq = false;
        mensagem(texto, fonte, true);
    };

    // 1. Pieces against the raw material that entered the order.
    if (e.validaPcPrdRastreabilidade) {
        try {
            db::Query q(conexao);
            q.setSql(sqlPecasRestantes().join(QLatin1Char('\n')));
            q.setText(QStringLiteral("CODIGO_PRODUTO"), e.codigoProduto);
            numeroOuNulo(q.param(QStringLiteral("ID_ITEM_TABELA_PCP")), e.idItemTabelaPcp);
            q.open();
            const double restante = q.field(QStringLiteral("QUANTIDADE_PC_RESTANTE")).asFloat();
            const auto mensagemPecas = [&](qint32 quantidade) {
                return QStringLiteral(
                           "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças "
                           "informada (") +
                       QString::number(quantidade) +
                       QStringLiteral(") ultrapassou a quantidade restante possível(") +
                       numero(restante) +
                       QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!");
            };
            if (e.etiquetaRetornoMateriaPrima) {
                if (restante < e.qtdEtiquetas)
                    falhar(mensagemPecas(e.qtdEtiquetas), 18);
            } else if (restante < e.qtdPC) {
                falhar(mensagemPecas(e.qtdPC), 18);
            }
        } catch (const std::exception& falha) {
            naoVerificada("pieces left of the raw material", falha);
            validouEtq = false;
        }
    }

    // 2. Lines of origin "T": only the factory code.
    if (e.origemProcessoLinha == QLatin1String("T")) {
        if (validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
            falhar(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de "
                                  "Linhas de Produção! Linha código => ") +
                       numero(double(e.idLinhaProducao)),
                   20);
    } else if (e.operacaoProcessoTela != QLatin1String("RE") &&
               e.operacaoProcessoTela != QLatin1String("RP")) {
        validarOrdemEProduto();
    }

    // 4. Production date against the stock's future-days limit.
    if (validouEtq && e.validarDataValidade) {
        try {
            db::Query q(conexao);
            q.sql().add(QStringLiteral(
                "SELECT /*PRG #8214*/ COALESCE(dias_futuros_estoque,0) dias_futuros_estoque   FROM "
                "korva_ven.produto pr,        korva_mat.almoxarifado a,        "
                "korva_mat.parametro_materiais p  WHERE p.codigo_empresa      = a.codigo_empresa  "
                "  AND a.codigo_almoxarifado = pr.codigo_almoxarifado    AND pr.codigo_produto     "
                "= :codigo_produto"));
            q.setText(QStringLiteral("codigo_produto"), e.codigoProduto);
            q.open();
            if (!q.eof()) {
                const double limite = db::Field::toDayNumber(agora) +
                                      q.field(QStringLiteral("dias_futuros_estoque")).asFloat();
                if (diasInteiros(limite) < diasInteiros(e.dataProducao))
                    falhar(QStringLiteral("Data de Produção(") + dataCurta(e.dataProducao) +
                               QStringLiteral(") inválida!!\rA maior data possível setada nos "
                                              "parâmetros de Materiais (parâmetro \"Dias Futuro "
                                              "Estoque\") é ") +
                               dataCurta(limite) +
                               QStringLiteral(".\rAltere o parâmetro ou modifique a data de "
                                              "produção na Ordem de Produção."),
                           20);
            }
        } catch (const std::exception& falha) {
            naoVerificada("production date limit", falha);
        }
    }

    // 5. Expiry date.
    if (validouEtq && db::Field::fromDayNumber(e.dataValidade) < agora)
        falhar(QStringLiteral("Data de Validade(") + dataCurta(e.dataValidade) +
                   QStringLiteral(") inválida!!"),
               20);

    const bool desossa = e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D");
    // 6. The order started by production control.
    if (validouEtq && desossa && e.operacaoProcessoTela != QLatin1String("RE"))
        validarOrdemIniciada();
    // 7. Yield parameter of the product.
    if (validouEtq && desossa && e.producao == 1) {
        try {
            db::Query q(conexao);
            q.sql().add(QStringLiteral(
                "SELECT /*PRG #8214*/ 1 FROM korva_ven.produto p "
                "JOIN korva_pcp.grupo g ON g.id_grupo = p.id_grupo "
                "JOIN korva_pcp.familia f ON f.id_familia = g.id_familia "
                "JOIN korva_pcp.familia_materia_prima fm ON fm.id_familia = f.id_familia "
                "JOIN korva_mat.material m ON m.codigo_material = fm.codigo_material "
                "JOIN korva_ven.produto pm ON pm.codigo_material = m.codigo_material "
                "WHERE p.codigo_produto = :codigo_produto LIMIT 1"));
            q.setText(QStringLiteral("codigo_produto"), e.codigoProduto);
            q.open();
            if (q.eof())
                falhar(QStringLiteral("Rendimento ativado!!!\rProduto ") +
                           e.codigoProduto.trimmed() +
                           QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.\r"
                                          "Processo abortado!"),
                       25);
        } catch (const std::exception& falha) {
            naoVerificada("yield parameter", falha);
        }
    }

    // 8. Traced raw material still available.
    if (validouEtq && !nulo(e.idRastreioOrigem)) {
        TRastreioOrigem rastreio;
        CarregarRastreioOrigem(rastreio, e.idRastreioOrigem.toDouble());
        const bool insuficiente = e.etiquetaRetornoMateriaPrima
                                      ? rastreio.saldoProduzir < e.pesoRetornoMateriaPrima
                                      : double(e.pesoLiquido) > rastreio.saldoProduzir;
        if (rastreio.unidadeMedida.toUpper() == QLatin1String("KG") && insuficiente)
            falhar(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade "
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

    if (e.etiquetaRetornoMateriaPrima) {
        // 9. A return label needs a started order.
        if (validouEtq)
            validarOrdemIniciada();
        // 10. ... and weight entered for the return (told even after another failure).
        validarSaldoRetorno();
    }
}

void TGeraEtiquetaTesteira::validarOrdemEProduto() {
    const TEtiqueta& e = etiqueta;
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    const auto falhar = [this](const QString& texto, int fonte) {
        validouEtq = false;
        mensagem(texto, fonte, true);
    };
    const auto achou = [](const QString& tabela, const QString& coluna, const QVariant& chave) {
        try {
            return !nulo(BuscaCampo(tabela, coluna, coluna, chave));
        } catch (const std::exception& falha) {
            naoVerificada(qPrintable(tabela + QLatin1Char('.') + coluna), falha);
            return false;
        }
    };
    if (!validouEtq)
        return;
    if (!achou(QStringLiteral("KORVA_PCP.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"),
               nulo(e.idTabelaPcp) ? QVariant() : QVariant(numero(e.idTabelaPcp)))) {
        falhar(QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
        return;
    }
    if (!achou(QStringLiteral("KORVA_PCP.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"),
               numero(e.numeroLote))) {
        falhar(QStringLiteral("Informe o Lote!"), 35);
        return;
    }
    if (e.codigoProduto.trimmed().isEmpty())
        return falhar(QStringLiteral("Informe o Produto!"), 35);
    if (e.qtdPC == 0)
        return falhar(QStringLiteral("Informe a Quantidade de Peças!"), 35);
    if (e.validaTara && !(e.tara >= 0))
        return falhar(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    if (e.validaPeso && e.pesoLiquido == 0)
        return falhar(QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
    if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        return falhar(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada "
                                     "caixa!\r( Mínimo: ") +
                          QString::number(e.qtdPcMinima) + QStringLiteral(" )"),
                      20);
    if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        return falhar(QStringLiteral("Quantidade superior à quantidade máxima permitida para cada "
                                     "caixa! ( Máximo: ") +
                          QString::number(e.qtdPcMaxima) + QStringLiteral(" )"),
                      20);

    // 10. The order item's state.
    try {
        db::Query q(conexao);
        q.sql().add(QStringLiteral(
            "select /*PRG #8214*/ i.situacao, i.quantidade_produzida from "
            "korva_pcp.item_tabela_pcp i join korva_ven.produto p on p.sequencial_produto = "
            "i.sequencial_produto where i.id_item_tabela_pcp = :id_item_tabela_pcp and "
            "p.codigo_produto = :codigo_produto"));
        numeroOuNulo(q.param(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
        q.setText(QStringLiteral("codigo_produto"), e.codigoProduto);
        q.open();
        const QString situacao = q.field(QStringLiteral("situacao")).asString();
        if (situacao == QLatin1String("P"))
            return falhar(QStringLiteral("Item em Pausa!"), 35);
        if (situacao == QLatin1String("C"))
            return falhar(QStringLiteral("Item já concluído!"), 35);
        if (q.field(QStringLiteral("quantidade_produzida")).asFloat() > 0)
            return falhar(QStringLiteral("Operação não permitida! Já existe lançamento de produção "
                                         "manual para este produto ") +
                              e.codigoProduto + QStringLiteral(" e OP ") + numero(e.idTabelaPcp) +
                              QStringLiteral(" !"),
                          18);
    } catch (const db::DatabaseError& falha) {
        return falhar(falha.message(), 12);
    }

    // 11. A generic order closes its item once the quantity is reached.
    if (e.OrdemProducaoGenerica)
        fecharItemOrdemGenerica();
    if (!validouEtq)
        return;

    // 12. The product's description in the label language.
    if (e.validaIdiomaProduto) {
        bool descrito = false;
        try {
            descrito =
                !nulo(e.idIdioma) &&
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
            return falhar(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
    }

    // 13. Net weight range.
    if (e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
        falhar(QStringLiteral("Peso inválido!\rDeve estar entre ") +
                   formatado(double(e.pesoMinimo), 3, false) + QStringLiteral(" Kg e ") +
                   formatado(double(e.pesoMaximo), 3, false) + QStringLiteral(" Kg"),
               23);
}

void TGeraEtiquetaTesteira::fecharItemOrdemGenerica() {
    const TEtiqueta& e = etiqueta;
    try {
        db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
        db::Query q(conexao);
        q.sql().add(QStringLiteral(
            "select /*PRG #8214*/ i.situacao, count(le.id_lote_entrada) caixas, "
            "coalesce(sum(le.peso), 0) peso, i.quantidade_produzir + ((i.quantidade_produzir * "
            "coalesce(i.tolerancia,0))/100) quantidade_produzir "
            "from korva_pcp.item_tabela_pcp i left join korva_pcp.lote_entrada le on "
            "le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.id_tabela_pcp = i.id_tabela_pcp "
            "and le.sequencial_produto = i.sequencial_produto "
            "where i.id_tabela_pcp = :id_tabela_pcp and i.sequencial_produto = :sequencial_produto "
            "and i.id_item_tabela_pcp = :id_item_tabela_pcp "
            "group by i.situacao, i.quantidade_produzir, i.tolerancia"));
        q.setFloat(QStringLiteral("id_tabela_pcp"), e.idTabelaPcp.toDouble());
        q.setFloat(QStringLiteral("sequencial_produto"), e.sequencialProduto);
        q.setFloat(QStringLiteral("id_item_tabela_pcp"), e.idItemTabelaPcp.toDouble());
        q.open();
        if (q.eof() || q.field(QStringLiteral("situacao")).asString() != QLatin1String("A"))
            return;
        const bool retorno = e.etiquetaRetornoMateriaPrima;
        const double total = e.unidadeMedidaProduto != QLatin1String("U")
                                 ? q.field(QStringLiteral("peso")).asFloat() +
                                       (retorno ? e.pesoRetornoMateriaPrima : double(e.pesoLiquido))
                                 : q.field(QStringLiteral("caixas")).asFloat() +
                                       (retorno ? double(e.qtdEtiquetas) : 1.0);
        if (!(q.field(QStringLiteral("quantidade_produzir")).asFloat() < total))
            return;
        db::Query fechar(conexao);
        fechar.sql().add(QStringLiteral(" update /*PRG #8214*/ korva_pcp.item_tabela_pcp "));
        fechar.sql().add(QStringLiteral("    set situacao = 'C' "));
        fechar.sql().add(QStringLiteral("  where id_item_tabela_pcp = :id_item_tabela_pcp "));
        fechar.sql().add(QStringLiteral("    and sequencial_produto = :sequencial_produto "));
        fechar.setFloat(QStringLiteral("id_item_tabela_pcp"), e.idItemTabelaPcp.toDouble());
        fechar.setFloat(QStringLiteral("sequencial_produto"), e.sequencialProduto);
        fechar.execSql();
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
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.sql().add(QStringLiteral(
            "SELECT /*PRG #8214*/ "
            "substr(korva_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp(:id_tabela_pcp),"
            "1,30) situacao FROM dual"));
        numeroOuNulo(q.param(QStringLiteral("id_tabela_pcp")), etiqueta.idTabelaPcp);
        q.open();
        if (q.field(QStringLiteral("situacao")).asString() != QLatin1String("Iniciada")) {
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
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        // Weight entered per production order from deboning weighings of the
        // product's return piece types, less what was already returned.
        q.sql().add(QStringLiteral(
            "select /*PRG #8214*/ op.id_ordem_producao, sum(pd.peso) - coalesce((select "
            "sum(r.peso_retorno) from korva_pec.entrada_desossa_retorno r where "
            "r.id_ordem_producao = op.id_ordem_producao), 0) saldo "
            "from korva_pcp.ordem_producao op "
            "join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp "
            "join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao "
            "join korva_ven.produto pp on pp.sequencial_produto = pd.sequencial_produto "
            "where op.id_tabela_pcp = :id_tabela_pcp and pp.tipo_peca in (select rt.tipo_peca "
            "from korva_pcp.parametros_produto_retorno rt join korva_pcp.parametros pa on "
            "pa.codigo_empresa = rt.codigo_empresa where rt.codigo_empresa = t.codigo_empresa "
            "and rt.sequencial_produto = :sequencial_produto) "
            "group by op.id_ordem_producao order by 2 desc"));
        numeroOuNulo(q.param(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
        q.setFloat(QStringLiteral("sequencial_produto"), e.sequencialProduto);
        q.open();
        if (q.eof())
            return;
        const double saldo = q.field(QStringLiteral("saldo")).asFloat();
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
