#pragma once
// Waits for the database once the line has met it unreachable: a thread of
// its own tries the server again with a growing pause (the reading thread
// goes on answering the equipment meanwhile), writes the station's journal to
// the production log as soon as the server answers, and tells the line when
// the server is back, naming the new server when a standby took over. A
// journal left by an earlier run is written the same way when the run starts.
#include "reading/diario_producao.h"
#include "reading/evento_banco.h"

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace korva::db {
class Connection;
}

class VigiaBanco {
public:
    // `aviso` receives every state change (on the thread that made it);
    // `monitor` the lines for the console's log.
    VigiaBanco(korva::db::Connection& conexao, DiarioProducao& diario,
               std::function<void(const EventoBanco&)> aviso,
               std::function<void(const QString&)> monitor);
    // Stops the wait and joins the thread.
    ~VigiaBanco();
    VigiaBanco(const VigiaBanco&) = delete;
    VigiaBanco& operator=(const VigiaBanco&) = delete;

    // The line met the database unreachable (`motivo`, the error): from now
    // until the server answers the line counts it as away, and the wait
    // starts. Tells "perdido" once per outage, on the caller's thread, so it
    // comes before whatever the caller tells next.
    void perdido(const QString& motivo);
    // Something of the line just worked on the database, or the journal has
    // rows: try (and write the journal) now instead of at the next pause.
    void tentarAgora();
    // True from perdido() until the server answered again.
    bool indisponivel() const { return m_indisponivel.load(); }
    // When the session moved to another server without the line meeting an
    // outage (it was reopened between boxes), tells "failover" now.
    void conferirServidor();
    // Ends the wait at once (a run that stops).
    void parar();
    // Ends the wait and its thread (the object stays: its state can still be
    // read). The destructor does it too.
    void encerrar();

    // The first pause and the longest one between two tries.
    static constexpr int kPausaInicialMs = 250;
    static constexpr int kPausaMaximaMs = 5000;

private:
    enum class Tentativa { Pronto, AindaFora, Parado };

    void executar();
    Tentativa tentar();
    // Writes the journal's entries; AindaFora when the server went away again.
    Tentativa gravarDiario();
    void gravarEntrada(const DiarioProducao::Entrada& entrada);
    // Sleeps up to `ms`; false when stopped.
    bool dormir(int ms);
    EventoBanco evento(EventoBanco::Tipo tipo) const;

    korva::db::Connection& m_conexao;
    DiarioProducao& m_diario;
    std::function<void(const EventoBanco&)> m_aviso;
    std::function<void(const QString&)> m_monitor;

    mutable std::mutex m_lock;
    std::condition_variable m_acordar;
    bool m_parar = false;
    bool m_pedido = false; // a try was asked for
    std::atomic<bool> m_indisponivel{false};
    QString m_servidorAntes; // the server of the last good session
    QElapsedTimer m_fora;    // since the outage was met
    std::thread m_thread;
};
