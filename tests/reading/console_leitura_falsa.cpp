/*
 * Stands in for the operator console so the reading thread can run in a test. The constructor
 * loads the line's rows once, and the getters then serve those stored copies. The ligar methods
 * connect device signals with m_contexto as receiver, so the handlers run on its thread and pass
 * incoming text to m_troca. What the operator would see gathers in lists, and the two that may be
 * filled from any thread share m_lockErros.
 */
#include "console_leitura_falsa.h"

#include "devices/packet_framer.h"
#include "labels/impressao_erro.h"
#include "reading/enlace_controlador.h"
#include "registros_linha.h"

#include <QTcpServer>
#include <QTcpSocket>

ConsoleLeituraFalsa::ConsoleLeituraFalsa(double idLinha, const QString& estacao)
    : m_estacao(estacao), m_linha(RegistrosLinha::linhaSelecionada(idLinha)) {
    // The company code comes from the line's own row, so m_linha has to be loaded first; both
    // parameter lookups depend on it, while the process lookup needs just the line id.
    const double empresa = m_linha.real(QStringLiteral("codigo_empresa"));
    m_parametros = RegistrosLinha::parametros(empresa);
    m_processo = RegistrosLinha::processoAtual(idLinha);
    m_parametrosProducao = RegistrosLinha::parametrosProducao(empresa, estacao);
    m_aplipack = RegistrosLinha::linhasAplipack();
}

// The handlers put each text received into its hand-over field, as the
// console's do: the controllers' framed messages into the queue, the other
// texts trimmed where the console trims them.
void ConsoleLeituraFalsa::ligarClienteAutomatizacao(EnlaceAplipack* enlace) {
    KORVA_METODO_UI(&m_contexto);
    // The connection number travels in the same queue entry as its message, so the two cannot be
    // paired wrongly later.
    QObject::connect(enlace, &EnlaceAplipack::mensagem, &m_contexto,
                     [this](const QString& m, quint64 conexao) { m_troca.entregarMensagem({m, conexao}); });
    // m_monitor has no lock; using m_contexto as receiver keeps this append on the thread that
    // reads the list.
    QObject::connect(enlace, &EnlaceAplipack::registro, &m_contexto,
                     [this](const QString& l) { m_monitor << l; });
}

void ConsoleLeituraFalsa::ligarServidorAutomatizacao(EnlaceTorfresma* enlace) {
    KORVA_METODO_UI(&m_contexto);
    QObject::connect(enlace, &EnlaceTorfresma::mensagem, &m_contexto,
                     [this](const QString& m, quint64 conexao) { m_troca.entregarMensagem({m, conexao}); });
    QObject::connect(enlace, &EnlaceTorfresma::registro, &m_contexto,
                     [this](const QString& l) { m_monitor << l; });
}

void ConsoleLeituraFalsa::ligarLeitorSerial(korva::devices::PacketFramer* framer) {
    KORVA_METODO_UI(&m_contexto);
    QObject::connect(
        framer, &korva::devices::PacketFramer::packet, &m_contexto, [this](const QString& texto) {
            // Trimming drops surrounding whitespace and line ends: " 123\r\n" is stored as "123".
            m_troca.escrever(TrocaDispositivos::vRetornoComPortLeitor, texto.trimmed());
        });
}

void ConsoleLeituraFalsa::ligarBalancaSerial(korva::devices::PacketFramer* framer) {
    KORVA_METODO_UI(&m_contexto);
    QObject::connect(
        framer, &korva::devices::PacketFramer::packet, &m_contexto, [this](const QString& texto) {
            m_troca.escrever(TrocaDispositivos::vRetornoComPortBalanca, texto.trimmed());
        });
}

void ConsoleLeituraFalsa::ligarClienteBalanca(QTcpSocket* socket) {
    KORVA_METODO_UI(&m_contexto);
    QObject::connect(socket, &QTcpSocket::readyRead, &m_contexto, [this, socket] {
        // readAll takes whatever bytes have arrived, which may be part of a reading or several,
        // and no trimming happens here. The socket must live on m_contexto's thread, because this
        // handler reads it there.
        m_troca.escrever(TrocaDispositivos::vRetornossClientBalanca,
                         EnlaceControlador::textoRecebido(socket->readAll()));
    });
}

void ConsoleLeituraFalsa::advertenciaSemEsperar(const QString& texto) {
    KORVA_METODO_QUALQUER_THREAD();
    const std::lock_guard<std::mutex> trava(m_lockErros);
    m_advertenciasSemEsperar << texto;
}

QStringList ConsoleLeituraFalsa::advertenciasSemEsperar() const {
    const std::lock_guard<std::mutex> trava(m_lockErros);
    // The copy is made before the lock is released, so the caller can walk it while another thread
    // appends.
    return m_advertenciasSemEsperar;
}

void ConsoleLeituraFalsa::erroOperador(const QString& texto) {
    KORVA_METODO_QUALQUER_THREAD();
    const std::lock_guard<std::mutex> trava(m_lockErros);
    m_errosOperador << texto;
}

QStringList ConsoleLeituraFalsa::errosOperador() const {
    const std::lock_guard<std::mutex> trava(m_lockErros);
    return m_errosOperador;
}

bool ConsoleLeituraFalsa::ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa,
                                        double idLayoutErro, const QString& estacao,
                                        const QString& portaImpressora,
                                        const std::function<bool()>& parar) {
    KORVA_METODO_QUALQUER_THREAD();
    // Unlike the warnings, this is not just recorded: the call goes to the error label code, with
    // parar handed through, and its result is returned unchanged.
    return ImpressaoErroEtiqueta::imprimirEtiquetaErro(qtd, idioma, NumeroCaixa, idLayoutErro,
                                                       estacao, portaImpressora, parar);
}
