// The run of a label thread: lock, numbering, record steps, printing with the
// primary and secondary layout, second-copy marking, console refresh and the
// weighing confirmation, then the end every waiting caller sees.
#include "labels/gera_etiqueta_testeira.h"

#include "db/db.h"
#include "labels/aborto_etiqueta.h"
#include "labels/conexao_etiqueta.h"
#include "labels/conjunto_parametros.h"
#include "labels/consultas_layout.h"
#include "labels/consultas_registro_caixa.h"
#include "labels/erro_impressao.h"
#include "labels/log.h"
#include "labels/mensagem_sincronizada.h"
#include "labels/numero_caixa.h"
#include "labels/parada_impressao.h"
#include "labels/parametros_etiqueta.h"
#include "labels/valores_parametro.h"
#include "module/utilitarios.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <atomic>
#include <cmath>

namespace korva::labels {

namespace {

// Being a function-local static, the value is set up once, on first use, so a later change to the
// environment variable has no effect. A missing, unreadable or negative setting gives 800; 0 is
// accepted and removes the wait.
std::atomic<int>& tempoConfirmacao() {
    static std::atomic<int> ms{[] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("KORVA_CONFIRMACAO_PESAGEM_MS", &ok);
        return ok && v >= 0 ? v : 800;
    }()};
    return ms;
}

} // namespace

// One mutex for the whole process, created on first use; runs that print straight to a port take
// turns on it.
std::mutex& TGeraEtiquetaTesteira::secaoCritica() {
    static std::mutex secao;
    return secao;
}

int TGeraEtiquetaTesteira::tempoConfirmacaoPesagemMs() {
    return tempoConfirmacao().load();
}

// Negative values become 0, so -5 is stored as 0. The store is atomic, so it may come from another
// thread during a run; the new value counts from the next confirmation that reads it.
void TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(int milissegundos) {
    tempoConfirmacao().store(qMax(0, milissegundos));
}

// An internal run turns its label count into data: with qtdEtiquetas 50,
// quantidadeEtiquetasInternas becomes 50 and the loop in Execute runs once, the 50 going to
// montarParametrosEtiqueta. Otherwise the internal-only fields are cleared, whatever the caller
// left in them.
TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna)
    : etiqueta(etq), m_conclusao(std::make_shared<ConclusaoEtiqueta>()) {
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    dataBaseNameThread = nomeConexaoEtiqueta(etiqueta.dataBaseName);
}

std::shared_ptr<ConclusaoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq,
                                                                   bool etqInterna) {
    auto* thread = new TGeraEtiquetaTesteira(etq, etqInterna);
    // Copied before start(): once the thread runs it may finish and be deleted at any moment, so
    // its members must not be read after that. The shared handle keeps the results alive for the
    // caller.
    std::shared_ptr<ConclusaoEtiqueta> conclusao = thread->m_conclusao;
    // The object frees itself: its deletion is queued to the user-interface
    // thread, whose loop runs whichever thread started the run.
    if (const QCoreApplication* app = QCoreApplication::instance())
        thread->moveToThread(app->thread());
    // Connected before start(), since a very short run could otherwise finish first and the object
    // would never be deleted.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return conclusao;
}

void TGeraEtiquetaTesteira::run() {
    Execute();
}

void TGeraEtiquetaTesteira::Execute() {
    ConclusaoEtiqueta& fim = *m_conclusao;
    // A caller that stopped waiting ends the printer waits of this run too.
    const ParadaImpressao parada(
        [this, &fim] { return isInterruptionRequested() || fim.interrupcaoSolicitada(); });
    // Created unlocked, because spooled runs may overlap. A port run locks it for its whole
    // length, so another port run waits through all its labels and confirmation pauses.
    std::unique_lock<std::mutex> trava(secaoCritica(), std::defer_lock);
    if (!etiqueta.usaSpoolImpressora)
        trava.lock();
    try {
        IniciarProcesso();
        // Read after IniciarProcesso, which turns a count of 0 or less into 1; read earlier, such
        // a run would print nothing.
        const qint32 total = etiqueta.qtdEtiquetas;
        for (qint32 i = 0; i < total; ++i) {
            if (isInterruptionRequested() || fim.interrupcaoSolicitada())
                break;
            if (!executarEtiqueta())
                break;
        }
    } catch (const AbortoEtiqueta&) {
        // An aborted label was neither recorded nor printed.
        fim.m_abortado = true;
        etiqueta.retornoValidacaoTesteira = false;
    } catch (const std::exception&) {
        fim.m_abortado = true;
        etiqueta.retornoValidacaoTesteira = false;
        fim.m_falha = currentErrorText();
        qCWarning(logLabels, "label run ended by a failure: %s", qUtf8Printable(fim.m_falha));
    } catch (...) {
        fim.m_abortado = true;
        etiqueta.retornoValidacaoTesteira = false;
        fim.m_falha = QStringLiteral("unknown failure");
        qCWarning(logLabels, "label run ended by an unknown failure");
    }
    // Reached on the normal and the failing paths alike, and before concluir(), so a waiting
    // caller finds the results filled in. If the third of five labels throws while printing, after
    // two good ones, the caller sees iteration 3 and 2 printed.
    fim.m_retorno = etiqueta.retornoValidacaoTesteira;
    fim.m_idLoteEntradaGerado = etiqueta.idLoteEntradaGerado;
    fim.m_iteracao = etiqueta.iteracaoEtiquetas;
    fim.m_numeroCaixa = etiqueta.numeroCaixa;
    fim.m_impressas = m_impressas;
    // The lock goes before the end is told, so a caller that saw the end
    // never finds it still held by this run.
    if (trava.owns_lock())
        trava.unlock();
    fim.concluir();
}

void TGeraEtiquetaTesteira::IniciarProcesso() {
    etiqueta.iteracaoEtiquetas = 0;
    IniciarStatus();
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    IniciarBarraProgresso();
}

// One label, start to end; false ends the run here.
bool TGeraEtiquetaTesteira::executarEtiqueta() {
    // Counted before the number is chosen, because the test below depends on it. With "123" given
    // and three labels, the first keeps "123" and the other two get generated numbers; an empty
    // number is generated from the first label on.
    ++etiqueta.iteracaoEtiquetas;
    if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
        (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
        etiqueta.numeroCaixa = GeraNumeroCaixa();

    // Both results start afresh for each label, so one that failed validation does not block the
    // next. The steps below read validouEtq as they go.
    validouEtq = true;
    etiqueta.retornoValidacaoTesteira = true;
    if (etiqueta.validaTesteira && !validarEtiqueta())
        return false;
    registrarCaixa();

    // A caller that stopped waiting no longer counts this label: nothing is
    // sent to the printer after that.
    if (m_conclusao->interrupcaoSolicitada())
        return false;
    if (validouEtq && etiqueta.imprimeTesteira)
        imprimirCaixa();
    // Has to come before confirmarPesagem, which leaves this value alone for a confirmed label and
    // replaces it in its other branch.
    etiqueta.retornoValidacaoTesteira = validouEtq;

    AvancarBarraProgresso();
    AtualizarStatus();
    AtualizarRastreabilidade();
    AtualizarResumo();
    AtualizarPallet();
    AtualizarSaldoProducao();
    confirmarPesagem();
    return true;
}

// False when a return label failed, which ends the run not validated.
bool TGeraEtiquetaTesteira::validarEtiqueta() {
    ValidarTesteira();
    // For an ordinary label the answer is true even when validation failed: validouEtq stays
    // false, printing is skipped and the run goes on to the next label. Only a failed return label
    // stops the run.
    if (!etiqueta.etiquetaRetornoMateriaPrima)
        return true;
    // Taken off after ValidarTesteira, so that call still works with the balance before this
    // label. Starting from 100 kg and 5 labels, a 20 kg label leaves 80 kg and 4 for the next one.
    // The change stays in the thread's own copy.
    etiqueta.pesoRetornoMateriaPrima -= double(etiqueta.pesoLiquido);
    etiqueta.qtdeEtiquetaRetorno -= 1;
    if (validouEtq)
        return true;
    etiqueta.retornoValidacaoTesteira = false;
    return false;
}

// The box record and what goes with it, before anything is printed.
void TGeraEtiquetaTesteira::registrarCaixa() {
    if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        GerarLoteEntrada();
    }
    if (etiqueta.atualizaLoteAbate == 1)
        AtualizarLoteAbate();
    // validouEtq is tested again here because GerarLoteEntrada has run since the first test; no
    // slot is allocated if the label is no longer valid by now.
    if (validouEtq && etiqueta.atualizaPrateleira)
        AtualizarPrateleira();
}

// The primary layout, then the secondary; a second copy is marked while it
// prints and unmarked when it did not.
void TGeraEtiquetaTesteira::imprimirCaixa() {
    if (etiqueta.seta2ViaImpressa) {
        marcarSegundaVia(1);
        inserirSegundaVia();
    }
    const bool primaria = ImprimirEtiqueta(false);
    // The secondary layout is tried only after the primary succeeded. Where there is none, the
    // call returns true, so the label still counts as printed; if it fails, the label is not
    // counted although the primary already went out.
    const bool secundaria = primaria && ImprimirEtiqueta(true);
    if (primaria && secundaria)
        ++m_impressas;
    else if (etiqueta.seta2ViaImpressa)
        marcarSegundaVia(0);
}

// A valid label that printed (or needed no print) shows the weighing
// confirmation for a moment; otherwise the run's result is whether it printed.
void TGeraEtiquetaTesteira::confirmarPesagem() {
    if (validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira)) {
        MostrarConfirmacaoPesagem();
        // The pause holds up the run itself: at 800 ms, ten confirmed labels add 8 seconds, during
        // which a port run keeps the lock.
        m_conclusao->pausar(tempoConfirmacaoPesagemMs());
        OcultarConfirmacaoPesagem();
    } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    }
}

QString TGeraEtiquetaTesteira::GeraNumeroCaixa() {
    try {
        // Must run first: it may replace codigoFabricaCodBar, which numeroCaixa receives below.
        lerCodigoFabrica();
        const QVariant empresa =
            BuscaCampo(QStringLiteral("KORVA_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                       QStringLiteral("ID_LINHA_PRODUCAO"), double(etiqueta.idLinhaProducao));
        constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_ParametroNumeroEtiqueta;
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        q.setFloat(c.parametro("codigo_empresa"), empresa.toDouble());
        q.open();

        // Drawn after the lookups, so a failure in them uses up no sequence value. The double
        // holds whole numbers exactly up to 2^53, so the cast loses nothing below that.
        const double proximo = ProximoSequencial(QStringLiteral("KORVA_PCP.SQ_NUMERO_CAIXA"));
        return numeroCaixa(qlonglong(proximo), q.field(c.coluna("formato_numero_caixa")).asString(),
                           q.field(c.coluna("imprime_empresa")).asInteger() == 1,
                           etiqueta.codigoFabricaCodBar);
    } catch (const std::exception& e) {
        qCWarning(logLabels, "box number not generated: %s", e.what());
        // A failure gives an empty number instead of ending the run, and the next label tries
        // again.
        return QString();
    }
}

// The line's factory code for the box number; the caller's stays when
// there is none.
void TGeraEtiquetaTesteira::lerCodigoFabrica() {
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_CodigoFabrica;
    try {
        db::Query q(conexaoEtiqueta(dataBaseNameThread));
        q.setSql(c.sql());
        q.setFloat(c.parametro("id_linha_producao"), double(etiqueta.idLinhaProducao));
        q.open();
        // Stored in the run's record rather than returned, so it also stays for later labels. An
        // exception before the assignment leaves the old code in place, and numbering continues
        // with it.
        etiqueta.codigoFabricaCodBar = q.field(c.coluna("codigo_fabrica")).asString();
    } catch (const std::exception& e) {
        qCDebug(logLabels, "no factory code for line %d: %s", int(etiqueta.idLinhaProducao),
                e.what());
    }
}

bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool secundaria) {
    const double id =
        secundaria ? etiqueta.idLayoutImpressaoSecundaria : etiqueta.idLayoutImpressao;
    // Returns before etiquetaImpressa is touched, so the primary's result stands. An id of 0.9
    // truncates to 0 and also means no secondary layout.
    if (secundaria && std::trunc(id) < 1)
        return true;

    constexpr const ConsultaNomeada& c = ConsultasLayout::Q_LayoutEtiqueta;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(c.sql());
    q.setFloat(c.parametro("ID_LAYOUT"), id);
    q.open();
    if (q.eof()) {
        mensagem(QStringLiteral("Verifique a existência do Layout Informado(") +
                     db::formatFloat(id) + QStringLiteral(")!"),
                 20, true);
        // A missing layout ends the whole run through Execute, while a layout that fails to print
        // just returns false and lets the run continue.
        throw AbortoEtiqueta{};
    }
    bool resultado = false;
    if (q.field(c.coluna("NOVO_LAYOUT")).asInteger() == 1) {
        // The statement is copied out while the row is still open, since the query is closed
        // before printing starts.
        const QString sql = q.field(c.coluna("SQL")).asString();
        q.close();
        try {
            TParametrosEtiquetaList parametros;
            montarParametrosEtiqueta(parametros, etiqueta, sql, quantidadeEtiquetasInternas);
            resultado = parametros.ImprimirEtiquetaZPL(etiqueta.portaImpressora,
                                                       etiqueta.sqlFixaImpressao, QString(), id);
        } catch (const std::exception& e) {
            qCWarning(logLabels, "layout %g not printed: %s", id, e.what());
            mensagem(currentErrorText(), 20, true);
            resultado = false;
        }
    } else {
        q.close();
        resultado = ImprimirEtiquetaRegistros(id);
    }
    // Holds the result of the last layout tried, which confirmarPesagem reads: a good primary
    // followed by a failed secondary shows no confirmation.
    etiquetaImpressa = resultado;
    return resultado;
}

void TGeraEtiquetaTesteira::marcarSegundaVia(int valor) {
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_MarcarSegundaVia;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(c.sql());
    // Any value other than 1 is written as 0. The box is identified by numeroCaixa, so the number
    // must be settled before this call.
    q.setInteger(c.parametro("segunda_via"), valor == 1 ? 1 : 0);
    q.setText(c.parametro("numero_caixa"), etiqueta.numeroCaixa);
    q.execSql();
}

void TGeraEtiquetaTesteira::inserirSegundaVia() {
    constexpr const ConsultaNomeada& c = ConsultasRegistroCaixa::Q_InsereSegundaVia;
    db::Query q(conexaoEtiqueta(dataBaseNameThread));
    q.setSql(c.sql());
    // This is the existing box the caller asked to reprint, not idLoteEntradaGerado from this run.
    numeroOuNulo(q.param(c.parametro("ID_LOTE_ENTRADA")), etiqueta.idLoteEntrada);
    numeroOuNulo(q.param(c.parametro("ID_MOTIVO_SEGUNDA_VIA")), etiqueta.idMotivoSegundaVia);
    q.setText(c.parametro("ESTACAO"), etiqueta.nomeTerminal);
    q.execSql();
}

void TGeraEtiquetaTesteira::mensagem(const QString& texto, int tamanhoFonte, bool somErro) {
    // MostrarMensagem takes no arguments and reads these three members, so all of them must be set
    // before the call; each new message overwrites the last.
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    MostrarMensagem();
}

void TGeraEtiquetaTesteira::MostrarMensagem() {
    mostrarMensagemSincronizada(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
}

} // namespace korva::labels
