#include "console/consultas_console.h"

#include "reading/mensagens_erro.h"

#include <iterator>

namespace ConsultasConsole {

namespace {

// The filters every line list of the console shares.
QStringList filtrosLinha() {
    return {
        QStringLiteral(" where l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)"),
        QStringLiteral("   and l.ativa = 1"),
        QStringLiteral("   and l.utiliza_esteira_automatizada = 1"),
        QStringLiteral("   and exists (select 1 from korva_pcp.usuario_linha_producao u"),
        QStringLiteral("                where u.id_linha_producao = l.id_linha_producao"),
        QStringLiteral("                  and u.usuario = trim(session_user))"),
    };
}

} // namespace

QStringList Q_Empresa() {
    QStringList s{
        QStringLiteral("select * from ("),
        QStringLiteral("select 0::bigint id_linha_producao, 1 codigo_empresa, 'TODAS'::varchar descricao,"),
        QStringLiteral("       null::integer codigo_almoxarifado_producao, null::varchar FORNECEDOR_ESTEIRA_AUTOMAT,"),
        QStringLiteral("       1::smallint UTILIZA_ESTEIRA_AUTOMATIZADA, null::bigint ID_LAYOUT_PRE_ETQ_PRODUTO,"),
        QStringLiteral("       null::integer LAYOUT_PRE_ETQ_QUANTIDADE, null::varchar TIPO_PROCESSO,"),
        QStringLiteral("       null::integer CODIGO_FABRICA, null::smallint DESATIVAR_CONTROLE_PC_PRODUZ,"),
        QStringLiteral("       null::smallint PERMITE_SELECIONAR_OP, null::smallint LOTE_ABATE_ETIQUETA_OP_DESTINO,"),
        QStringLiteral("       null::smallint INFORMAR_QTDE_PECAS, null::smallint POSSUI_ETAPAS_PRODUCAO,"),
        QStringLiteral("       null::smallint LOCALIZA_OP_SAID_PROD_CODBARRA, null::smallint IDENTIFICA_PRODUTO_PRODUZIR,"),
        QStringLiteral("       null::smallint PERMITE_ALT_DT_IMPRES_SD_PRD, null::bigint ID_LAYOUT_ETQ_ENTRADA_DESOSSA,"),
        QStringLiteral("       null::bigint ID_LAYOUT_PRE_ETQ_ERRO, 1::smallint IMPRIME_ETIQUETA_ERRO,"),
        QStringLiteral("       7000 timeout_pesagem, null::varchar host_automatizacao, null::integer port_automatizacao"),
        QStringLiteral("union all"),
        QStringLiteral("select l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,"),
        QStringLiteral("       l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto,"),
        QStringLiteral("       l.layout_pre_etq_quantidade, l.tipo_processo, l.codigo_fabrica,"),
        QStringLiteral("       l.desativar_controle_pc_produz, l.permite_selecionar_op, l.lote_abate_etiqueta_op_destino,"),
        QStringLiteral("       l.informar_qtde_pecas, l.possui_etapas_producao, l.localiza_op_said_prod_codbarra,"),
        QStringLiteral("       l.identifica_produto_produzir, l.permite_alt_dt_impres_sd_prd,"),
        QStringLiteral("       l.id_layout_etq_entrada_desossa, l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro,"),
        QStringLiteral("       l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao"),
        QStringLiteral("  from korva_pcp.linha_producao l"),
    };
    s += filtrosLinha();
    s += QStringList{
        QStringLiteral(") linhas"),
        // "TODAS" takes its place among the lines by name.
        QStringLiteral("order by descricao"),
    };
    return s;
}

QStringList Q_ValidaTodasLinhasAplipack() {
    QStringList s{
        QStringLiteral("select l.id_linha_producao, l.codigo_empresa, l.descricao, l.timeout_pesagem,"),
        QStringLiteral("       l.host_automatizacao, l.port_automatizacao"),
        QStringLiteral("  from korva_pcp.linha_producao l"),
    };
    s += filtrosLinha();
    s += QStringList{
        QStringLiteral("   and l.fornecedor_esteira_automat = 'Aplipack'"),
        QStringLiteral(" order by l.descricao"),
    };
    return s;
}

QStringList Q_ParametrosProducao() {
    // The station row with its default scale item. The full scale-parameter
    // statement (item values over station values) belongs to the device
    // layer and replaces this one when that layer is part of the module; the
    // console itself only needs the station's printer ports from it.
    return {
        QStringLiteral("SELECT /*ROTINASBALANCA*/ P.*, PBI.ID_PARAMETRO_BALANCA_ITEM, PBI.COMUNICACAO,"),
        QStringLiteral("       PBI.IP, PBI.IP_PORTA"),
        QStringLiteral("  FROM KORVA_PCP.PARAMETRO_BALANCA P"),
        QStringLiteral("  LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI"),
        QStringLiteral("    ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND P.ESTACAO = :NOME_ESTACAO"),
        QStringLiteral("   AND COALESCE(PBI.PADRAO, 1) = 1"),
        QStringLiteral(" LIMIT 1"),
    };
}

QStringList Q_Processo() {
    return {
        QStringLiteral("SELECT LPP.ID_PROCESSO, P.DESCRICAO DESCRICAO_PROCESSO,"),
        QStringLiteral("       LPP.PESAGEM_ENTRADA,"),
        QStringLiteral("       CASE LPP.PESAGEM_ENTRADA WHEN 'A' THEN 'Automática' ELSE 'Manual' END DESCRICAO_PESAGEM_ENTRADA,"),
        QStringLiteral("       LPP.PESAGEM_SAIDA,"),
        QStringLiteral("       CASE LPP.PESAGEM_SAIDA WHEN 'A' THEN 'Automática' ELSE 'Manual' END DESCRICAO_PESAGEM_SAIDA,"),
        QStringLiteral("       LPP.AGRUPAR, LPP.IMPRIMIR_ETIQUETA, LPP.CODIGO_ALMOXARIFADO, LPP.SEQUENCIA,"),
        QStringLiteral("       (SELECT COUNT(1) FROM KORVA_PCP.LINHA_PRODUCAO_PROCESSO X"),
        QStringLiteral("         WHERE X.ID_LINHA_PRODUCAO = LPP.ID_LINHA_PRODUCAO"),
        QStringLiteral("           AND X.AGRUPAR = LPP.AGRUPAR) POSSUI_PROCESSO_IRMAO"),
        QStringLiteral("  FROM KORVA_PCP.LINHA_PRODUCAO_PROCESSO LPP"),
        QStringLiteral("  JOIN KORVA_PCP.PROCESSO P ON P.ID_PROCESSO = LPP.ID_PROCESSO"),
        QStringLiteral(" WHERE LPP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"),
        QStringLiteral("   AND LPP.PESAGEM_SAIDA = 'M'"),
        QStringLiteral(" ORDER BY LPP.SEQUENCIA"),
    };
}

namespace {

// The rows of a day that the grid lists: every row of the automatic cycle (a
// refused box whose pre-label names none is one, with the pre-label's columns
// empty: the operator sees every box the line's figures count), and every
// row without a pre-label (with the box's columns empty), of the line or of
// every line (0).
const QString kLinhasDoDia[] = {
    QStringLiteral("         where date_trunc('day', pa.data_criacao) = :data_criacao"),
    QStringLiteral("           and (:id_linha_producao = 0 or coalesce(pa.id_linha_producao, 0) = :id_linha_producao)"),
    QStringLiteral("           and (pa.id_pre_etiqueta is null or pa.origem_automatica = 1)"),
};

// The grid's columns of the day's production-log rows that `filtro` (more
// conditions, an order, a limit) chooses, joined only to their pre-label,
// product and box; string_plc is the text the equipment delivered.
QStringList colunasGrade(const QStringList& filtro) {
    QStringList s = {
        QStringLiteral("select pa.id_producao_automatica, pa.id_pre_etiqueta::text id_pre_etiqueta,"),
        QStringLiteral("       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro mensagem, le.data_etiqueta,"),
        QStringLiteral("       case when pe.id_pre_etiqueta is not null"),
        QStringLiteral("            then coalesce(le.id_tabela_pcp, pa.id_tabela_pcp) end op, le.numero_caixa,"),
        QStringLiteral("       le.peso + case when coalesce(pr.tara_producao, 0) = 0 then le.tara_total"),
        QStringLiteral("                      else pr.tara_producao end peso,"),
        QStringLiteral("       case when coalesce(pr.tara_producao, 0) = 0 then le.tara_total"),
        QStringLiteral("            else pr.tara_producao end tara,"),
        QStringLiteral("       coalesce(le.peso, pe.peso_liquido) peso_liquido,"),
        QStringLiteral("       pr.codigo_produto, pr.descricao descproduto, le.quantidade qtd_pecas,"),
        QStringLiteral("       pa.string_plc"),
        QStringLiteral("  from (select pa.*"),
        QStringLiteral("          from korva_pcp.producao_automatica pa"),
    };
    for (const QString& l : kLinhasDoDia)
        s << l;
    s << filtro;
    s << QStringLiteral("       ) pa")
      << QStringLiteral("  left join korva_pcp.pre_etiqueta pe on pe.id_pre_etiqueta = pa.id_pre_etiqueta")
      << QStringLiteral("  left join korva_ven.produto pr on pr.sequencial_produto = pe.sequencial_produto")
      << QStringLiteral("  left join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada")
      << QStringLiteral("                                     and pe.id_pre_etiqueta is not null")
      << QStringLiteral(" order by pa.id_producao_automatica desc");
    return s;
}

} // namespace

QStringList MainTable() {
    // The page's rows are chosen in the production log alone, newest first
    // through the (day, id) index, and stop at the page's size; only they
    // are joined to their pre-label, product and box.
    return colunasGrade({QStringLiteral("           and pa.id_producao_automatica < :ultimo_id"),
                         QStringLiteral("         order by pa.id_producao_automatica desc"),
                         QStringLiteral("         limit :registros")});
}

QStringList NovidadesGrade() {
    // The rows written since the grid last read (ids above its newest), and
    // rows of the last seconds above its oldest (:menor_id) that it has not
    // listed (:vistos): another station's box may commit after a newer id. Read through the primary
    // key and the creation-time index: the few new rows, whatever the log's
    // size.
    return colunasGrade(
        {QStringLiteral("           and (pa.id_producao_automatica > :ultimo_id"),
         QStringLiteral("                or pa.data_criacao >= localtimestamp(0) - :recentes_s * interval '1 second'"),
         QStringLiteral("                   and pa.id_producao_automatica > :menor_id"),
         QStringLiteral("                   and pa.id_producao_automatica <> all (cast(:vistos as bigint[])))")});
}

namespace {

// The rows of the error table. Its descriptions are those of the stored error
// texts, but for two the table words differently (marked for the catalogues:
// the report shows the descriptions translated).
struct LinhaTabelaErros {
    const QString& erro;       // the stored error text, "ERROR_nnnn: description"
    const char* descricao;     // the table's own wording, when it has one
    const char* label1;
    const char* label2;
};

constexpr const char* kLeituraBalanca = "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g";
constexpr const char* kPadraoBalanca = "CCCCCCCCCSSSSSSSSSSTPP%12345g";

QString literal(const QString& texto) {
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

QStringList Q_ListError() {
    using namespace MensagensErro;
    const LinhaTabelaErros linhas[] = {
        {ERROR_0001, nullptr, "CB1_Balanza = 0000000000000000000000 Peso = 12345g",
         "0000000000000000000000%12345g"},
        {ERROR_0002, nullptr, "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g",
         "CCCCCCCCCSSSSSSSSSSTPP%00000g"},
        {ERROR_0003, nullptr, kLeituraBalanca, kPadraoBalanca},
        {ERROR_0004, nullptr, kLeituraBalanca, kPadraoBalanca},
        {ERROR_0005, nullptr, kLeituraBalanca, kPadraoBalanca},
        {ERROR_0006, nullptr, kLeituraBalanca, "CCCCCCCCCSSSSSSSSSSTPP"},
        {ERROR_0007, nullptr, kLeituraBalanca, kPadraoBalanca},
        {ERROR_0008, nullptr, kLeituraBalanca, kPadraoBalanca},
        {ERROR_0009, nullptr, kLeituraBalanca, kPadraoBalanca},
        {ERROR_0010, nullptr, kLeituraBalanca, "CCCCCCCCCSSSSSSSSSST00%12345g"},
        {ERROR_0011, nullptr, "", ""},
        {ERROR_0012, nullptr, "", ""},
        {ERROR_0013, nullptr, "", ""},
        {ERROR_0014, nullptr, "", ""},
        {ERROR_0015, nullptr, "", ""},
        {ERROR_0016, nullptr, "", ""},
        {ERROR_0017, nullptr, "", ""},
        {ERROR_0018, nullptr, "", ""},
        {ERROR_0019, nullptr, "", ""},
        {ERROR_0020, QT_TRANSLATE_NOOP("MensagensErro", "Caixa selecionada para Coleta de Amostra."),
         "", ""},
        {ERROR_0021,
         QT_TRANSLATE_NOOP("MensagensErro",
                           "O.P já atingiu a quantidade de peso programada para este produto."),
         "", ""},
        {ERROR_0022, nullptr, "", ""},
        {ERROR_9991, nullptr, "", ""},
        {ERROR_9992, nullptr, "", ""},
        {ERROR_9993, nullptr, "", ""},
        {ERROR_9994, nullptr, "", ""},
        {ERROR_9995, nullptr, "", ""},
        {ERROR_9996, nullptr, "", ""},
        {ERROR_9997, nullptr, "", ""},
        {ERROR_9998, nullptr, "", ""},
        {ERROR_9999, nullptr, "", ""},
    };
    // A constant table, in the order it prints.
    QStringList s{
        QStringLiteral("select codigo, descricao, label1, label2"),
        QStringLiteral("  from (values"),
    };
    const int total = int(std::size(linhas));
    for (int ordem = 1; ordem <= total; ++ordem) {
        const LinhaTabelaErros& l = linhas[ordem - 1];
        const qsizetype doisPontos = l.erro.indexOf(QLatin1String(": "));
        const QString descricao =
            l.descricao ? QString::fromUtf8(l.descricao) : l.erro.mid(doisPontos + 2);
        s << QStringLiteral("    (%1, %2, %3, %4, %5)%6")
                 .arg(QString::number(ordem), literal(l.erro.left(doisPontos)), literal(descricao),
                      literal(QString::fromUtf8(l.label1)), literal(QString::fromUtf8(l.label2)),
                      ordem < total ? QStringLiteral(",") : QString());
    }
    s << QStringLiteral("       ) as e(ordem, codigo, descricao, label1, label2)")
      << QStringLiteral(" order by ordem");
    return s;
}

} // namespace ConsultasConsole
