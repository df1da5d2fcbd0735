// The devices of the line, prepared on the user-interface thread while the
// reading thread is being constructed.
#include "db/query.h"
#include "module/module_settings.h"
#include "reading/console_leitura.h"
#include "reading/enlace_controlador.h"
#include "reading/thread_leitura.h"
#include "reading/troca_dispositivos.h"

#include <QHostAddress>

void TThreadLeitura::VerificarPerifericos() {
    m_ciclo.consultas.Q_LinhaProducao->close();
    m_ciclo.consultas.Q_LinhaProducao->setFloat(
        QStringLiteral("id_linha_producao"),
        m_ciclo.linhaSelecionada.real(QStringLiteral("id_linha_producao")));
    m_ciclo.consultas.Q_LinhaProducao->open();
    m_ciclo.linha.vHabilitado_UE = m_ciclo.parametros.real(QStringLiteral("Habilitado_UE")) == 1;

    // The "TODAS" entry runs as an Aplipack station when the user has such a line.
    const QList<Registro> aplipack = m_console.todasLinhasAplipack();
    const bool todas =
        m_ciclo.linhaSelecionada.texto(QStringLiteral("descricao")) == QLatin1String("TODAS");
    if (todas && !aplipack.isEmpty())
        m_ciclo.linha.vEsteira = QStringLiteral("Aplipack");

    const QString advertenciaAbertura = tr("Não foi possível abrir a porta de comunicação \"");

    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack") ||
        m_ciclo.linha.vEsteira == QLatin1String("Torfresma"))
        // A new link starts with no message of an earlier one.
        m_console.troca().descartarMensagens();

    if (m_ciclo.linha.vEsteira == QLatin1String("Aplipack")) {
        const Registro& origem =
            todas && !aplipack.isEmpty() ? aplipack.first() : m_ciclo.linhaSelecionada;
        const QString host = origem.texto(QStringLiteral("host_automatizacao"));
        const quint16 porta = quint16(origem.inteiro(QStringLiteral("port_automatizacao")));
        auto* enlace = new EnlaceAplipack(host, porta, m_contexto);
        ssClientAutomatizacao = enlace;
        m_console.ligarClienteAutomatizacao(enlace);
        connect(enlace, &EnlaceAplipack::estadoMudou, this, [this] { mostrarEstadoEnlace(); });
        // A controller without an address can never be reached: said once.
        // One that is only absent is waited for: the link connects by itself
        // when it appears, and the status line says what the line waits for.
        if (host.trimmed().isEmpty() || porta == 0)
            m_console.advertencia(advertenciaAbertura + tr("endereço do controlador não parametrizado"));
        enlace->iniciar();
        return;
    }

    if (m_ciclo.linha.vEsteira == QLatin1String("Torfresma")) {
        const quint16 porta =
            quint16(m_ciclo.linhaSelecionada.inteiro(QStringLiteral("port_automatizacao")));
        auto* enlace = new EnlaceTorfresma(m_contexto);
        ssServerAutomatizacao = enlace;
        m_console.ligarServidorAutomatizacao(enlace);
        connect(enlace, &EnlaceTorfresma::estadoMudou, this, [this] { mostrarEstadoEnlace(); });
        enlace->definirPermitidos(EnlaceTorfresma::permitidosConfigurados());
        // The controller connects from the plant network; a station may
        // restrict the address the server listens on.
        const QHostAddress endereco(korva::ModuleSettings::instance()
                                        .value(QStringLiteral("automacao/endereco_escuta"),
                                               QStringLiteral("0.0.0.0"))
                                        .toString());
        if (!enlace->escutar(endereco, porta))
            m_console.advertencia(advertenciaAbertura + enlace->erroEscuta());
        return;
    }

    // Every other line reads its own barcode reader and weighs on its scale.
    VerificarPerifericosSerial();
}
