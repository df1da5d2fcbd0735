#include "console_leitura_falsa.h"

#include "devices/packet_framer.h"
#include "labels/impressao_erro.h"
#include "reading/enlace_controlador.h"
#include "registros_linha.h"

#include <QTcpServer>
#include <QTcpSocket>

ConsoleLeituraFalsa::ConsoleLeituraFalsa(double idLinha, const QString& estacao)
    : m_estacao(estacao), m_linha(RegistrosLinha::linhaSelecionada(idLinha)) {
    const double empresa = m_linha.real(QStringLiteral("codigo_empresa"));
    m_parametros = RegistrosLinha::parametros(empresa);
    m_processo = RegistrosLinha::processoAtual(idLinha);
    m_parametrosProducao = RegistrosLinha::parametrosProducao(empresa, estacao);
    m_aplipack = RegistrosLinha::linhasAplipack();
}

// The handlers put each text received into its hand-over field, as the
// console's do: controller texts cut to the longest message, trimmed where
// the console trims them.
void ConsoleLeituraFalsa::ligarClienteAutomatizacao(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, &m_contexto, [this, socket] {
        m_troca.escrever(TrocaDispositivos::vRetornossClientAutomatizacao,
                         EnlaceControlador::textoRecebido(socket->readAll()).trimmed());
    });
}

void ConsoleLeituraFalsa::ligarServidorAutomatizacao(QTcpServer* servidor) {
    QObject::connect(servidor, &QTcpServer::newConnection, &m_contexto, [this, servidor] {
        while (QTcpSocket* conexao = servidor->nextPendingConnection()) {
            QObject::connect(conexao, &QTcpSocket::readyRead, &m_contexto, [this, conexao] {
                m_troca.escrever(TrocaDispositivos::vRetornossServerAutomatizacao,
                                 EnlaceControlador::textoRecebido(conexao->readAll()));
            });
            QObject::connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        }
    });
}

void ConsoleLeituraFalsa::ligarLeitorSerial(korva::devices::PacketFramer* framer) {
    QObject::connect(
        framer, &korva::devices::PacketFramer::packet, &m_contexto, [this](const QString& texto) {
            m_troca.escrever(TrocaDispositivos::vRetornoComPortLeitor, texto.trimmed());
        });
}

void ConsoleLeituraFalsa::ligarBalancaSerial(korva::devices::PacketFramer* framer) {
    QObject::connect(
        framer, &korva::devices::PacketFramer::packet, &m_contexto, [this](const QString& texto) {
            m_troca.escrever(TrocaDispositivos::vRetornoComPortBalanca, texto.trimmed());
        });
}

void ConsoleLeituraFalsa::ligarClienteBalanca(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, &m_contexto, [this, socket] {
        m_troca.escrever(TrocaDispositivos::vRetornossClientBalanca,
                         EnlaceControlador::textoRecebido(socket->readAll()));
    });
}

void ConsoleLeituraFalsa::erroOperador(const QString& texto) {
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
    return ImpressaoErroEtiqueta::imprimirEtiquetaErro(qtd, idioma, NumeroCaixa, idLayoutErro,
                                                       estacao, portaImpressora, parar);
}
