#pragma once
// The reading thread: runs the automated line box by box while the operator
// has pressed "Iniciar" on the console.
//
// Files by concern: thread_leitura.cpp (construction, stop, per-box reset),
// thread_leitura_execute.cpp (the box cycle and its checks),
// thread_leitura_registros.cpp (production-log rows), get_value.cpp (the
// controller exchange), get_value_serial.cpp (barcode and weighing of a
// serial line), verificar_perifericos.cpp (the devices of the line),
// perifericos_serial.cpp (reader and scale of a serial line),
// opc_thread_leitura.cpp (the OPC controller of an Asuan line),
// opc_enlace_asuan.cpp (its connection made and waited for, its outages),
// etapas_status.cpp (steps queued to the console), integracoes.cpp (the
// hand-over points to order resolution, records, labels and OPC),
// banco_leitura.cpp (a box that meets the database unreachable, the wait for
// the server and the station's journal).
#include "db/error.h"
#include "devices/parametrizacao_periferico.h"
#include "reading/ciclo_caixa.h"
#include "reading/desfecho_caixa.h"
#include "reading/enlaces_linha.h"
#include "reading/lote_separacao.h"
#include "reading/reetiquetagem_caixa.h"
#include "reading/registro_producao.h"
#include "reading/resolucao_ordem.h"
#include "reading/solicitacao_etiqueta.h"
#include "reading/troca_dispositivos.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class ConsoleLeitura;
class DiarioProducao;
class QSerialPort;
class EnlaceAplipack;
class EnlaceTorfresma;
class VigiaBanco;
struct EventoBanco;
class QTcpServer;
class QTcpSocket;
class VinculoOpc;
namespace korva::db {
class DatabaseError;
class Query;
}
namespace korva::devices {
class ClientSocket;
class PacketFramer;
class TBalanca;
class VigiaPortaSerial;
} // namespace korva::devices

// The construction was refused (nothing was started); the text says why.
class EConstrucaoRecusada : public korva::Error {
public:
    explicit EConstrucaoRecusada(const QString& motivo) : korva::Error(Kind::Refused, motivo) {}
};

class TThreadLeitura : public QThread {
    Q_OBJECT
    // The thread's steps so far: it advances at every step of the box cycle
    // and, while the thread waits (for a box, a label, the controller), at
    // every look at the stop request, a few times a second. A count that
    // stops moving means the thread is stuck in one step. Read from any
    // thread (the headless host's service watchdog, tests).
    Q_PROPERTY(quint64 passos READ passos)
    // Box cycles begun and ended so far: a cycle waits for one box (or the
    // equipment's failure to read one) and ends once the box is recorded,
    // labelled and answered; a stop or a database outage ends it too. The
    // thread waits for a box while more have begun than ended. `respondido`:
    // the bytes of the controller replies handed to the link so far. Read
    // from any thread (tests wait on them).
    Q_PROPERTY(quint64 ciclosIniciados READ ciclosIniciados)
    Q_PROPERTY(quint64 ciclosConcluidos READ ciclosConcluidos)
    Q_PROPERTY(quint64 respondido READ respondido)
public:
    // Runs on the user-interface thread.
    // Raises EConstrucaoRecusada when the line cannot run here.
    TThreadLeitura(ConsoleLeitura& console, QObject* parent = nullptr);
    // A thread still running is asked to end and waited for (esperarTermino)
    // before it goes: an owner never destroys it under itself.
    ~TThreadLeitura() override;

    // Status steps; they run on the user-interface thread (the thread queues them).
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();
    // [UI] Equipment of the line went away or came back: while the thread
    // waits for a box, the status line says what it waits for.
    void enlacePerdido(const QString& chave, const QString& textoEspera);
    void enlaceRecuperado(const QString& chave);

    // [UI] Releases the conveyor connection (the console's stop routine).
    void DesconectarThread();
    // [UI] Closes the controller socket of an Aplipack or Torfresma line.
    void FecharPortaAutomatizacao();
    // [UI] The status line follows the controller link: what it waits for
    // while it is down, the waiting text again once it is back.
    void mostrarEstadoEnlace();
    // [UI] What the controller link waits for while it is down; empty when
    // it is up (or the line has no such link).
    QString esperaEnlace() const;
    // [UI] Writes `valor` to the OPC items of kind `tipo` (98 the write item
    // DSR, 99 the identifier DTR); nothing on other lines. `tag` is not used.
    void EscreverItemOPC(const QString& tag, int tipo, const QString& valor);

    // Asks the thread to end and wakes any wait.
    void pedirTermino();
    // Waits until the thread has ended (at once when it never started). On
    // the application's thread the calls a label run of the thread queues
    // there (console steps, operator messages) are delivered meanwhile, and
    // only those, so the thread can reach its end.
    void esperarTermino();
    // The scheduled restart: the thread ends at its next box boundary (at
    // once while it waits for a box; a box in flight first ends, its label
    // and reply included). False, and nothing asked, while the OPC server is
    // away (the thread is reconnecting already).
    bool pedirReinicioEntreCaixas();
    // [UI] For a thread that was never started: closes and releases the
    // devices and statements its construction opened.
    void liberarSemExecutar();

    const QString& vEsteira() const { return m_ciclo.linha.vEsteira; }
    // Set by the console before the start.
    void definirUtilizaRendimento(const QVariant& valor) {
        m_ciclo.producao.utiliza_rendimento = valor;
    }
    void definirIdioma(double valor) { m_ciclo.producao.idioma = valor; }

    quint64 passos() const { return m_passos.load(std::memory_order_relaxed); }
    quint64 ciclosIniciados() const { return m_ciclosIniciados.load(); }
    quint64 ciclosConcluidos() const { return m_ciclosConcluidos.load(); }
    quint64 respondido() const { return m_respondido.load(); }

    // What the last box left (read by tests once the thread has ended).
    QString ultimoErro() const { return m_ciclo.linha.vERRO; }

    // One text received from the scale as a weight in kilograms (the
    // workstation's number format), or empty when no weighing is in progress
    // or the scale object failed. Sleeps the scale's TempoEspera first.
    QString LeituraGenerica(const QString& texto);

    static QString CompletarZerosEsquerda(const QString& texto, int tamanho);
    // The pieces check of a box: ERROR_0010 for an Asuan box without pieces
    // ("00" or none), empty otherwise (other suppliers may send 0 pieces).
    static QString erroPecas(const QString& esteira, const QString& pecas);

    friend void ZeraVariaveisThread(TThreadLeitura& Leitura);

protected:
    void run() override;

private:
    // thread_leitura_execute.cpp
    void cicloCaixa();
    void decodificarPadrao();
    // ERROR_0005 for a used pre-label; m_registroSemEtiqueta for one whose
    // box record waits for its label.
    void verificarCaixaUtilizada();
    void verificarPreEtiquetaELinha();
    void verificarPeso();
    void verificarPecas();
    void prepararDadosLinha();
    // A new box: weight, pieces, order, record and label.
    void registrarCaixa();
    // A box whose record exists and whose label never printed: its label.
    void reetiquetarCaixa();
    // The storage location of the thread's current order row (the order of
    // the previous box until order resolution has run for this one); none
    // when that row is empty.
    std::optional<double> almoxarifadoDaOrdem() const;
    // The box's own order row, for a box that found no previous one.
    void definirAlmoxarifadoDaOrdemDaCaixa();
    void caminhoErro();
    void concluirCaixa();
    void caminhoExcecao(const QString& mensagem);
    void blocoFinal();
    // The outcome of the box just ended goes with its text into m_memoria.
    void registrarDesfecho(DesfechoCaixa desfecho);

    // get_value.cpp
    QString GetValue();
    QString GetValueAplipack();
    QString GetValueTorfresma();
    // The controller's next message from the queue its link fills, which
    // becomes the box's text (m_textoCaixa, m_conexaoCaixa); nothing when the
    // thread is asked to end.
    std::optional<QString> aguardarMensagem();
    // True when `texto` repeats a text whose box got a final answer: the
    // controller gets that answer again (Torfresma) and nothing else is done.
    bool repeticaoRespondida(const QString& texto);
    bool reabrirLinhaProducao(double idLinha);

    // get_value_serial.cpp
    QString GetValueSerial();
    QString aguardarCodigoBarras();
    // The weight of the last reading within the line's weighing window, kg.
    QString pesarCaixa();
    void limparBuffersPortas();

    // verificar_perifericos.cpp
    void VerificarPerifericos();

    // opc_thread_leitura.cpp
    // The constructor's Asuan steps: library, tag names, connection, items.
    void PrepararAsuan();
    // True when connected (myconnectionhandle set); false: the server did not answer.
    bool ConectarServidorOPC(const QString& servidor);
    void AdicionarItemOPC(const QString& nome, int tipo);
    // A construction step of the OPC binding failed: `erro` goes to vERRO
    // and to one log row, the binding is released and the run will end at
    // its start (see opcNaoVinculado).
    void falhaVinculoOpc(const QString& erro);
    // True (on the reading thread) when the controller was not bound: the
    // run then ends at once instead of failing every box.
    bool opcNaoVinculado();
    void desconectarOpc();

    // opc_enlace_asuan.cpp
    // [reading thread] Connects and registers the items at the start of the
    // run, waiting for a server that does not answer; false when the run is
    // to end (stopped, or the items can never be registered).
    bool vincularOpc();
    // The server stopped answering (once per outage: its row and the status),
    // and answers again.
    void opcForaDoAr(const QString& erro);
    void opcRestabelecido();
    QString GetValueAsuan();

    // perifericos_serial.cpp
    void VerificarPerifericosSerial();
    void CriaListaBalanca();
    void SetarConfiguracaoLeitor();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoBalanca();
    QSerialPort* ObterBalanca(int indice) const;
    // Warns, releases what was created and refuses the construction.
    [[noreturn]] void recusarPerifericos(const QString& texto);
    // Closes and releases the serial devices on the user-interface thread
    // (queued when called from the reading thread).
    void liberarPerifericosSerial();
    void fecharPerifericosSerial();
    // Watches the reader's and the serial scale's ports: one that goes away
    // is reported once and opened again when it comes back, one absent at
    // the start is waited for.
    void vigiarPortasSerial();
    // The station's configuration routine of a port (used when it comes back
    // without having been opened before).
    using ConfigurarPortaSerial =
        std::function<bool(QSerialPort* porta, korva::devices::PacketFramer* framer)>;
    void vigiarPorta(QSerialPort* porta, korva::devices::PacketFramer* framer, const QString& chave,
                     const QString& nome, const QString& textoEspera,
                     ConfigurarPortaSerial configurar);

    // thread_leitura_registros.cpp
    // The console's error label with the thread's own station and printer.
    bool imprimirEtiquetaErro(int qtd, double idioma, const QString& numeroCaixa);
    void CriaQuerys();
    void LiberaQuerys();
    void gravarLinhaErro();
    void gravarLinhaExcecao();
    // The time from the box received to its reply (now), on the box's last log row.
    void gravarTempoCiclo();

    // integracoes.cpp
    void BuscaProduto(const QString& codigoProduto);
    // True when the box reached its record (see RegistroProducao).
    bool CriarRegistroProducao();
    void enviarRespostaTorfresma(const QString& texto);

    // Sleeps up to `ms`, ending at once on a stop request; false when stopped.
    bool pausar(int ms);
    // The stop request, as every wait of the thread looks at it: each look
    // is a step of a thread that is waiting, not stuck.
    bool pararPedido();
    // relato_caixa.cpp: the box's outcome in the log, one line.
    void relatarCaixa();
    // Closes and releases the controller sockets and the serial devices
    // (queued to the user-interface thread when called from elsewhere).
    void liberarDispositivos();

    // banco_leitura.cpp
    // The journal and the database wait of the run (constructor).
    void prepararDiario();
    // The box met the database unreachable: it is refused (ERROR_9991, its
    // row kept in the journal), the controller is told, the wait starts.
    void caixaSemBanco(const korva::db::DatabaseError& erro);
    // After a box: the server answered it while the line counted it as away,
    // or the session moved to another server meanwhile.
    void conferirBanco();
    // [UI] A change of the database's state, for the console.
    void avisarEstadoBanco(const EventoBanco& evento);
    // [UI] The waiting status text: the supplier's, or the database's while
    // it is away.
    QString textoAguardando() const;
    QString textoAguardandoFornecedor() const;
    void encerrarVigiaBanco();

    // etapas_status.cpp
    void enfileirar(std::function<void(TThreadLeitura&)> etapa);
    void Monitoragem(const QString& mensagem);
    void definirStatus(const QString& texto);

    ConsoleLeitura& m_console;
    QObject* m_contexto;
    std::atomic<quint64> m_passos{0};
    std::atomic<quint64> m_ciclosIniciados{0};
    std::atomic<quint64> m_ciclosConcluidos{0};
    std::atomic<quint64> m_respondido{0};

    // What the steps of a box share.
    CicloCaixa m_ciclo;
    // The station's journal of log rows the database could not take, and the
    // wait for the server once the line met it away.
    std::unique_ptr<DiarioProducao> m_diario;
    std::unique_ptr<VigiaBanco> m_vigiaBanco;
    // [UI] The last status text this thread showed.
    QString m_ultimoStatus;
    // The box record of the current box's pre-label whose label never
    // printed (0: none).
    double m_registroSemEtiqueta = 0;
    // The current box takes its storage location from its own order row.
    bool m_almoxarifadoDaOrdemDaCaixa = false;
    // Started when the current box came in; invalid between boxes.
    QElapsedTimer m_caixaRecebida;
    EstadoOPC opc;
    std::unique_ptr<VinculoOpc> m_vinculoOpc;
    // The construction's OPC failure (its error text), empty when bound.
    QString m_falhaVinculoOpc;
    // Set before the stop routine releases the OPC items: a read that fails
    // from then on is the stop, not the controller.
    std::atomic<bool> m_opcLiberado{false};
    // A read of the controller failed: DSR = 1 is written again once it answers.
    bool m_reafirmarProntoOpc = false;
    // The OPC server is not answering (an outage is told once).
    std::atomic<bool> m_opcForaDoAr{false};
    // The scheduled restart asked for: no new box is taken.
    std::atomic<bool> m_reinicioPedido{false};

    // The steps of a box.
    ResolucaoOrdem m_ordem{m_ciclo};
    LoteSeparacao m_lote{m_ciclo};
    SolicitacaoEtiqueta m_etiqueta{m_ciclo};
    RegistroProducao m_registro{m_ciclo, m_ordem, m_lote, m_etiqueta};
    ReetiquetagemCaixa m_reetiquetagem{m_ciclo, m_ordem, m_etiqueta};

    // Controller links: objects of the user-interface thread, only ever
    // touched there (the thread queues what it needs done with them).
    QPointer<EnlaceAplipack> ssClientAutomatizacao;
    QPointer<EnlaceTorfresma> ssServerAutomatizacao;
    // [UI] The status line showed what the link waits for.
    bool m_statusEnlaceMostrado = false;

    // The controller message of the current box (empty when none, or a
    // repeat already answered), the connection it came on, and the reply it
    // got. A failure word is an event of its own (m_textoEvento).
    QString m_textoCaixa;
    quint64 m_conexaoCaixa = 0;
    QString m_respostaCaixa;
    bool m_textoEvento = false;
    // The last text processed and its outcome kind (see desfecho_caixa.h).
    MemoriaTexto m_memoria;

    // Serial line devices, owned by the console (user-interface thread).
    QPointer<QSerialPort> ComPortLeitor;
    QPointer<korva::devices::PacketFramer> DataPacketLeitor;
    QPointer<QSerialPort> ComPortBalanca;
    QPointer<korva::devices::PacketFramer> DataPacketBalanca;
    QPointer<korva::devices::ClientSocket> ssClientBalanca;
    QList<QPointer<QObject>> FListaDeBalanca;
    QList<QPointer<korva::devices::VigiaPortaSerial>> m_vigiasPortas;
    // [UI] Equipment away, and whether the status shows the wait for a box.
    EnlacesLinha m_enlaces;
    bool m_emEspera = false;
    bool m_listaBalancaCriada = false;
    // Q_Balanca's first row: the scale used.
    int m_indiceBalanca = 0;
    QVariant m_itemBalanca;
    // Used by the reading thread only, once construction is over.
    std::unique_ptr<korva::devices::TBalanca> objBalanca;
    korva::devices::TParametrizacaoPeriferico parametroPeriferico;
};

// The per-box reset of a reading thread and of the console's last reader and
// scale texts.
void ZeraVariaveisThread(TThreadLeitura& Leitura);

// The running reading thread of the console, or nullptr.
extern TThreadLeitura* vThreadLeitura;
