// Start, stop and restart of the automation.
#include "console/editor_data.h"
#include "console/producao_automatizada.h"
#include "module/exception_router.h"
#include "module/utilitarios.h"
#include "reading/thread_leitura.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void TF_ProducaoAutomatizada::AtualizarBotaoInicio() {
    const bool completo = !edtestacao->text().trimmed().isEmpty() &&
                          !DBLookupComboBox1->currentText().trimmed().isEmpty() &&
                          !cxDateEdit1->text().trimmed().isEmpty();
    if (completo) {
        if (!m_processoAtivo) {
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

void TF_ProducaoAutomatizada::btnInicioClick() {
    if (!m_processoAtivo) {
        criarThreadEIniciar();
    } else {
        vReiniciaThread = false;
        IniciarPararProcesso(false);
    }
}

void TF_ProducaoAutomatizada::criarThreadEIniciar() {
    TThreadLeitura* t = nullptr;
    try {
        t = new TThreadLeitura(*this, edtprogresso, this);
    } catch (const EConstrucaoRecusada& e) {
        // The line cannot run here: the console stays stopped and says why.
        edtprogresso->setText(e.motivo());
        Monitoragem(e.motivo());
        return;
    }
    connect(t, &QThread::finished, this,
            [this, t] { korva::guarded(this, [this, t] { ExecutarDepoisThread(t); }); });
    vThreadLeitura = t;
    IniciarPararProcesso(true);
}

void TF_ProducaoAutomatizada::IniciarPararProcesso(bool iniciar, TThreadLeitura* alvo) {
    if (iniciar) {
        definirBotoesTitulo(false);
        vErroThread = false;
        vReiniciaThread = cbReiniciaThread->isChecked();
        edtprogresso->setText(tr("Aguardando a pesagem..."));
        m_processoAtivo = true;
        btnInicio->setText(tr("Parar"));
        pintarPainelInicio(corPainelExecutando());
        if (vThreadLeitura && vThreadLeitura->vEsteira() == QLatin1String("Asuan"))
            TimerThread->start();
        if (vThreadLeitura) {
            ZeraVariaveisThread(*vThreadLeitura);
            const QVariant rendimento = BuscaConfig(QStringLiteral("utiliza_rendimento"));
            vThreadLeitura->definirUtilizaRendimento(rendimento.isNull() || !rendimento.isValid()
                                                         ? QVariant(0)
                                                         : rendimento);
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
    btnInicio->setText(tr("Iniciar"));
    pintarPainelInicio(corPainelParado());
    if (alvo) {
        if (alvo->vEsteira() == QLatin1String("Asuan"))
            TimerThread->stop();
        else
            alvo->FecharPortaAutomatizacao();
        // Asuan lines would write "0" to the OPC write item here; they do not
        // start before the OPC binding is part of the module.
        if (!alvo->isInterruptionRequested()) {
            alvo->DesconectarThread();
            alvo->pedirTermino();
        }
        Monitoragem(QStringLiteral("Finalizando Processo"));
    }
    DBLookupComboBox1->setEnabled(true);
    cxDateEdit1->setEnabled(true);
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThreadLeitura* Sender) {
    edtprogresso->setText(tr("Parado"));
    if (vThreadLeitura == Sender)
        vThreadLeitura = nullptr;
    if (vErroThread)
        IniciarPararProcesso(false, Sender);
    // Restart only when no other thread took over meanwhile (the Asuan
    // timer's restart already runs a new one).
    if (vReiniciaThread && !vThreadLeitura)
        criarThreadEIniciar();
    Sender->deleteLater();
}

void TF_ProducaoAutomatizada::TimerThreadTimer() {
    // Stop, then start again with a new thread.
    btnInicioClick();
    btnInicioClick();
}
