/*
 * Fills the parameter list of a label layout from the data of one label. The layout's SQL is
 * parsed for its parameter names, and each known name is offered in turn but added only if the
 * layout declares it. Values that need a database lookup are passed as functions, so they cost
 * nothing when not asked for. Parameters from the label's additional query are appended last.
 */
#include "labels/conjunto_parametros.h"

#include "db/db.h"
#include "module/utilitarios.h"

#include <QSet>
#include <functional>

namespace korva::labels {

namespace {

// Reduces null and invalid values to one form, the invalid QVariant, which stands for "no value"
// in the list.
QVariant ou(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v : QVariant();
}

// The company of the production line takes precedence over the label's own; a line id of 0 means
// that no line is set.
QVariant codigoEmpresa(const TEtiqueta& e) {
    if (e.idLinhaProducao != 0)
        return BuscaCampo(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"),
                          QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("ID_LINHA_PRODUCAO"),
                          double(e.idLinhaProducao));
    return ou(e.codigoEmpresa);
}

// The station name is compared in upper case on both sides. The id is returned as text because
// MAQUINA is offered as a string, and a station without a row gives no value.
QVariant maquina() {
    const QVariant id = BuscaCampo(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"),
                                   QStringLiteral("ID_PARAMETRO_BALANCA"),
                                   QStringLiteral("upper(ESTACAO)"), NomeEstacao().toUpper());
    return id.isValid() && !id.isNull() ? QVariant(id.toString()) : QVariant();
}

} // namespace

void montarParametrosEtiqueta(TParametrosEtiquetaList& lista, const TEtiqueta& e,
                              const QString& sqlLayout, qint32 quantidadeEtiquetasInternas) {
    // Used only to extract the parameter names; the statement is not run here.
    db::Query leitura;
    leitura.setSql(sqlLayout);
    QSet<QString> declarados;
    for (const QString& nome : leitura.paramNames())
        declarados.insert(nome.toUpper());

    // Values that cost a statement are read only when the layout asks for them.
    using Valor = std::function<QVariant()>;
    const auto oferecer = [&](const char* nome, unsigned char tipo, const Valor& valor) {
        const QString n = QLatin1String(nome);
        // The value function is called only after this test, which is what spares the lookups.
        if (declarados.contains(n))
            lista.Add(n, valor(), tipo);
    };
    // Wraps a value already at hand. It is captured by copy, since the parameter is gone when the
    // function runs.
    const auto fixo = [](const QVariant& v) { return Valor([v] { return v; }); };

    oferecer("ID_LOTE_ENTRADA", ftFloat, fixo(ou(e.idLoteEntrada)));
    oferecer("NUMERO_CAIXA", ftString, fixo(e.numeroCaixa));
    oferecer("ID_IDIOMA", ftFloat, fixo(ou(e.idIdioma)));
    oferecer("MAQUINA", ftString, maquina);
    oferecer("DATA_IMPRESSA", ftDateTime, fixo(e.dataImpressa));
    oferecer("DATA_PRODUCAO", ftDateTime, fixo(e.dataProducao));
    // DATA repeats the production date, just as PESO repeats the net weight of PESO_LIQUIDO, so
    // layouts may use either name.
    oferecer("DATA", ftDateTime, fixo(e.dataProducao));
    oferecer("PESO", ftFloat, fixo(double(e.pesoLiquido)));
    oferecer("NUMERO_LOTE", ftFloat, fixo(e.numeroLote));
    oferecer("DATA_VALIDADE", ftDateTime, fixo(e.dataValidade));
    oferecer("QUANTIDADE", ftFloat, fixo(double(e.qtdPC)));
    oferecer("CODIGO_PRODUTO", ftString, fixo(e.codigoProduto));
    oferecer("TARA_CAIXA", ftFloat, fixo(double(e.taraCaixa)));
    oferecer("TARA_EMBALAGEM", ftFloat, fixo(double(e.taraEmbalagem)));
    oferecer("PESO_BRUTO", ftFloat, fixo(double(e.pesoBruto)));
    oferecer("PESO_LIQUIDO", ftFloat, fixo(double(e.pesoLiquido)));
    oferecer("SEQUENCIAL_PRODUTO", ftFloat, fixo(e.sequencialProduto));
    oferecer("CODIGO_EMPRESA", ftFloat, [&e] { return codigoEmpresa(e); });
    // EMPRESA has two meanings: the company's number here, and the product code as text on an
    // internal label. The two conditions exclude each other, so it is offered once.
    if (!e.etiquetaInterna)
        oferecer("EMPRESA", ftFloat, [&e] { return codigoEmpresa(e); });
    oferecer("CLIENTE", ftFloat, fixo(ou(e.codigoCliente)));
    oferecer("CODIGO_FABRICA", ftString, fixo(e.codigoFabricaCodBar));
    // Converted to text only when there is a code; otherwise a missing one would arrive as an
    // empty string instead of no value.
    oferecer("PRODUTO_SIMILAR", ftString,
             fixo(ou(e.codigoProdutoSimilar).isValid() ? QVariant(e.codigoProdutoSimilar.toString())
                                                       : QVariant()));
    oferecer("SEQUENCIAL_PRODUTO_SIMILAR", ftFloat, fixo(ou(e.sequencialProdutoSimilar)));
    oferecer("ID_CARCACA_PESAGEM", ftFloat, fixo(ou(e.idCarcacaPesagem)));
    oferecer("CRACHA", ftString, fixo(e.cracha));
    oferecer("DATA_ABATE", ftDateTime, fixo(ou(e.dataAbate)));
    oferecer("EMPRESA_CONECTADA", ftFloat, [] { return QVariant(double(EmpresaAtual())); });
    oferecer("ID_PALLET", ftFloat, fixo(ou(e.idPallet)));
    oferecer("ID_GANCHEIRA", ftFloat, fixo(ou(e.idGancheira)));
    oferecer("BANDA", ftInteger, fixo(e.banda));
    oferecer("RASTREABILIDADE", ftString, fixo(e.rastreabilidade));
    oferecer("ID_TABELA_PCP", ftFloat, fixo(ou(e.idTabelaPcp)));
    oferecer("ID_ITEM_TABELA_PCP", ftFloat, fixo(ou(e.idItemTabelaPcp)));
    // These names exist only for internal labels. Both counts carry the same number, the one
    // received from the caller.
    if (e.etiquetaInterna) {
        oferecer("REPRESENTANTE", ftInteger, fixo(quantidadeEtiquetasInternas));
        oferecer("QUANTIDADE_ETIQUETAS", ftInteger, fixo(quantidadeEtiquetasInternas));
        oferecer("EMPRESA", ftString, fixo(e.codigoProduto));
        oferecer("CODIGO_BARRA", ftString, fixo(e.codigoBarrasEtiquetaInterna));
    }

    // Added without checking the declared names, and as text whatever the value is. The query
    // belongs to the label: it is rewound first and left at its end, and a null pointer means
    // there are no extra parameters.
    if (db::Query* adicionais = e.Q_ParametrosAdicionais) {
        for (adicionais->first(); !adicionais->eof(); adicionais->next())
            lista.Add(adicionais->field(QStringLiteral("parametro")).asString(),
                      adicionais->field(QStringLiteral("valor")).asString(), ftString);
    }
}

} // namespace korva::labels
