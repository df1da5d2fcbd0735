// Construction, stop and per-box reset of the reading thread.
#include "reading/thread_leitura.h"

#include "db/query.h"
#include "devices/balanca.h"
#include "reading/console_leitura.h"
#include "reading/diario_producao.h"
#include "reading/enlace_controlador.h"
#include "reading/opc_vinculo.h"
#include "reading/regras_thread.h"
#include "reading/troca_dispositivos.h"
#include "reading/vigia_banco.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>


TThreadLeitura* vThreadLeitura = nullptr;

// The order matters: the cycle data is taken from the console first, because vEsteira is read from
// the selected line and decides at the end which devices are prepared.
TThreadLeitura::TThreadLeitura(ConsoleLeitura& console, QObject* parent)
    : QThread(parent), m_console(console), m_contexto(console.contexto()) {
    // The console connects its on-terminate handler (ExecutarDepoisThread) to
    // finished() once it holds the new thread.
    m_ciclo.FRetorno.clear();

    m_ciclo.linhaSelecionada = console.linhaSelecionada();
    m_ciclo.parametros = console.parametros();
    m_ciclo.processo = console.processoAtual();
    m_ciclo.estacao = console.estacao();
    m_ciclo.parametrosProducao = console.parametrosProducao();
    m_ciclo.monitor = [this](const QString& mensagem) { Monitoragem(mensagem); };
    m_ciclo.impressaoErro = [this](int qtd, double idioma, const QString& numeroCaixa) {
        return imprimirEtiquetaErro(qtd, idioma, numeroCaixa);
    };
    // The label wait in SolicitaEtiqueta receives this callback, so its looks at the stop request
    // on this thread also advance the step count.
    m_ciclo.parada = [this] { return pararPedido(); };

    m_ciclo.linha.vEsteira =
        m_ciclo.linhaSelecionada.texto(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT"));
    m_ciclo.linha.vImprimiEtiquetaErro =
        int(m_ciclo.linhaSelecionada.inteiro(QStringLiteral("imprime_etiqueta_erro")));

    console.limparMonitor();
    CriaQuerys();
    prepararDiario();

    if (m_ciclo.linha.vEsteira != QLatin1String("Asuan")) {
        VerificarPerifericos();
        return;
    }

    // A failure here is recorded (an error row) and the thread still starts:
    // its run then ends at once (opcNaoVinculado).
    PrepararAsuan();
}

TThreadLeitura::~TThreadLeitura() {
    if (!isRunning())
        return;
    pedirTermino();
    esperarTermino();
}

// The wait is cut into 10 ms slices so that queued calls can be delivered in between; a reading
// thread blocked on such a call would otherwise never end. It must not be called on the reading
// thread itself, where wait() returns false and the loop would go on for ever.
void TThreadLeitura::esperarTermino() {
    QCoreApplication* app = QCoreApplication::instance();
    const bool naThreadDaAplicacao = app && QThread::currentThread() == app->thread();
    while (!wait(QDeadlineTimer(10)))
        if (naThreadDaAplicacao)
            QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}

bool TThreadLeitura::imprimirEtiquetaErro(int qtd, double idioma, const QString& numeroCaixa) {
    return m_console.ImpressaoErro(
        qtd, idioma, numeroCaixa, m_ciclo.layoutEtiquetaErro(), m_ciclo.estacao,
        m_ciclo.parametrosProducao.texto(QStringLiteral("PORTA_IMPRESSORA_1")),
        [this] { return pararPedido(); });
}

void TThreadLeitura::pedirTermino() {
    // The request is set before the wake-up, so a wait that wakes finds it and does not go back to
    // sleep.
    requestInterruption();
    m_console.troca().despertar();
}

bool TThreadLeitura::pedirReinicioEntreCaixas() {
    if (m_opcForaDoAr.load())
        return false;
    // Set before the wake-up for the same reason as in pedirTermino.
    m_reinicioPedido = true;
    m_console.troca().despertar();
    return true;
}

bool TThreadLeitura::pararPedido() {
    // Looks from other threads do not count, or they would make a stuck reading thread appear to
    // move. Relaxed order is enough because the number guards no other data.
    if (QThread::currentThread() == this)
        m_passos.fetch_add(1, std::memory_order_relaxed);
    return isInterruptionRequested();
}

bool TThreadLeitura::pausar(int ms) {
    TrocaDispositivos& troca = m_console.troca();
    // The limit is fixed once, so early wake-ups do not lengthen the pause: woken after 200 ms of
    // 500, it sleeps for the remaining 300. The steady clock keeps changes of the system time out
    // of it.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const auto parar = [this] { return pararPedido(); };
    // Device texts wake the wait too: it goes back to sleep until the limit.
    while (!parar() && std::chrono::steady_clock::now() < limite)
        troca.aguardarMudancaAte(troca.versao(), limite, parar);
    return !parar();
}

void TThreadLeitura::DesconectarThread() {
    KORVA_METODO_UI(m_contexto);
    if (m_ciclo.linha.vEsteira == QLatin1String("Asuan")) {
        desconectarOpc();
        return;
    }
    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack")) {
        FecharPortaAutomatizacao();
        return;
    }
    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma")) {
        FecharPortaAutomatizacao();
        return;
    }
    // Reached by lines that are none of the three above, which use the serial reader and scale.
    // The weighing is marked as over before their ports close.
    m_ciclo.linha.pesagemAtiva = false;
    fecharPerifericosSerial();
}

void TThreadLeitura::FecharPortaAutomatizacao() {
    KORVA_METODO_UI(m_contexto);
    // The links are QPointers and turn null once the object is destroyed, so a repeated call or
    // one after the release does nothing.
    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack") && ssClientAutomatizacao)
        ssClientAutomatizacao->fechar();
    else if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma") && ssServerAutomatizacao)
        ssServerAutomatizacao->fechar();
}

// Pads only and never cuts: "47" to 5 gives "00047", while "123456" to 5 comes back unchanged.
QString TThreadLeitura::CompletarZerosEsquerda(const QString& texto, int tamanho) {
    if (texto.size() >= tamanho)
        return texto;
    return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

void ZeraVariaveisThread(TThreadLeitura& Leitura) {
    TrocaDispositivos& troca = Leitura.m_console.troca();
    // The device texts live in the exchange shared with the console, not in the cycle; left there,
    // the last box's barcode or weight could be taken for the next one's.
    troca.escrever(TrocaDispositivos::vRetornoComPortLeitor, QString());
    troca.escrever(TrocaDispositivos::vRetornoComPortBalanca, QString());

    Leitura.m_ciclo.linha.vERRO.clear();
    CaixaDecodificada& c = Leitura.m_ciclo.caixa;
    c.FCodigoProduto.clear();
    c.FNumeroCaixa.clear();
    c.FTemperatura.clear();
    c.FTipoLinha.clear();
    c.FPecas.clear();
    c.FPeso.clear();
    c.FPesoUN.clear();
    c.FSequencialProduto.clear();
    Leitura.m_ciclo.FRetorno.clear();
    // Only values that belong to one box are reset. utiliza_rendimento and idioma are left alone
    // because the console sets them before the start, for the whole run.
    ContextoProducao& p = Leitura.m_ciclo.producao;
    p.idLoteEntradaEmDuvida = 0;
    // Makes BuscaLayoutEtiqueta search for the layout again instead of returning the
    // layout_impressao of an earlier box.
    p.layout_padrao = true;
    // Empty variants mean "not set"; the label record turns an empty production date into 0.
    p.data_producao = QVariant();
    p.data_Validade = QVariant();
    p.data_abate = QVariant();
    p.numero_op.clear();
    p.vIdLoteEntrada = 0;
    p.vPesoPadraoReal = 0;
    p.vIdProcesso = 0;
}
