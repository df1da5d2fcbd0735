// The OPC controller of an Asuan line as the reading thread uses it: the
// constructor's steps (library, the station's tag names), the connection and
// items (made by the thread itself, opc_enlace_asuan.cpp), the handshake's
// reads and writes, and the release of the connection.
#include "db/query.h"
#include "devices/avisos.h"
#include "reading/console_leitura.h"
#include "reading/consultas_leitura.h"
#include "reading/log.h"
#include "reading/log_producao.h"
#include "reading/mensagens_erro.h"
#include "reading/opc_biblioteca.h"
#include "reading/opc_leitura_asuan.h"
#include "reading/opc_vinculo.h"
#include "reading/regras_thread.h"
#include "reading/thread_leitura.h"

#include <stdexcept>

namespace {
// How long the cycle sleeps between looks once the stop has released the
// items; the stop wakes it at once.
constexpr int kEsperaAposLiberarOpcMs = 1000;
} // namespace

void TThreadLeitura::PrepararAsuan() {
    opc.QtdeTagLeitura = 31;
    const BibliotecaOpc* biblioteca = nullptr;
    try {
        biblioteca = &carregarBibliotecaOpc();
        korva::db::Query q;
        for (const QString& l : ConsultasLeitura::Q_ParametrosPLC())
            q.sql().add(l);
        q.setFloat(QStringLiteral("codigo_empresa"),
                   m_ciclo.linhaSelecionada.real(QStringLiteral("codigo_empresa")));
        q.setText(QStringLiteral("estacao"), m_ciclo.estacao);
        q.open();
        if (q.eof())
            throw std::runtime_error("estação sem parâmetros de PLC: " +
                                     m_ciclo.estacao.toStdString());
        opc.TagServer = q.field(QStringLiteral("PLC_TAG_SERVER")).asString();
        opc.TagIdent = q.field(QStringLiteral("PLC_TAG_IDENTIFICADOR")).asString();
        opc.TagRead = q.field(QStringLiteral("PLC_TAG_READ_ITEM1")).asString();
        opc.TagWrite = q.field(QStringLiteral("PLC_TAG_WRITE_ITEM1")).asString();
    } catch (const ECargaBibliotecaOpc& e) {
        // The library itself is the cause, not the station's tag names.
        Monitoragem(e.message());
        falhaVinculoOpc(MensagensErro::erro9994Biblioteca(e.message()));
        return;
    } catch (const std::exception& e) {
        Monitoragem(QString::fromUtf8(e.what()));
        falhaVinculoOpc(MensagensErro::ERROR_9994);
        return;
    }
    m_vinculoOpc = std::make_unique<VinculoOpc>(m_ciclo.linha.vEsteira, biblioteca);
    m_vinculoOpc->definirAssinatura(assinaturaDtrLigada());
    // The connection and the items are made by the thread (vincularOpc): a
    // server that does not answer is waited for without holding the window.
}

bool TThreadLeitura::ConectarServidorOPC(const QString& servidor) {
    if (m_vinculoOpc->conectar(servidor)) {
        opc.myconnectionhandle = m_vinculoOpc->myconnectionhandle();
        return true;
    }
    opc.myconnectionhandle = -1;
    Monitoragem(QStringLiteral("Servidor OPC não conectado: ") + servidor);
    // A refusal the operator can act on (certificate, login, security) is
    // named, and ends the run: trying again would be refused again. A server
    // that does not answer is waited for (vincularOpc).
    const QString motivo = m_vinculoOpc->motivoFalha();
    if (!motivo.isEmpty()) {
        const QString erro = MensagensErro::ERROR_9995 + QStringLiteral(": ") + motivo;
        korva::devices::mostrarAdvertencia(erro);
        falhaVinculoOpc(erro);
    }
    return false;
}

void TThreadLeitura::AdicionarItemOPC(const QString& nome, int tipo) {
    if (m_vinculoOpc->adicionarItem(nome, tipo)) {
        opc.mynumselecteditems = m_vinculoOpc->mynumselecteditems();
        return;
    }
    Monitoragem(QStringLiteral("Item OPC não registrado: ") + nome);
    // A data item fails as the read structure, DSR and DTR as the identifier.
    falhaVinculoOpc(tipo <= opc.QtdeTagLeitura ? MensagensErro::ERROR_9993
                                               : MensagensErro::ERROR_9996);
}

void TThreadLeitura::falhaVinculoOpc(const QString& erro) {
    qCWarning(logReading, "the line's OPC controller is not bound: %s", qUtf8Printable(erro));
    m_ciclo.linha.vERRO = erro;
    m_falhaVinculoOpc = erro;
    m_console.definirErroThread(true);
    m_console.definirReiniciaThread(false);
    Monitoragem(erro);
    // Nothing of a half-made binding stays on the server.
    if (m_vinculoOpc)
        m_vinculoOpc->desconectar();
    opc.myconnectionhandle = -1;
    opc.mynumselecteditems = 0;

    LogProducao::Linha l;
    l.id = LogProducao::proximoId(m_ciclo);
    l.idLinhaProducao = m_ciclo.linhaSelecionada.real(QStringLiteral("id_linha_producao"));
    l.mensagemErro = erro;
    LogProducao::gravar(m_ciclo, l);
}

bool TThreadLeitura::opcNaoVinculado() {
    if (m_ciclo.linha.vEsteira != QLatin1String("Asuan") || m_falhaVinculoOpc.isEmpty())
        return false;
    // Every box would fail the same way: the run ends, the console shows it
    // stopped and the grid shows the row the construction wrote.
    Monitoragem(QStringLiteral("Controlador OPC não vinculado, processo encerrado: ") +
                m_falhaVinculoOpc);
    m_console.definirErroThread(true);
    m_console.definirReiniciaThread(false);
    enfileirar([](TThreadLeitura& t) { t.ExecutaBotaoAtualizar(); });
    return true;
}

void TThreadLeitura::EscreverItemOPC(const QString& /*tag*/, int tipo, const QString& valor) {
    KORVA_METODO_UI(m_contexto);
    // Not while the server is away: the write would only try to connect on
    // the window's thread; "ready" is written again once it answers.
    if (m_vinculoOpc && !m_opcForaDoAr.load())
        m_vinculoOpc->escreverItem(tipo, valor);
}

void TThreadLeitura::desconectarOpc() {
    m_opcLiberado = true;
    if (m_vinculoOpc)
        m_vinculoOpc->desconectar();
    opc.mynumselecteditems = 0;
    opc.myconnectionhandle = -1;
}

QString TThreadLeitura::GetValueAsuan() {
    if (!m_vinculoOpc)
        return QString();
    const auto parar = [this] { return pararPedido() || m_opcLiberado.load(); };
    // The stop releases the items first and ends the thread after: until
    // then there is nothing to read, and the cycle must not spin on it.
    if (m_opcLiberado) {
        pausar(kEsperaAposLiberarOpcMs);
        return QString();
    }
    if (m_reafirmarProntoOpc && m_vinculoOpc->lerItem(VinculoOpc::kTipoIdentificador)) {
        // The controller answers again after a failed read: the ready signal
        // written while it was away may be lost, and it would never offer
        // the next box.
        opcRestabelecido();
        m_vinculoOpc->escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("1"));
        Monitoragem(QStringLiteral("DSR: ") + opc.TagWrite + QStringLiteral(" = 1"));
        m_reafirmarProntoOpc = false;
    }
    const auto monitor = [this](const QString& l) { Monitoragem(l); };
    // The scheduled restart ends the wait for DTR, never a box whose DTR
    // was seen: that one is read, recorded and labelled first.
    const auto pararEspera = [&] { return parar() || m_reinicioPedido.load(); };
    bool dtrUm = false;
    LeituraAsuan r;
    r.erro = aguardarDtrAsuan(*m_vinculoOpc, monitor, pararEspera, intervaloLeituraDtrMs(), &dtrUm);
    r.falhaEnlace = !r.erro.isEmpty();
    if (r.erro.isEmpty() && dtrUm && !parar())
        r = lerPadraoAsuan(*m_vinculoOpc, m_ciclo.caixa.FStringAnterior, monitor, parar,
                           intervaloLeituraDtrMs());
    // A read cut short by the stop (the items already released) is no box
    // and no controller failure.
    if (parar() || (r.erro.isEmpty() && !dtrUm))
        return QString();
    if (r.falhaEnlace) {
        // The server did not answer: no box to refuse, the link is down.
        m_reafirmarProntoOpc = true;
        opcForaDoAr(r.erro);
        return QString();
    }
    m_ciclo.linha.vERRO = r.erro;
    if (!r.erro.isEmpty())
        m_reafirmarProntoOpc = true;
    return r.padrao;
}
