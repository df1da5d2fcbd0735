// The steps the reading thread hands to the user-interface thread: status
// texts, the grid refresh and monitor lines. All go through one queue (the
// console's event queue), so they arrive in the order they were made and the
// reading thread never waits for them.
#include "reading/console_leitura.h"
#include "reading/enlace_controlador.h"
#include "reading/log.h"
#include "reading/opc_vinculo.h"
#include "reading/regras_thread.h"
#include "reading/thread_leitura.h"
#include "reading/vigia_banco.h"

#include <QMetaObject>

void TThreadLeitura::enfileirar(std::function<void(TThreadLeitura&)> etapa) {
    QPointer<TThreadLeitura> self(this);
    QMetaObject::invokeMethod(
        m_contexto,
        [self, etapa = std::move(etapa)] {
            if (self)
                etapa(*self);
        },
        Qt::QueuedConnection);
}

void TThreadLeitura::Monitoragem(const QString& mensagem) {
    if (QThread::currentThread() == this)
        m_passos.fetch_add(1, std::memory_order_relaxed);
    qCDebug(logReading, "%s", qUtf8Printable(mensagem));
    ConsoleLeitura* console = &m_console;
    QMetaObject::invokeMethod(
        m_contexto, [console, mensagem] { console->Monitoragem(mensagem); }, Qt::QueuedConnection);
}

void TThreadLeitura::definirStatus(const QString& texto) {
    m_ultimoStatus = texto;
    m_console.mostrarStatus(texto);
}

QString TThreadLeitura::esperaEnlace() const {
    KORVA_METODO_UI(m_contexto);
    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack") && ssClientAutomatizacao)
        return ssClientAutomatizacao->textoEspera();
    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma") && ssServerAutomatizacao)
        return ssServerAutomatizacao->textoEspera();
    return QString();
}

void TThreadLeitura::mostrarEstadoEnlace() {
    KORVA_METODO_UI(m_contexto);
    if (isInterruptionRequested())
        return;
    if (!esperaEnlace().isEmpty()) {
        definirStatus(textoAguardando());
        m_statusEnlaceMostrado = true;
    } else if (m_statusEnlaceMostrado) {
        // The link is back: the line waits for its next box.
        m_statusEnlaceMostrado = false;
        definirStatus(textoAguardando());
    }
}

void TThreadLeitura::Aguardando() {
    // A box that ended after "Parar" does not say the line waits for the
    // next one (nor tell an Asuan controller it is ready).
    if (isInterruptionRequested())
        return;
    // The text below says what the link waits for while it is down; its
    // return then brings the waiting text back.
    m_statusEnlaceMostrado = !esperaEnlace().isEmpty();
    m_emEspera = true;
    if (m_ciclo.linha.vEsteira == QLatin1String("Asuan")) {
        EscreverItemOPC(opc.TagWrite, VinculoOpc::kTipoEscrita, QStringLiteral("1"));
        definirStatus(textoAguardando());
        Monitoragem(QStringLiteral("DSR: ") + opc.TagWrite + QStringLiteral(" = 1"));
    } else {
        definirStatus(textoAguardando());
    }
}

void TThreadLeitura::enlacePerdido(const QString& chave, const QString& textoEspera) {
    KORVA_METODO_UI(m_contexto);
    m_enlaces.perdido(chave, textoEspera);
    if (m_emEspera)
        definirStatus(textoAguardando());
}

void TThreadLeitura::enlaceRecuperado(const QString& chave) {
    KORVA_METODO_UI(m_contexto);
    if (!m_enlaces.perdido(chave))
        return;
    m_enlaces.recuperado(chave);
    if (m_emEspera)
        definirStatus(textoAguardando());
}

QString TThreadLeitura::textoAguardandoFornecedor() const {
    // A controller link that is down: what the line waits for is the link.
    const QString enlace = esperaEnlace();
    if (!enlace.isEmpty())
        return enlace;
    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack"))
        return tr("ERP Disponível - Aguardando Retorno Server Aplipack...");
    if (m_ciclo.linha.vEsteira == QLatin1String("Asuan"))
        return tr("ERP Disponível - Aguardando Retorno...");
    return tr("ERP Disponível - Aguardando...");
}

void TThreadLeitura::Sincronizar() {
    m_emEspera = false;
    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack"))
        definirStatus(tr("Executando Processo..."));
    else if (m_ciclo.linha.vEsteira == QLatin1String("Asuan")) {
        EscreverItemOPC(opc.TagWrite, VinculoOpc::kTipoEscrita, QStringLiteral("0"));
        definirStatus(tr("Processando Retorno..."));
        Monitoragem(QStringLiteral("DSR: ") + opc.TagWrite + QStringLiteral(" = 0"));
        EscreverItemOPC(opc.TagIdent, VinculoOpc::kTipoIdentificador, QStringLiteral("0"));
        Monitoragem(QStringLiteral("DTR: ") + opc.TagRead + QStringLiteral(" = 0"));
    } else
        definirStatus(tr("Lendo Peso..."));
}

void TThreadLeitura::ExecutaBotaoAtualizar() {
    // The grid cannot be read while the database is away (it would only
    // raise an error per box); it catches up when the server is back.
    if (m_vigiaBanco && m_vigiaBanco->indisponivel())
        return;
    m_console.btnatualizarClick();
}
