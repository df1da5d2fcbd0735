// The stock records a label run writes itself, label by label, before
// printing (the box record, the cancellation of the box it replaces, the
// internal-label links, the production-log row, the slaughter lots, a shelf
// slot), their undo when a later step fails, and the slaughter-record mark
// after a record-kind label.
#include "db/db.h"
#include "labels/aborto_etiqueta.h"
#include "labels/codigos_desfazer.h"
#include "labels/conexao_etiqueta.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/log.h"
#include "labels/string_plc.h"
#include "labels/valores_parametro.h"
#include "module/utilitarios.h"

#include <cmath>

namespace korva::labels {

namespace {

const QString kProblemasEtiqueta = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r");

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
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    const TEtiqueta& e = etiqueta;
    try {
        db::Query q(conexao);
        q.sql().add(QStringLiteral(" INSERT INTO /*PRG #8214*/ korva_pcp.lote_entrada "));
        q.sql().add(QStringLiteral(
            " (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, "
            "tipo_movimento, especie_movimento, id_parametro_lote, data_validade, quantidade, "
            "tipo_embalagem, tara_total, reimpressao, producao, reprocessamento, tara_embalagem, "
            "tara_caixa, id_tabela_pcp, id_idioma, id_item_tabela_pcp, data_impressa, data_abate, "
            "id_lote_anterior, data_congelamento, sexo, codigo_sif, id_local_producao, "
            "id_linha_producao, id_ordem_venda, id_pallet, nome_terminal, peso_padrao_real, "
            "ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA, "
            "ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, "
            "ID_RASTREIO_ORIGEM) "));
        q.sql().add(QStringLiteral(
            " VALUES (:id_lote_entrada, :numero_caixa, date_trunc('day', "
            "CAST(:data_producao AS timestamp)), :sequencial_produto, :peso, :tipo_movimento, "
            ":especie_movimento, :id_parametro_lote, date_trunc('day', CAST(:data_validade AS "
            "timestamp)), :quantidade, :tipo_embalagem, :tara_total, :reimpressao, :producao, "
            ":reprocessamento, :tara_embalagem, :tara_caixa, :id_tabela_pcp, :id_idioma, "
            ":id_item_tabela_pcp, date_trunc('day', CAST(:data_impressa AS timestamp)), "
            ":data_abate, :id_lote_anterior, :data_congelamento, :sexo, :codigo_sif, "
            ":id_local_producao, :id_linha_producao, :id_ordem_venda, :id_pallet, "
            ":nome_terminal, :peso_padrao_real, :ID_PROCESSO, :AGRUPARPROCESSO, "
            ":UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL, "
            ":TARA_TOTAL_VARA, :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM) "));
        q.setText(QStringLiteral("numero_caixa"), e.numeroCaixa);
        const double id = ProximoSequencial(QStringLiteral("korva_pcp.sq_lote_entrada"));
        etiqueta.idLoteEntradaGerado = id;

        q.setFloat(QStringLiteral("id_lote_entrada"), id);
        q.setDateTime(QStringLiteral("data_producao"), db::Field::fromDayNumber(e.dataProducao));
        // Keys of the plant's tables: 0 means none given.
        chaveOuNulo(q.param(QStringLiteral("sequencial_produto")), e.sequencialProduto);
        q.setFloat(QStringLiteral("peso"), double(e.pesoLiquido));
        chaveOuNulo(q.param(QStringLiteral("tipo_movimento")), e.tipoMovimento);
        textoOuNulo(q.param(QStringLiteral("especie_movimento")), e.especieMovimento);
        chaveOuNulo(q.param(QStringLiteral("id_parametro_lote")), e.idParametroLote);
        q.setDateTime(QStringLiteral("data_validade"), db::Field::fromDayNumber(e.dataValidade));
        q.setInteger(QStringLiteral("quantidade"), e.qtdPC);
        numeroOuNulo(q.param(QStringLiteral("tipo_embalagem")), e.tipoEmbalagem);
        q.setFloat(QStringLiteral("tara_total"), double(e.tara));
        q.setInteger(QStringLiteral("reimpressao"), e.reimpressao);
        q.setInteger(QStringLiteral("producao"), e.producao);
        q.setInteger(QStringLiteral("reprocessamento"), e.reprocessamento);
        q.setFloat(QStringLiteral("tara_embalagem"), double(e.taraEmbalagem));
        q.setFloat(QStringLiteral("tara_caixa"), double(e.taraCaixa));
        numeroOuNulo(q.param(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
        numeroOuNulo(q.param(QStringLiteral("id_idioma")), e.idIdioma);
        numeroOuNulo(q.param(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
        q.setDateTime(QStringLiteral("data_impressa"), db::Field::fromDayNumber(e.dataImpressa));
        dataOuNulo(q.param(QStringLiteral("data_abate")), e.dataAbate);
        numeroOuNulo(q.param(QStringLiteral("id_lote_anterior")), e.idLoteAnteriorRep);
        dataOuNulo(q.param(QStringLiteral("data_congelamento")), e.dataCongelamento);
        textoOuNulo(q.param(QStringLiteral("sexo")), e.sexo);
        textoOuNulo(q.param(QStringLiteral("codigo_sif")), e.codigoSif);
        numeroOuNulo(q.param(QStringLiteral("id_local_producao")), e.idLocalProducao);
        chaveOuNulo(q.param(QStringLiteral("id_linha_producao")), double(e.idLinhaProducao));
        numeroOuNulo(q.param(QStringLiteral("id_ordem_venda")), e.idOrdemVenda);
        numeroOuNulo(q.param(QStringLiteral("id_pallet")), e.idPallet);
        q.setText(QStringLiteral("nome_terminal"), e.nomeTerminal);
        chaveOuNulo(q.param(QStringLiteral("peso_padrao_real")), e.pesoPadraoReal);
        chaveOuNulo(q.param(QStringLiteral("ID_PROCESSO")), e.idProcesso);
        q.setText(QStringLiteral("AGRUPARPROCESSO"), e.agruparProcesso);
        q.setInteger(QStringLiteral("UTILIZA_PROCESSO_PRODUCAO"),
                     e.utilizaProcessoProducao ? 1 : 0);
        q.setFloat(QStringLiteral("QTDE_VARA"), e.qtdeVara);
        chaveOuNulo(q.param(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL")), e.idRecipienteIndustrial);
        q.setFloat(QStringLiteral("TARA_TOTAL_VARA"), e.taraTotalVara);
        q.setFloat(QStringLiteral("PESO_RECIPIENTE"), e.pesoRecipiente);
        chaveOuNulo(q.param(QStringLiteral("ID_RECEPCAO_ORIGEM")), e.idRecepcaoOrigem);
        chaveOuNulo(q.param(QStringLiteral("ID_RASTREIO_ORIGEM")), e.idRastreioOrigem);
        q.execSql();

        if (e.reprocessamento == 1)
            cancelarCaixaReprocessada();
        vincularEtiquetasInternas();
        if (e.geraProducaoAutomatica)
            registrarProducaoAutomatica();
    } catch (const std::exception&) {
        const QString texto = kProblemasEtiqueta + currentErrorText();
        mensagem(texto, 12, true);
        CancelarLoteEntrada(motivoDesfazer(kDesfazerRegistroCaixa, texto));
        throw AbortoEtiqueta{};
    }
}

// The box this one replaces leaves stock: marked reprocessed and cancelled,
// with an outgoing entry on its lot account (one statement, so both or none).
void TGeraEtiquetaTesteira::cancelarCaixaReprocessada() {
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.sql().add(QStringLiteral(
        "WITH anterior AS ( SELECT /*PRG #8214*/ l.id_lote_entrada, l.sequencial_produto, "
        "COALESCE(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado, "
        "l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento "
        "FROM korva_pcp.lote_entrada l "
        "LEFT JOIN korva_ven.produto pr ON pr.sequencial_produto = l.sequencial_produto "
        "LEFT JOIN korva_mat.material m ON m.codigo_material = pr.codigo_material "
        "WHERE l.id_lote_entrada = :id_lote_anterior ), "));
    q.sql().add(QStringLiteral(
        "marcado AS ( UPDATE korva_pcp.lote_entrada le SET REPROCESSAMENTO = 1, CANCELADO = 1 "
        "FROM anterior a WHERE le.id_lote_entrada = a.id_lote_entrada RETURNING le.id_lote_entrada "
        ") "));
    q.sql().add(QStringLiteral(
        "SELECT korva_pcp.pkg_conta_corrente_lote_incluir(a.id_lote_entrada, NULL, "
        "a.sequencial_produto, a.codigo_almoxarifado, a.numero_caixa, a.data_producao, a.peso, "
        "a.id_lote_entrada, a.tipo_movimento, a.especie_movimento, 'S', 0) "
        "FROM anterior a JOIN marcado USING (id_lote_entrada)"));
    numeroOuNulo(q.param(QStringLiteral("id_lote_anterior")), etiqueta.idLoteAnteriorRep);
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
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.sql().add(QStringLiteral("       UPDATE KORVA_PCP.ETIQUETA_INTERNA"));
    q.sql().add(QStringLiteral("          SET ID_LOTE_ENTRADA  = :id_lote_entrada"));
    q.sql().add(QStringLiteral("        WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA"));
    for (const double id : ids) {
        numeroOuNulo(q.param(QStringLiteral("id_lote_entrada")), etiqueta.idLoteEntradaGerado);
        q.setFloat(QStringLiteral("ID_ETIQUETA_INTERNA"), id);
        q.execSql();
    }
    sincronizar([&] {
        internas->close();
        internas->open();
    });
}

void TGeraEtiquetaTesteira::registrarProducaoAutomatica() {
    const TEtiqueta& e = etiqueta;
    const double id = ProximoSequencial(QStringLiteral("korva_pcp.sq_producao_automatica"));
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.sql().add(QStringLiteral(" insert into /*PRG #8214*/ korva_pcp.producao_automatica "));
    q.sql().add(QStringLiteral(
        " (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, "
        "data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, "
        "origem_automatica) "));
    q.sql().add(QStringLiteral(
        " values (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, "
        ":id_lote_entrada, date_trunc('day', CAST(:data_producao AS timestamp)), "
        "LOCALTIMESTAMP(0), session_user, :string_plc, :mensagem_erro, :id_tabela_pcp, 0) "));
    q.setFloat(QStringLiteral("id_producao_automatica"), id);
    q.setFloat(QStringLiteral("id_linha_producao"), double(e.idLinhaProducao));
    q.setFloat(QStringLiteral("id_pre_etiqueta"), e.PreEtiquetaID);
    numeroOuNulo(q.param(QStringLiteral("id_lote_entrada")), e.idLoteEntradaGerado);
    q.setDateTime(QStringLiteral("data_producao"), db::Field::fromDayNumber(e.dataProducao));
    q.setText(QStringLiteral("string_plc"),
              stringPlcProducaoAutomatica(e.PreEtiquetasLeitura, e.PreEtiquetaQtdePecas,
                                          double(e.pesoLiquido)));
    q.setText(QStringLiteral("mensagem_erro"),
              QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
    numeroOuNulo(q.param(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
    q.execSql();
}

void TGeraEtiquetaTesteira::AtualizarLoteAbate() {
    if (!validouEtq)
        return;
    try {
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.sql().add(QStringLiteral(
            " insert into /*PRG #8214*/ korva_pcp.lote_entrada_lote_abate "
            "(quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate) "));
        q.sql().add(QStringLiteral(
            " values (:QUANTIDADE_PECA, :ID_LOTE_ENTRADA_LOTE_ABATE, :ID_LOTE_ENTRADA, "
            ":ID_LOTE_ABATE) "));
        q.sql().add(QStringLiteral(
            " on conflict (id_lote_entrada, id_lote_abate) do update set quantidade_peca = "
            "korva_pcp.lote_entrada_lote_abate.quantidade_peca + EXCLUDED.quantidade_peca "));
        for (const TLoteAbate& lote : std::as_const(etiqueta.listaLoteAbate)) {
            numeroOuNulo(q.param(QStringLiteral("QUANTIDADE_PECA")), lote.quantidadePeca);
            q.setFloat(QStringLiteral("ID_LOTE_ENTRADA_LOTE_ABATE"),
                       ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE")));
            numeroOuNulo(q.param(QStringLiteral("ID_LOTE_ENTRADA")), etiqueta.idLoteEntradaGerado);
            numeroOuNulo(q.param(QStringLiteral("ID_LOTE_ABATE")), lote.idLoteAbate);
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
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        // Shelves of the kind: "P" the product's own, "A" the loose ones
        // (no product); any other kind finds none and changes nothing.
        q.sql().add(QStringLiteral(
            "WITH prat AS ( SELECT /*PRG #8214*/ p.id_prateleira, p.numero_prateleira, p.corredor "
            "FROM korva_pcp.prateleira p WHERE (CAST(:tipo_prateleira AS text) = 'P' AND "
            "p.sequencial_produto = :sequencial_produto) OR (CAST(:tipo_prateleira AS text) = 'A' "
            "AND p.sequencial_produto IS NULL) ), "));
        q.sql().add(
            QStringLiteral("itens AS ( SELECT i.id_item_prateleira, i.ordem, i.id_lote_entrada, "
                           "p.numero_prateleira, p.corredor FROM korva_pcp.item_prateleira i "
                           "JOIN prat p ON p.id_prateleira = i.id_prateleira ), "));
        // Full: for some shelf number the last slot (highest id) holds a box.
        q.sql().add(QStringLiteral(
            "cheia AS ( SELECT EXISTS ( SELECT 1 FROM itens i WHERE i.id_lote_entrada IS NOT NULL "
            "AND i.id_item_prateleira = ( SELECT max(j.id_item_prateleira) FROM itens j "
            "WHERE j.numero_prateleira = i.numero_prateleira ) ) AS cheia ), "));
        q.sql().add(
            QStringLiteral("proxima AS ( SELECT COALESCE(max(ordem), 0) + 1 AS ordem FROM itens "
                           "WHERE id_lote_entrada IS NOT NULL ), "));
        // Full: the lowest free slot of each shelf number, first by aisle and
        // shelf; otherwise the free slot right after the highest occupied one.
        q.sql().add(QStringLiteral(
            "escolhida AS ( SELECT i.id_item_prateleira FROM itens i, cheia c, proxima n "
            "WHERE i.id_lote_entrada IS NULL AND ( ( c.cheia AND i.ordem = ( SELECT min(j.ordem) "
            "FROM itens j WHERE j.id_lote_entrada IS NULL AND j.numero_prateleira = "
            "i.numero_prateleira ) ) OR ( NOT c.cheia AND i.ordem = n.ordem ) ) "
            "ORDER BY i.corredor, i.numero_prateleira, i.id_item_prateleira LIMIT 1 ) "));
        q.sql().add(QStringLiteral(
            "UPDATE korva_pcp.item_prateleira ip SET id_lote_entrada = ( SELECT le.id_lote_entrada "
            "FROM korva_pcp.lote_entrada le WHERE le.numero_caixa = :numero_caixa "
            "ORDER BY le.id_lote_entrada DESC LIMIT 1 ) "
            "FROM escolhida e WHERE ip.id_item_prateleira = e.id_item_prateleira"));
        q.setText(QStringLiteral("tipo_prateleira"), etiqueta.tipoPrateleira);
        q.setFloat(QStringLiteral("sequencial_produto"), etiqueta.sequencialProduto);
        q.setText(QStringLiteral("numero_caixa"), etiqueta.numeroCaixa);
        q.execSql();
    } catch (const std::exception& falha) {
        // The box goes on without a slot.
        qCWarning(logLabels, "box %s: no shelf slot: %s", qUtf8Printable(etiqueta.numeroCaixa), falha.what());
        CancelarLoteEntrada(motivoDesfazer(kDesfazerPrateleira, currentErrorText()));
    }
}

void TGeraEtiquetaTesteira::CancelarLoteEntrada(const QString& motivo) {
    // Each statement commits on its own (the connection runs without an open
    // transaction); none runs unless its flag asks for it.
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    if (etiqueta.atualizaPrateleira) {
        db::Query q(conexao);
        q.sql().add(QStringLiteral(" UPDATE /*PRG #8214*/ korva_pcp.item_prateleira "));
        q.sql().add(QStringLiteral("    SET id_lote_entrada = null "));
        q.sql().add(QStringLiteral("  WHERE id_lote_entrada = :id_lote_entrada "));
        numeroOuNulo(q.param(QStringLiteral("id_lote_entrada")), etiqueta.idLoteEntradaGerado);
        q.execSql();
    }
    if (etiqueta.geraLoteEntrada) {
        db::Query q(conexao);
        q.sql().add(QStringLiteral(
            "SELECT /*PRG #8214*/ korva_pcp.pkg_lote_entrada_cancelar_impressao(:id_lote_entrada, "
            ":motivo)"));
        numeroOuNulo(q.param(QStringLiteral("id_lote_entrada")), etiqueta.idLoteEntradaGerado);
        q.setText(QStringLiteral("motivo"), motivo);
        q.open();
    }
    if (etiqueta.reprocessamento == 1) {
        db::Query q(conexao);
        q.sql().add(QStringLiteral(
            "WITH restaurada AS ( UPDATE /*PRG #8214*/ korva_pcp.lote_entrada SET "
            "REPROCESSAMENTO = 0, CANCELADO = 0 WHERE id_lote_entrada = :id_lote_anterior "
            "RETURNING id_lote_entrada ) "));
        q.sql().add(QStringLiteral(
            "DELETE FROM korva_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = ( "
            "SELECT max(c.id_conta_corrente_lote) FROM korva_pcp.conta_corrente_lote c "
            "WHERE c.id_lote_entrada = :id_lote_anterior AND c.data_criacao BETWEEN "
            "date_trunc('day', LOCALTIMESTAMP) AND date_trunc('day', LOCALTIMESTAMP) + "
            "interval '86399 seconds' )"));
        numeroOuNulo(q.param(QStringLiteral("id_lote_anterior")), etiqueta.idLoteAnteriorRep);
        q.execSql();
    }
}

void TGeraEtiquetaTesteira::AtualizarRegistroAbate() {
    db::Connection& conexao = conexaoEtiqueta(dataBaseNameThread);
    const auto marcar = [&](const QString& conjunto, bool soImpressos) {
        db::Query q(conexao);
        q.sql().add(QStringLiteral(" UPDATE /*PRG #8214*/ KORVA_PEC.REGISTRO_ABATE ") + conjunto);
        q.sql().add(QStringLiteral("  WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) "));
        q.sql().add(QStringLiteral("    AND DATA_ABATE = :DATA_ABATE "));
        q.sql().add(QStringLiteral("    AND CODIGO_EMPRESA = :CODIGO_EMPRESA "));
        if (soImpressos)
            q.sql().add(QStringLiteral("    AND COALESCE(IMPRIMIU,0) = 1 "));
        q.setText(QStringLiteral("CRACHA"), etiqueta.cracha);
        dataOuNulo(q.param(QStringLiteral("DATA_ABATE")), etiqueta.dataAbate);
        numeroOuNulo(q.param(QStringLiteral("CODIGO_EMPRESA")), etiqueta.codigoEmpresa);
        return q.execSql();
    };
    const QString imprimiu = QStringLiteral("    SET IMPRIMIU = 1 ");
    if (etiqueta.seta2ViaImpressa &&
        marcar(QStringLiteral("    SET SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = TRIM(session_user) "),
               true) > 0)
        return;
    marcar(imprimiu, false);
}

} // namespace korva::labels
