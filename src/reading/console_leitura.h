#pragma once
// What the reading thread needs from the production console. The console
// implements it; the reading library never sees the console's own classes.
//
// Thread rules:
//  - [UI] only on the user-interface thread: the thread's constructor and the
//    status steps it queues there;
//  - [any] from any thread (the reading thread included).
// Implementations check both in debug builds (reading/regras_thread.h).
#include "reading/registro.h"

#include <QList>
#include <QString>
#include <functional>

class EnlaceAplipack;
class EnlaceTorfresma;
struct EventoBanco;
class QObject;
class QTcpServer;
class QTcpSocket;
class TrocaDispositivos;
namespace korva::devices {
class PacketFramer;
}

class ConsoleLeitura {
public:
    virtual ~ConsoleLeitura() = default;

    // [UI] Copies of the console's current rows: the selected line
    // (Q_Empresa), the company's production parameters (Q_Parametros), the
    // line's current process (Q_Processo) and the Aplipack lines the "TODAS"
    // entry stands for (Q_ValidaTodasLinhasAplipack). The console does not
    // change them while the automation runs.
    virtual Registro linhaSelecionada() const = 0;
    virtual Registro parametros() const = 0;
    virtual Registro processoAtual() const = 0;
    virtual QList<Registro> todasLinhasAplipack() const = 0;
    // [UI] The station's scale and printer parameters (Q_ParametrosProducao).
    virtual Registro parametrosProducao() const = 0;
    // [UI] The station name shown in the console.
    virtual QString estacao() const = 0;

    // [UI] Owner of the device components a thread creates, and the object
    // through which queued steps reach the user-interface thread. It outlives
    // every reading thread of the console.
    virtual QObject* contexto() = 0;
    // [UI] Hooks the console's event handlers to a controller link the
    // thread created: each message the link framed goes into the hand-over's
    // message queue (TrocaDispositivos::entregarMensagem), each line of its
    // log to the monitor.
    virtual void ligarClienteAutomatizacao(EnlaceAplipack* enlace) = 0;
    virtual void ligarServidorAutomatizacao(EnlaceTorfresma* enlace) = 0;
    // [UI] Hooks the console's packet handlers to the framers of the barcode
    // reader and the serial scale, and its read handler to a network scale's
    // socket (each handler fills its hand-over field).
    virtual void ligarLeitorSerial(korva::devices::PacketFramer* framer) = 0;
    virtual void ligarBalancaSerial(korva::devices::PacketFramer* framer) = 0;
    virtual void ligarClienteBalanca(QTcpSocket* socket) = 0;
    // [UI] The ".:: Advertência ::." warning box.
    virtual void advertencia(const QString& texto) = 0;
    // [any] The ".:: Advertência ::." warning of equipment that went away,
    // shown without the caller waiting for the operator (the line goes on).
    virtual void advertenciaSemEsperar(const QString& texto) = 0;
    // [any] An error the operator must read (the weighing routine's failure);
    // shown without the caller waiting for the operator.
    virtual void erroOperador(const QString& texto) = 0;
    // [UI] The status line's text (the thread's status steps).
    virtual void mostrarStatus(const QString& texto) = 0;
    // [UI] Clears the monitor memo.
    virtual void limparMonitor() = 0;

    // [UI] The monitor log (the thread queues its lines here, in order).
    virtual void Monitoragem(const QString& mensagem) = 0;
    // [UI] The refresh button's handler.
    virtual void btnatualizarClick() = 0;
    // [UI] The database's state changed as the line met it (lost, waited
    // for, back, on another server).
    virtual void estadoBanco(const EventoBanco& evento) { (void)evento; }

    // [any] The device hand-over fields, behind the console's one lock.
    virtual TrocaDispositivos& troca() = 0;
    // [any] The console's vErroThread / vReiniciaThread, and the state of its
    // "Reiniciar Processo Automaticamente" check box.
    virtual void definirErroThread(bool erro) = 0;
    virtual void definirReiniciaThread(bool reinicia) = 0;
    virtual bool reiniciaThreadMarcado() const = 0;

    // [any] The error label of a failed box (runs on the reading thread and
    // waits for the label to be printed); true when it was printed.
    // `idLayoutErro`: the error-label layout of the box's line; `estacao` and
    // `portaImpressora`: the thread's copies of the station and its printer;
    // the wait ends when `parar` answers true.
    virtual bool ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa,
                               double idLayoutErro, const QString& estacao,
                               const QString& portaImpressora,
                               const std::function<bool()>& parar) = 0;
};
