/*
 * Assigns a weighed box to a separation lot and writes lot, sequence, weight and sample marks to
 * its pre-label. executar runs the work only while vERRO is empty; processar then loads the
 * destination, lot and pre-label data, checks the order's limits, keeps or replaces the lot, and
 * updates the pre-label. These steps talk through the open queries in c.consultas, so reordering
 * them makes a later step read the wrong row. Refusals and sample notices come back in vERRO.
 * After executar, numeracaoDoLoteAberto supplies the statements that number a newly opened lot.
 */
#include "reading/lote_separacao.h"

#include "db/field.h"
#include "module/utilitarios.h"
#include "reading/ciclo_caixa.h"
#include "reading/consultas_ciclo.h"
#include "reading/consultas_lote.h"
#include "reading/conversoes.h"
#include "reading/mensagens_erro.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

using korva::db::Field;
using korva::db::Query;

namespace {

double real(const Query& q, const char* coluna) {
    return q.field(QString::fromLatin1(coluna)).asFloat();
}

} // namespace

// The weight has two decimals and the default locale's separators, so 50.5 reads 50,50 under
// Brazilian Portuguese.
QString LoteSeparacao::erroOrdemIncompleta(qlonglong idTabelaPcp, double restante) {
    return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") +
           QString::number(idTabelaPcp) + QStringLiteral(" ), falta pesar ") +
           QLocale().toString(restante, 'f', 2) +
           QStringLiteral(" Kg, é necessário concluir a mesma!");
}

// Rounds to the nearest whole number, with exact halves going to the even neighbour: 2.5 gives 2,
// 3.5 gives 4 and 2.6 gives 3. std::round would differ on such halves and could shift the sampling
// steps in amostrar.
double LoteSeparacao::arredondar(double valor) {
    const double base = std::floor(valor);
    const double fracao = valor - base;
    if (fracao > 0.5)
        return base + 1;
    if (fracao < 0.5)
        return base;
    return std::fmod(base, 2.0) == 0 ? base : base + 1;
}

// An order number that is empty or not numeric becomes 0, which the queries receive as the order
// id.
double LoteSeparacao::ordemAtual() const {
    return Conversoes::textoParaReal(c.producao.numero_op, 0);
}

double LoteSeparacao::sequencialProduto() const {
    return Conversoes::textoParaReal(c.caixa.FSequencialProduto, 0);
}

QVariant LoteSeparacao::dataProducao() const {
    return c.producao.data_producao;
}

void LoteSeparacao::executar() {
    // Reset before the error check, so a lot left over from an earlier box is not numbered along
    // with this one, even when this box is skipped.
    m_loteANumerar = 0;
    if (!c.linha.vERRO.isEmpty())
        return;
    c.Monitoragem(QStringLiteral("Inicio Processo se utiliza exportação EUA"));
    processar();
    c.Monitoragem(QStringLiteral("Fim Processo se utiliza exportação EUA"));
}

// Builds the statements without running them. The locking statement comes before the numbering
// one, and that order has to stay, since a lock taken afterwards protects nothing. Works once per
// new lot: the id is cleared at the end, so a second call returns an empty list.
std::vector<korva::db::Statement> LoteSeparacao::numeracaoDoLoteAberto() {
    if (m_loteANumerar == 0)
        return {};
    Query& aux = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(aux, ConsultasLote::travarNumeracaoLote());
    aux.setValue(QStringLiteral("data_lote"), dataProducao());
    std::vector<korva::db::Statement> instrucoes{aux.statement()};
    ConsultasCiclo::trocarSql(aux, ConsultasLote::numerarLote());
    aux.setFloat(QStringLiteral("id_lote_separacao"), m_loteANumerar);
    instrucoes.push_back(aux.statement());
    m_loteANumerar = 0;
    return instrucoes;
}

void LoteSeparacao::processar() {
    Query& destino = *c.consultas.Q_DestinoOP;
    destino.close();
    destino.setFloat(QStringLiteral("id_tabela_pcp"), ordemAtual());
    destino.setFloat(QStringLiteral("sequencial_produto"), sequencialProduto());
    destino.open();
    // Without a destination row, or with lot separation turned off, the box goes on with no error
    // and its pre-label is left untouched here.
    if (destino.eof() || real(destino, "UTILIZA_SEPARACAO_LOTE") != 1)
        return;

    // The product's latest lot of the day, its samples, and this order's
    // pre-labels of the day (newest lot first).
    abrirLoteDoDia(0);
    Query& qtdAmostras = *c.consultas.Q_PreEtiquetaQtdAmostra;
    qtdAmostras.close();
    qtdAmostras.setFloat(QStringLiteral("id_lote_separacao"),
                         real(*c.consultas.Q_LoteSeparacao, "ID_LOTE_SEPARACAO"));
    qtdAmostras.open();
    // Taken before the pre-label is updated, so a sample mark set later in this run is not in the
    // count.
    const double amostrasTiradas = real(qtdAmostras, "QTD_AMOSTRAS");

    Query& preEtiqueta = *c.consultas.Q_PreEtiqueta;
    preEtiqueta.close();
    preEtiqueta.setFloat(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto());
    // Id 0 together with an order selects the order's pre-labels; alterarPreEtiqueta uses the same
    // query the other way round, with the box's id and order 0.
    preEtiqueta.setFloat(QStringLiteral("ID_PRE_ETIQUETA"), 0);
    preEtiqueta.setFloat(QStringLiteral("ID_TABELA_PCP"), ordemAtual());
    preEtiqueta.setValue(QStringLiteral("DATA_PRODUCAO"), dataProducao());
    preEtiqueta.open();
    // Kept in a local because alterarPreEtiqueta reopens Q_PreEtiqueta for the single box, after
    // which the order's average can no longer be read from it.
    const double media = real(preEtiqueta, "MEDIA_PESO_LIQUIDO");

    if (real(destino, "CONTROLE_LOTE_POR_OP") == 1)
        verificarLimitesDaOrdem(media);
    if (!c.linha.vERRO.isEmpty())
        return;

    // This may reopen Q_LoteSeparacao on a new lot, so the lot's weight has to be read after it.
    const Lote lote = escolherLote(media);
    // The lot's produced weight as the lot query holds it: before this box
    // for a kept lot, this box's weight for a new one.
    const double pesoLote = real(*c.consultas.Q_LoteSeparacao, "PESO_PRODUZIDO");
    alterarPreEtiqueta(lote, pesoLote, media, amostrasTiradas);
}

// Id 0 asks for the day's latest lot; abrirNovoLote passes a real id to load the lot it has just
// inserted.
void LoteSeparacao::abrirLoteDoDia(double idLote) {
    Query& q = *c.consultas.Q_LoteSeparacao;
    q.close();
    q.setValue(QStringLiteral("data_producao"), dataProducao());
    q.setFloat(QStringLiteral("sequencial_produto"), sequencialProduto());
    q.setFloat(QStringLiteral("id_lote_separacao"), idLote);
    q.open();
}

// Reports through vERRO alone and stops at the first limit broken, before any lot or pre-label has
// been changed.
void LoteSeparacao::verificarLimitesDaOrdem(double mediaPeso) {
    const Query& destino = *c.consultas.Q_DestinoOP;
    const double peso = c.producao.Peso_Gravar;
    const bool haLote = real(*c.consultas.Q_LoteSeparacao, "ID_LOTE_SEPARACAO") != 0;
    // Reaching the quantity exactly is allowed: with 1000 to produce and 980 weighed, a box of 20
    // passes and one of 20.5 is refused. The test is skipped while the day has no lot.
    if (haLote && real(*c.consultas.Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO") + peso >
                      real(destino, "QUANTIDADE_PRODUZIR")) {
        c.linha.vERRO = MensagensErro::ERROR_0021;
        return;
    }

    Query& ativas = *c.consultas.Q_BuscaOPAtiva;
    ativas.close();
    ativas.setFloat(QStringLiteral("sequencial_produto"), sequencialProduto());
    ativas.setInteger(QStringLiteral("id_linha_producao"), c.linha.vLinhaProducao);
    ativas.setFloat(QStringLiteral("id_destino_abate"), real(destino, "ID_DESTINO_ABATE"));
    ativas.setValue(QStringLiteral("data_producao"), dataProducao());
    ativas.open();

    const double ordem = ordemAtual();
    // A separate first pass over all rows, so that an excess on the box's own order is reported
    // ahead of another order's shortfall, whatever the row order.
    for (ativas.first(); !ativas.eof(); ativas.next()) {
        if (real(ativas, "ID_TABELA_PCP") == ordem && real(ativas, "RESTANTE") - peso < 0) {
            c.linha.vERRO = MensagensErro::ERROR_0021;
            return;
        }
    }
    // Another order of the destination already started that still lacks
    // more than an average box must be finished first.
    for (ativas.first(); !ativas.eof(); ativas.next()) {
        const double restante = real(ativas, "RESTANTE");
        // With an average box of 20, a started order still lacking 50 blocks this one, while one
        // lacking 15 does not, as less than a box is left.
        if (restante - mediaPeso > 0 && real(ativas, "PESO_LIQUIDO") > 0 &&
            real(ativas, "ID_TABELA_PCP") != ordem) {
            c.linha.vERRO = erroOrdemIncompleta(
                ativas.field(QStringLiteral("ID_TABELA_PCP")).asInteger(), restante);
            return;
        }
    }
}

LoteSeparacao::Lote LoteSeparacao::escolherLote(double mediaPeso) {
    const Query& destino = *c.consultas.Q_DestinoOP;
    const Query& lote = *c.consultas.Q_LoteSeparacao;
    const Query& preEtiqueta = *c.consultas.Q_PreEtiqueta;
    const double idLote = real(lote, "ID_LOTE_SEPARACAO");
    const double limite = real(lote, "PESO_LIMITE_LOTE");
    // Includes this box and serves both decisions below. With a limit of 1000 and an average of
    // 20, a total of 985 marks the kept lot F, because 1005 exceeds the limit; a total of 980
    // leaves it A.
    const double total = real(preEtiqueta, "TOTAL_PESO_LIQUIDO") + c.producao.Peso_Gravar;

    Query& amostras = *c.consultas.Q_PreEtiquetaQtdAmostra;
    const bool amostrasCompletas = real(amostras, "QTD_AMOSTRAS") == real(lote, "TOTAL_AMOSTRAS");
    // Days since the newest pre-label; none counts as the day-zero date, so
    // any stop time has passed.
    const double parado = Field::toDayNumber(DataServidor()) - real(preEtiqueta, "DATA_CRIACAO");

    // Weight alone is not enough: a total of 1010 against a limit of 1000 opens a new lot only if
    // the sample count equals the planned one. The stop time works independently of both and is
    // compared in days.
    if ((total > limite && amostrasCompletas) || parado > real(destino, "TEMPO_PARADA_LOTE"))
        return abrirNovoLote(idLote);

    Lote mantido;
    mantido.id = idLote;
    // Continues from the order's last sequence, whereas a new lot starts again at 1.
    mantido.sequencia = real(preEtiqueta, "ULTIMA_SEQUENCIA") + 1;
    mantido.amostras = real(preEtiqueta, "TOTAL_AMOSTRA_AUTOMATICA");
    Query& atualizar = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(atualizar, ConsultasLote::atualizarLote());
    atualizar.setFloat(QStringLiteral("PESO_PRODUZIDO"),
                       real(lote, "PESO_PRODUZIDO") + c.producao.Peso_Gravar);
    // Closed once not even one more average box fits.
    atualizar.setText(QStringLiteral("SITUACAO"),
                      total + mediaPeso > limite ? QStringLiteral("F") : QStringLiteral("A"));
    atualizar.setFloat(QStringLiteral("ID_LOTE_SEPARACAO"), idLote);
    atualizar.execSql();
    return mantido;
}

// Closes the current lot, inserts its successor with this box's weight already in it, and leaves
// Q_LoteSeparacao open on the new row.
LoteSeparacao::Lote LoteSeparacao::abrirNovoLote(double idLoteAtual) {
    const Query& destino = *c.consultas.Q_DestinoOP;
    Query& aux = *c.consultas.Q_Aux;
    ConsultasCiclo::trocarSql(aux, ConsultasLote::fecharLote());
    aux.setFloat(QStringLiteral("ID_LOTE_SEPARACAO"), idLoteAtual);
    aux.execSql();

    Lote novo;
    novo.id = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_LOTE_SEPARACAO"));
    novo.sequencia = 1;
    novo.amostras = 0;

    const bool porOrdem = real(destino, "CONTROLE_LOTE_POR_OP") == 1;
    Query& inserir = *c.consultas.Q_InsereLoteSeparacao;
    inserir.setText(QStringLiteral("situacao"), QStringLiteral("A"));
    inserir.setFloat(QStringLiteral("id_lote_separacao"), novo.id);
    inserir.setFloat(QStringLiteral("codigo_empresa"), c.linha.vEmpresa);
    inserir.setValue(QStringLiteral("data_lote"), dataProducao());
    inserir.setFloat(QStringLiteral("sequencial_produto"), sequencialProduto());
    // Numbered as the box's transaction ends (numeracaoDoLoteAberto);
    // until then the lot holds a stand-in no other open transaction can hold,
    // its session's server process negated, which nobody else ever sees.
    inserir.setFloat(QStringLiteral("sequencia_lote"),
                     -double(inserir.connection().serverProcessId()));
    // A lot controlled per order may hold the order's whole quantity; otherwise the destination's
    // maximum per lot applies.
    inserir.setFloat(QStringLiteral("peso_limite_lote"),
                     porOrdem ? real(destino, "QUANTIDADE_PRODUZIR")
                              : real(destino, "QTDE_MAXIMA_KG_LOTE"));
    inserir.setFloat(QStringLiteral("peso_produzido"), c.producao.Peso_Gravar);
    // The first-box and last-box settings add one each when they are 1, so 1, 1 and 3 further
    // boxes plan five samples.
    inserir.setFloat(QStringLiteral("total_amostras"),
                     real(destino, "COLETA_PRIMEIRA_CAIXA_LOTE") +
                         real(destino, "COLETA_ULTIMA_CAIXA_LOTE") +
                         real(destino, "QTDE_CAIXA_COLETA_LOTE"));
    inserir.execSql();
    // Set only once the insert has gone through, so a failed insert leaves no lot to number.
    m_loteANumerar = novo.id;

    // Without this, the sampling rules would go on reading the limit and planned samples of the
    // lot just closed.
    abrirLoteDoDia(novo.id);
    return novo;
}

// Tries the first-box rule, then the last-box rule, then the random spread. When neither of the
// first two applies and random collection is off, it sets ERROR_0018 and returns false, yet the
// caller still writes the pre-label.
bool LoteSeparacao::amostrar(const Lote& lote, double pesoLote, double mediaPeso) {
    const Query& destino = *c.consultas.Q_DestinoOP;
    const double primeira = real(destino, "COLETA_PRIMEIRA_CAIXA_LOTE");
    const double ultima = real(destino, "COLETA_ULTIMA_CAIXA_LOTE");
    const double limite = real(*c.consultas.Q_LoteSeparacao, "PESO_LIMITE_LOTE");

    if (primeira == 1 && lote.sequencia == 1)
        return true;
    // The last box is judged by estimate, as the lot's weight plus one average box, because the
    // weight of the next box is not known.
    if (ultima == 1 && (pesoLote + mediaPeso == limite ||
                        pesoLote + mediaPeso >= real(destino, "QUANTIDADE_PRODUZIR")))
        return true;
    if (real(destino, "COLETA_ALEATORIA_CAIXA_LOTE") != 1) {
        c.linha.vERRO = MensagensErro::ERROR_0018;
        return false;
    }

    // Random samples spread over the lot: the k-th falls once the lot has
    // reached k steps of its limit.
    const double n = primeira + ultima + real(destino, "QTDE_CAIXA_COLETA_LOTE") - 1;
    // Settings that add up to one sample make n zero; the exception then leaves before the
    // division and before the pre-label is updated.
    if (n == 0)
        throw EAmostragemInvalida();
    double passo = arredondar(limite / n);
    // With settings 1, 1 and 3, n is 4 and a limit of 1000 gives steps of 250. After one automatic
    // sample k is 1 and the next falls at 250; after two, k is 2 and it falls at 500. A k of 0 or
    // 1 keeps the single step.
    const double k = lote.amostras - primeira + 1;
    if (k > 1)
        passo = k * passo;
    // The weight is rounded like the step, so 249.5 becomes 250 and already reaches a step of 250.
    return arredondar(pesoLote) >= passo;
}

// Fills the update in stages: weight and lot first, then the stored sample marks, then new marks
// if this box is chosen. Reopening Q_PreEtiqueta here discards the order's totals, so anything
// needed from them must arrive as a parameter.
void LoteSeparacao::alterarPreEtiqueta(const Lote& lote, double pesoLote, double mediaPeso,
                                       double qtdAmostras) {
    Query& altera = *c.consultas.Q_AlteraPreEtiqueta;
    // One server time serves both the creation date and the sample date, so the two agree on a
    // sampled box.
    const QDateTime agora = DataServidor();
    altera.setFloat(QStringLiteral("peso_liquido"), c.producao.Peso_Gravar);
    altera.setFloat(QStringLiteral("tara"), c.producao.p_tara);
    altera.setFloat(QStringLiteral("pecas"), double(Conversoes::inteiro(c.caixa.FPecas)));
    altera.setFloat(QStringLiteral("id_lote_separacao"), lote.id);
    altera.setDateTime(QStringLiteral("data_criacao"), agora);
    altera.setFloat(QStringLiteral("sequencia_etiqueta"), lote.sequencia);
    altera.setFloat(QStringLiteral("id_tabela_pcp"), ordemAtual());

    // The box's own pre-label as already stored (a row only when it was
    // weighed on the production date before): its sample marks stay.
    const double numeroCaixa = Conversoes::textoParaReal(c.caixa.FNumeroCaixa, 0);
    Query& preEtiqueta = *c.consultas.Q_PreEtiqueta;
    preEtiqueta.close();
    preEtiqueta.setFloat(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto());
    preEtiqueta.setFloat(QStringLiteral("ID_PRE_ETIQUETA"), numeroCaixa);
    preEtiqueta.setFloat(QStringLiteral("ID_TABELA_PCP"), 0);
    preEtiqueta.setValue(QStringLiteral("DATA_PRODUCAO"), dataProducao());
    preEtiqueta.open();
    // Unlike the three marks that follow, this flag is not carried over from the stored row; it
    // becomes S only if this weighing selects the box.
    altera.setText(QStringLiteral("amostra"), QStringLiteral("N"));
    altera.setValue(QStringLiteral("amostra_automatica"),
                    preEtiqueta.field(QStringLiteral("AMOSTRA_AUTOMATICA")).value());
    altera.setValue(QStringLiteral("data_separacao_amostra"),
                    preEtiqueta.field(QStringLiteral("DATA_SEPARACAO_AMOSTRA")).value());
    altera.setValue(QStringLiteral("user_separacao_amostra"),
                    preEtiqueta.field(QStringLiteral("USER_SEPARACAO_AMOSTRA")).value());

    const Query& destino = *c.consultas.Q_DestinoOP;
    // amostrar may set vERRO, so it is called only when the destination collects samples.
    if (real(destino, "UTILIZA_COLETA_LOTE") == 1 && amostrar(lote, pesoLote, mediaPeso)) {
        altera.setText(QStringLiteral("amostra"), QStringLiteral("S"));
        altera.setFloat(QStringLiteral("amostra_automatica"), 1);
        altera.setDateTime(QStringLiteral("data_separacao_amostra"), agora);
        altera.setText(QStringLiteral("user_separacao_amostra"), UsuarioAtual());
        // A sample is announced through vERRO as well, so a non-empty vERRO after executar does
        // not by itself mean that the pre-label was left unwritten.
        c.linha.vERRO = MensagensErro::ERROR_0020;
    }

    // Either condition is enough: the counted samples equal the plan, or one more average box
    // would reach the order's quantity, as 985 plus 20 does for 1000.
    const bool ultima = qtdAmostras == real(*c.consultas.Q_LoteSeparacao, "TOTAL_AMOSTRAS") ||
                        pesoLote + mediaPeso >= real(destino, "QUANTIDADE_PRODUZIR");
    altera.setFloat(QStringLiteral("ultima_etiqueta_lote"), ultima ? 1 : 0);
    // Also for a sample or a missed collection: the pre-label keeps its lot,
    // sequence and sample marks.
    altera.setFloat(QStringLiteral("id_pre_etiqueta"), numeroCaixa);
    altera.execSql();
}
