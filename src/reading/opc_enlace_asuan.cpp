// The link to an Asuan line's OPC server as the reading thread keeps it: the
// connection and the items made when the run starts, a server that does not
// answer waited for (the line runs and says so), and an outage while the line
// runs told once: one error row and the status, no error label (there is no
// box to put it on), until the server answers again.
#include "devices/avisos.h"
#include "reading/console_leitura.h"
#include "reading/log.h"
#include "reading/log_producao.h"
#include "reading/mensagens_erro.h"
#include "reading/opc_vinculo.h"
#include "reading/thread_leitura.h"

#include <algorithm>

namespace {
// Between two attempts to reach a server that did not answer: 1 s, doubling
// up to 10 s.
constexpr int kPrimeiraPausaMs = 1000;
constexpr int kPausaMaximaMs = 10000;
} // namespace

bool TThreadLeitura::vincularOpc() {
    if (m_ciclo.linha.vEsteira != QLatin1String("Asuan") || !m_vinculoOpc)
        return true;
    const auto parar = [this] { return pararPedido() || m_opcLiberado.load(); };
    int pausa = kPrimeiraPausaMs;
    while (!ConectarServidorOPC(opc.TagServer)) {
        if (!m_falhaVinculoOpc.isEmpty())
            return false;
        if (!m_opcForaDoAr.load()) {
            // Told once: the station's warning and one row; then the line
            // waits, trying again with a growing pause.
            korva::devices::mostrarAdvertencia(MensagensErro::ERROR_9995);
            opcForaDoAr(MensagensErro::ERROR_9995);
        }
        if (parar() || !pausar(pausa))
            return false;
        pausa = std::min(pausa * 2, kPausaMaximaMs);
    }
    // A server that answers but lacks the station's items will never work:
    // that ends the run (falhaVinculoOpc).
    AdicionarItemOPC(opc.TagWrite, VinculoOpc::kTipoEscrita);
    if (m_falhaVinculoOpc.isEmpty())
        AdicionarItemOPC(opc.TagIdent, VinculoOpc::kTipoIdentificador);
    for (int i = 0; i <= opc.QtdeTagLeitura && m_falhaVinculoOpc.isEmpty(); ++i)
        AdicionarItemOPC(opc.TagRead + QStringLiteral("[%1]").arg(i), i);
    if (!m_falhaVinculoOpc.isEmpty())
        return false;
    if (parar()) {
        // Stopped while connecting: nothing stays on the server.
        m_vinculoOpc->desconectar();
        return false;
    }
    opcRestabelecido();
    return true;
}

void TThreadLeitura::opcForaDoAr(const QString& erro) {
    if (m_opcForaDoAr.exchange(true))
        return;
    qCWarning(logReading, "OPC server %s not answering: %s", qUtf8Printable(opc.TagServer),
              qUtf8Printable(erro));
    Monitoragem(QStringLiteral("Servidor OPC sem resposta: ") + opc.TagServer);
    LogProducao::Linha l;
    l.id = LogProducao::proximoId(m_ciclo);
    l.idLinhaProducao = m_ciclo.linha.vLinhaProducao > 0
                            ? double(m_ciclo.linha.vLinhaProducao)
                            : m_ciclo.linhaSelecionada.real(QStringLiteral("id_linha_producao"));
    l.mensagemErro = erro;
    LogProducao::gravar(m_ciclo, l);
    const QString espera =
        tr("Servidor OPC indisponível (%1) - aguardando...").arg(opc.TagServer);
    enfileirar([espera](TThreadLeitura& t) {
        t.m_emEspera = true;
        t.enlacePerdido(QStringLiteral("opc"), espera);
        t.ExecutaBotaoAtualizar();
    });
}

void TThreadLeitura::opcRestabelecido() {
    if (!m_opcForaDoAr.exchange(false))
        return;
    qCInfo(logReading, "OPC server %s answering again", qUtf8Printable(opc.TagServer));
    Monitoragem(QStringLiteral("Servidor OPC respondendo: ") + opc.TagServer);
    enfileirar([](TThreadLeitura& t) { t.enlaceRecuperado(QStringLiteral("opc")); });
}
