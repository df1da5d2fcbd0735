#include "reading/registro_producao.h"

#include "db/connection.h"
#include "labels/numero_caixa.h"
#include "module/utilitarios.h"
#include "reading/ciclo_caixa.h"
#include "reading/consultas_registro.h"
#include "reading/conversoes.h"
#include "reading/log.h"
#include "reading/log_producao.h"
#include "reading/lote_separacao.h"
#include "reading/mensagens_erro.h"
#include "reading/resolucao_ordem.h"
#include "reading/solicitacao_etiqueta.h"

#include <cmath>
#include <limits>

namespace {

// Weights are compared and stored at gram resolution: the controllers send
// grams, and a net weight equal to a limit must not be refused because of
// the binary remainder of a subtraction (10.6 - 0.8 < 9.8 as doubles).
double gramas(double kg) {
    return std::round(kg * 1000.0) / 1000.0;
}

QVariant nuloSeZero(double valor) {
    return valor == 0 ? QVariant() : QVariant(valor);
}

} // namespace

qlonglong RegistroProducao::pecas() const {
    return Conversoes::inteiro(c.caixa.FPecas);
}

bool RegistroProducao::CriarRegistroProducao() {
    const auto semErro = [this] { return c.linha.vERRO.isEmpty(); };
    if (semErro())
        validarPecas();
    if (semErro())
        definirPesoGravar();
    if (semErro())
        validarPecasRestantes();
    if (!semErro())
        return false;

    // The box's writes (its lot, its record, the item's completion and the
    // log row that marks the pre-label as used) commit together or not at
    // all; no other thread's statement lands in between. The label is
    // printed after the commit: a failed label keeps the record.
    korva::db::Transaction transacao(c.consultas.Q_Aux->connection());
    try {
        m_lote.executar();
    } catch (const EAmostragemInvalida&) {
        transacao.rollback();
        c.linha.vERRO = MensagensErro::ERROR_9999_AMOSTRAGEM;
        return false;
    }
    if (!semErro()) {
        // A refusal of the lot step keeps what it wrote (a sample's marks on
        // its pre-label).
        transacao.commitAfter(m_lote.numeracaoDoLoteAberto());
        return false;
    }

    QString numeroCaixa;
    try {
        reservarLoteEntrada();
        numeroCaixa = GeraNumeroCaixa();
        if (numeroCaixa.isEmpty()) {
            transacao.rollback();
            c.producao.vIdLoteEntrada = 0;
            c.linha.vERRO = MensagensErro::ERROR_9999_NUMERO_CAIXA;
            return false;
        }
        inserirLoteEntrada(numeroCaixa);
        // An Asuan line's items are closed by the plant, never by the cycle.
        if (c.linha.vEsteira != QLatin1String("Asuan"))
            m_ordem.VerificaQuantidadeProduzida();
        gravarLinhaSucesso();
        transacao.commitAfter(m_lote.numeracaoDoLoteAberto());
    } catch (...) {
        // Nothing of the box was kept: no record is named by the rows that
        // account for it. When the session was lost on the way, the commit
        // may still have reached the server: its record is looked for later.
        c.producao.idLoteEntradaEmDuvida = c.producao.vIdLoteEntrada;
        c.producao.vIdLoteEntrada = 0;
        throw;
    }
    if (m_etiqueta.SolicitaEtiqueta(1, numeroCaixa))
        marcarEtiquetaImpressa(c, c.producao.vIdLoteEntrada);
    c.Monitoragem(QStringLiteral("Saiu da Rotina Impressão"));
    return true;
}

void RegistroProducao::marcarEtiquetaImpressa(CicloCaixa& c, double idLoteEntrada) {
    korva::db::Query& q = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(q, ConsultasRegistro::etiquetaImpressa());
    // As an integer, so the record is found through its key.
    q.setInteger(QStringLiteral("id_lote_entrada"), qlonglong(idLoteEntrada));
    q.execSql();
}

void RegistroProducao::validarPecas() {
    const double p = double(pecas());
    if (p < c.producao.peca_minima)
        c.linha.vERRO = MensagensErro::ERROR_0011;
    else if (p > c.producao.peca_maxima)
        c.linha.vERRO = MensagensErro::ERROR_0012;
}

void RegistroProducao::definirPesoGravar() {
    ContextoProducao& p = c.producao;
    const korva::db::Query& produto = *c.consultas.Q_DetalhesProduto;
    const double liquido = gramas(p.Peso_Gravar - p.p_tara);
    p.Peso_Gravar = liquido;

    const bool pesoPadrao =
        produto.field(QStringLiteral("permite_peso_padrao")).asInteger() == 1 &&
        produto.field(QStringLiteral("tipo_peso_padrao")).asString() == QLatin1String("V");
    if (pesoPadrao) {
        const double padrao = produto.field(QStringLiteral("peso_liquido")).asFloat();
        p.vPesoPadraoReal = liquido;
        p.pesopadraoMinimo =
            padrao - produto.field(QStringLiteral("variacao_peso_padrao_minimo")).asFloat();
        p.pesopadraoMaximo =
            padrao + produto.field(QStringLiteral("variacao_peso_padrao_maximo")).asFloat();
        if (liquido >= gramas(p.pesopadraoMinimo) && liquido <= gramas(p.pesopadraoMaximo))
            p.Peso_Gravar = padrao;
        else
            c.linha.vERRO = MensagensErro::ERROR_0015;
        return;
    }
    if (liquido < gramas(p.peso_minimo))
        c.linha.vERRO = MensagensErro::ERROR_0008;
    else if (liquido > gramas(p.peso_maximo))
        c.linha.vERRO = MensagensErro::ERROR_0009;
}

void RegistroProducao::validarPecasRestantes() {
    const QString codigo = c.caixa.FCodigoProduto.trimmed();
    if (codigo.isEmpty() || !c.producao.utilizaControlePC)
        return;
    korva::db::Query& q = *c.consultas.Q_ValidarEtiqueta;
    q.close();
    q.setText(QStringLiteral("CODIGO_PRODUTO"), codigo);
    q.setFloat(
        QStringLiteral("ID_ITEM_TABELA_PCP"),
        c.consultas.Q_DetalhesProduto->field(QStringLiteral("id_item_tabela_pcp")).asFloat());
    q.open();
    // No row, or no traceability factor, reads as 0 pieces left.
    if (double(pecas()) > q.field(QStringLiteral("QUANTIDADE_PC_RESTANTE")).asFloat())
        c.linha.vERRO = MensagensErro::ERROR_0017;
}

void RegistroProducao::reservarLoteEntrada() {
    korva::db::Query& q = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(q, ConsultasRegistro::proximoIdLoteEntrada());
    q.open();
    c.producao.vIdLoteEntrada = q.field(QStringLiteral("id_lote_entrada")).asFloat();
    c.producao.v_especieMovimento =
        BuscaCampo(QStringLiteral("KORVA_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_ESPECIE"),
                   QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"),
                   c.parametros.texto(QStringLiteral("producao")))
            .toString();
}

bool RegistroProducao::linhaDaCaixaLida() const {
    const korva::db::Query& linha = *c.consultas.Q_LinhaProducao;
    return linha.isActive() && !linha.eof() &&
           linha.field(QStringLiteral("id_linha_producao")).asInteger() == c.linha.vLinhaProducao;
}

QString RegistroProducao::GeraNumeroCaixa() {
    korva::db::Query& q = *c.consultas.Q_Aux;
    // The box's line was read at the start of its cycle: its factory and
    // company come from that row; read apart only when it is not the box's.
    const bool linhaLida = linhaDaCaixaLida();
    QString codigoFabrica;
    try {
        if (linhaLida) {
            codigoFabrica = c.consultas.Q_LinhaProducao->field(QStringLiteral("codigo_fabrica")).asString();
        } else {
            ConsultasCiclo::trocarSql(q, ConsultasRegistro::codigoFabrica());
            q.setFloat(QStringLiteral("id_linha_producao"), double(c.linha.vLinhaProducao));
            q.open();
            codigoFabrica = q.field(QStringLiteral("codigo_fabrica")).asString();
        }
    } catch (const std::exception& e) {
        // no factory code: only matters when the company prints it
        qCDebug(logReading, "no factory code for line %d: %s", c.linha.vLinhaProducao, e.what());
    }
    try {
        const QVariant empresa =
            linhaLida ? c.consultas.Q_LinhaProducao->field(QStringLiteral("codigo_empresa")).value()
                      : BuscaCampo(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                   QStringLiteral("ID_LINHA_PRODUCAO"), double(c.linha.vLinhaProducao));
        ConsultasCiclo::trocarSql(q, ConsultasRegistro::parametrosNumeracao());
        q.setFloat(QStringLiteral("codigo_empresa"), empresa.toDouble());
        q.open();
        const double n = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_NUMERO_CAIXA"));
        return korva::labels::numeroCaixa(
            std::llround(n), q.field(QStringLiteral("formato_numero_caixa")).asString(),
            q.field(QStringLiteral("imprime_empresa")).asInteger() == 1, codigoFabrica);
    } catch (const std::exception& e) {
        // The box is refused with a text that says what to fix.
        qCWarning(logReading, "box number not generated: %s", e.what());
        return QString();
    }
}

void RegistroProducao::inserirLoteEntrada(const QString& numeroCaixa) {
    const ContextoProducao& p = c.producao;
    const korva::db::Query& produto = *c.consultas.Q_DetalhesProduto;
    korva::db::Query& q = *c.consultas.Q_InsereLoteEntrada;
    const QString movimento = c.parametros.texto(QStringLiteral("producao"));
    const QDateTime abate = p.data_abate.toDateTime();

    q.setFloat(QStringLiteral("id_lote_entrada"), p.vIdLoteEntrada);
    q.setText(QStringLiteral("numero_caixa"), numeroCaixa);
    q.setValue(QStringLiteral("data_producao"), p.data_producao);
    q.setInteger(QStringLiteral("sequencial_produto"),
                 Conversoes::inteiro(c.caixa.FSequencialProduto));
    q.setFloat(QStringLiteral("peso"), p.Peso_Gravar);
    q.setValue(QStringLiteral("tipo_movimento"), movimento.isEmpty() ? QVariant() : movimento);
    q.setText(QStringLiteral("especie_movimento"), p.v_especieMovimento);
    q.setValue(QStringLiteral("data_validade"), p.data_Validade);
    q.setInteger(QStringLiteral("quantidade"), pecas());
    q.setText(QStringLiteral("tipo_embalagem"), QStringLiteral("1"));
    q.setFloat(QStringLiteral("tara_total"), p.p_tara);
    q.setInteger(QStringLiteral("reprocessamento"), p.reprocessa ? 1 : 0);
    q.setInteger(QStringLiteral("reimpressao"), p.reimpressao ? 1 : 0);
    // 0 is no location and no lot parameter: stored as null, not as a key
    // that does not exist.
    q.setValue(QStringLiteral("codigo_almoxarifado"), nuloSeZero(p.codigo_almoxarifado));
    q.setFloat(QStringLiteral("tara_embalagem"), p.tara_embalagem);
    q.setFloat(QStringLiteral("tara_caixa"), p.peso_embalagem_externa);
    q.setFloat(QStringLiteral("id_idioma"), p.idioma_padrao);
    q.setValue(QStringLiteral("data_impressa"), p.data_impressa);
    q.setText(QStringLiteral("sexo"), p.sexo);
    q.setText(QStringLiteral("origem"), p.Origem);
    q.setText(QStringLiteral("nome_terminal"), c.estacao);
    // The order and item the product details were opened with.
    q.param(QStringLiteral("id_tabela_pcp"))
        .copyValue(c.consultas.Q_DetalhesProduto->param(QStringLiteral("ordem_producao")));
    q.param(QStringLiteral("id_item_tabela_pcp"))
        .copyValue(c.consultas.Q_DetalhesProduto->param(QStringLiteral("id_item_tabela_pcp")));
    q.setValue(QStringLiteral("id_parametro_lote"), nuloSeZero(p.parametro_lote));
    q.setInteger(QStringLiteral("id_linha_producao"), c.linha.vLinhaProducao);
    if (c.parametros.nulo(QStringLiteral("sif")))
        q.setNull(QStringLiteral("codigo_sif"));
    else
        q.setFloat(QStringLiteral("codigo_sif"), c.parametros.real(QStringLiteral("sif")));
    q.setValue(QStringLiteral("id_ordem_venda"),
               produto.field(QStringLiteral("id_ordem_venda")).isNull()
                   ? QVariant()
                   : QVariant(produto.field(QStringLiteral("id_ordem_venda")).asFloat()));
    // The slaughter date is stored as a day.
    q.setValue(QStringLiteral("data_abate"), abate.isValid() ? QVariant(abate.date()) : QVariant());
    q.setFloat(QStringLiteral("peso_padrao_real"), p.vPesoPadraoReal);
    q.setFloat(QStringLiteral("id_processo"), p.vIdProcesso);
    q.execSql();
}

void RegistroProducao::gravarLinhaSucesso() {
    LogProducao::Linha l = LogProducao::linhaDaCaixa(c, MensagensErro::GERADO_LOTE_ENTRADA);
    l.id = LogProducao::proximoId(c);
    LogProducao::gravar(c, l);
}
