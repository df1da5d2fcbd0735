// Start, stop and restart of the automation.
#include "console/editor_data.h"
#include "console/log.h"
#include "console/producao_automatizada.h"
#include "db/database_error.h"
#include "module/exception_router.h"
#include "module/utilitarios.h"
#include "reading/thread_leitura.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

void TF_ProducaoAutomatizada::AtualizarBotaoInicio() {
    const bool completo = !edtestacao->text().trimmed().isEmpty() &&
                          !DBLookupComboBox1->currentText().trimmed().isEmpty() &&
                          !cxDateEdit1->text().trimmed().isEmpty();
    if (completo) {
        if (!m_processoAtivo && threadEncerrando()) {
            // "Iniciar" is offered again once the stopped thread has ended.
            pintarPainelInicio(corPainelDesabilitado());
            pnInicio->setEnabled(false);
        } else if (!m_processoAtivo) {
            pintarPainelInicio(corPainelParado());
            pnInicio->setEnabled(true);
        } else {
            btnInicio->setText(tr("Parar"));
            pintarPainelInicio(corPainelExecutando());
        }
    } else {
        pintarPainelInicio(corPainelDesabilitado());
        pnInicio->setEnabled(false);
    }
}

bool TF_ProducaoAutomatizada::threadEncerrando() const {
    const auto threads = findChildren<TThreadLeitura*>();
    for (const TThreadLeitura* t : threads)
        if (t->isRunning() && (t != vThreadLeitura || !m_processoAtivo))
            return true;
    return false;
}

void TF_ProducaoAutomatizada::btnInicioClick() {
    // The operator decides now: an automatic start still pending is dropped.
    TimerReinicioBanco->stop();
    m_pausaReinicioMs = 0;
    if (!m_processoAtivo) {
        if (threadEncerrando())
            return;
        criarThreadEIniciar();
    } else {
        vReiniciaThread = false;
        // The operator's stop also cancels a scheduled restart still waiting
        // for the box in flight.
        m_reiniciarAoTerminar = false;
        IniciarPararProcesso(false);
    }
}

void TF_ProducaoAutomatizada::criarThreadEIniciar() {
    TThreadLeitura* t = nullptr;
    try {
        t = new TThreadLeitura(*this, this);
    } catch (const EConstrucaoRecusada& e) {
        // The line cannot run here: the console stays stopped and says why.
        qCWarning(logConsole, "the line cannot start here: %s", qUtf8Printable(e.message()));
        edtprogresso->setText(e.message());
        Monitoragem(e.message());
        return;
    } catch (const std::exception& e) {
        // Stopped, and the error dialog gives the reason.
        qCWarning(logConsole, "the line did not start: %s", e.what());
        if (m_processoAtivo)
            IniciarPararProcesso(false, nullptr);
        edtprogresso->setText(tr("Parado"));
        Monitoragem(QString::fromUtf8(e.what()));
        throw;
    }
    connect(t, &QThread::finished, this,
            [this, t] { korva::guarded(this, [this, t] { ExecutarDepoisThread(t); }); });
    vThreadLeitura = t;
    try {
        IniciarPararProcesso(true);
    } catch (const std::exception& e) {
        // The thread never ran: what its construction opened is released and
        // the console shows the line stopped, never a run without a thread.
        vThreadLeitura = nullptr;
        if (!t->isRunning() && !t->isFinished()) {
            t->liberarSemExecutar();
            delete t;
        }
        IniciarPararProcesso(false, nullptr);
        qCWarning(logConsole, "the line did not start: %s", e.what());
        Monitoragem(QString::fromUtf8(e.what()));
        throw;
    }
}

void TF_ProducaoAutomatizada::IniciarPararProcesso(bool iniciar, TThreadLeitura* alvo) {
    if (iniciar) {
        // What can fail is read before the console shows the line running.
        QVariant rendimento;
        if (vThreadLeitura) {
            rendimento = BuscaConfig(QStringLiteral("utiliza_rendimento"));
            if (rendimento.isNull() || !rendimento.isValid())
                rendimento = QVariant(0);
        }
        definirBotoesTitulo(false);
        vErroThread = false;
        vReiniciaThread = cbReiniciaThread->isChecked();
        edtprogresso->setText(tr("Aguardando a pesagem..."));
        m_processoAtivo = true;
        // Read by a headless host, which has no button to look at.
        setProperty("processoAtivo", true);
        btnInicio->setText(tr("Parar"));
        pintarPainelInicio(corPainelExecutando());
        if (vThreadLeitura && vThreadLeitura->vEsteira() == QLatin1String("Asuan"))
            TimerThread->start();
        if (vThreadLeitura) {
            ZeraVariaveisThread(*vThreadLeitura);
            vThreadLeitura->definirUtilizaRendimento(rendimento);
            vThreadLeitura->definirIdioma(0);
            if (!vThreadLeitura->isRunning() && !vThreadLeitura->isFinished())
                vThreadLeitura->start();
        }
        DBLookupComboBox1->setEnabled(false);
        cxDateEdit1->setEnabled(false);
        return;
    }

    if (!alvo)
        alvo = vThreadLeitura;
    definirBotoesTitulo(true);
    edtprogresso->setText(tr("Parado"));
    m_processoAtivo = false;
    setProperty("processoAtivo", false);
    btnInicio->setText(tr("Iniciar"));
    pintarPainelInicio(corPainelParado());
    if (alvo) {
        if (alvo->vEsteira() == QLatin1String("Asuan"))
            TimerThread->stop();
        else
            alvo->FecharPortaAutomatizacao();
        // The controller is told the module no longer takes boxes (DSR = 0).
        if (alvo->vEsteira() == QLatin1String("Asuan"))
            alvo->EscreverItemOPC(QString(), 98, QStringLiteral("0"));
        if (!alvo->isInterruptionRequested()) {
            alvo->DesconectarThread();
            alvo->pedirTermino();
        }
        qCInfo(logConsole, "stopping the line");
        Monitoragem(QStringLiteral("Finalizando Processo"));
    }
    DBLookupComboBox1->setEnabled(true);
    cxDateEdit1->setEnabled(true);
    AtualizarBotaoInicio();
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThreadLeitura* Sender) {
    edtprogresso->setText(tr("Parado"));
    // Only a running line tells the window that the database is away.
    m_bancoFora = false;
    if (vThreadLeitura == Sender)
        vThreadLeitura = nullptr;
    // The scheduled restart's thread ended between two boxes: the line is
    // stopped as "Parar" does (DSR = 0, the timer), then started again below.
    if (vErroThread || (m_reiniciarAoTerminar && m_processoAtivo))
        IniciarPararProcesso(false, Sender);
    // Restart only when no other thread took over meanwhile (the Asuan
    // timer's restart already runs a new one).
    const bool reiniciar = (vReiniciaThread || m_reiniciarAoTerminar) && !vThreadLeitura;
    m_reiniciarAoTerminar = false;
    Sender->deleteLater();
    AtualizarBotaoInicio();
    if (reiniciar && !threadEncerrando()) {
        qCInfo(logConsole, "starting the line again");
        reiniciarAutomaticamente();
    }
}

void TF_ProducaoAutomatizada::reiniciarAutomaticamente() {
    try {
        criarThreadEIniciar();
        m_pausaReinicioMs = 0;
    } catch (const korva::db::DatabaseError& e) {
        if (!e.connectionLost())
            throw;
        m_pausaReinicioMs = m_pausaReinicioMs == 0 ? 250 : std::min(m_pausaReinicioMs * 2, 5000);
        qCWarning(logConsole, "the line waits for the database to start again: %s", e.what());
        edtprogresso->setText(tr("Aguardando o banco de dados para iniciar a linha..."));
        TimerReinicioBanco->start(m_pausaReinicioMs);
    }
}

void TF_ProducaoAutomatizada::TimerThreadTimer() {
    // Between two boxes only: the thread ends once the box in flight (if
    // any) is recorded, labelled and answered, or at once while it waits for
    // one; its end starts the new thread (ExecutarDepoisThread).
    if (!m_processoAtivo || !vThreadLeitura || m_reiniciarAoTerminar)
        return;
    if (!vThreadLeitura->pedirReinicioEntreCaixas()) {
        qCInfo(logConsole, "scheduled restart skipped: the line is reconnecting to its controller");
        return;
    }
    qCInfo(logConsole, "scheduled restart of the line");
    m_reiniciarAoTerminar = true;
}
