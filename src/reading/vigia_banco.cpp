/*
 * One thread sleeps on a condition variable until it is asked for a try, then probes the server,
 * writes the journal and reports the outcome as events. perdido() and tentarAgora() raise
 * `m_pedido` and notify, so neither waits for the server; the retries and their growing pause
 * belong to executar(). The flags, the last server and the outage timer are shared under `m_lock`.
 * The callbacks are called with that lock released, so one of them may itself call parar() or
 * tentarAgora() without blocking on it.
 */
#include "reading/vigia_banco.h"

#include "db/connection.h"
#include "db/database_error.h"
#include "db/query.h"
#include "reading/consultas_leitura.h"

#include <algorithm>

VigiaBanco::VigiaBanco(korva::db::Connection& conexao, DiarioProducao& diario,
                       std::function<void(const EventoBanco&)> aviso,
                       std::function<void(const QString&)> monitor)
    : m_conexao(conexao), m_diario(diario), m_aviso(std::move(aviso)),
      m_monitor(std::move(monitor)), m_servidorAntes(conexao.serverAddress()) {
    // Started in the body, after the initializer list, because the thread uses the members at
    // once.
    m_thread = std::thread([this] { executar(); });
}

VigiaBanco::~VigiaBanco() { encerrar(); }

// Calling it again is harmless, since the second call finds no joinable thread. It must not run
// inside a callback made by the watch thread, because a thread cannot join itself.
void VigiaBanco::encerrar() {
    parar();
    if (m_thread.joinable())
        m_thread.join();
}

void VigiaBanco::parar() {
    std::lock_guard guarda(m_lock);
    m_parar = true;
    m_acordar.notify_all();
}

// Can be called for each failed statement: every call asks for a try, but only the one that flips
// `m_indisponivel` starts the timer and tells the event.
void VigiaBanco::perdido(const QString& motivo) {
    QString servidor;
    {
        std::lock_guard guarda(m_lock);
        m_pedido = true;
        m_acordar.notify_all();
        // The exchange tests and sets in one step. A repeated call leaves here, after the wake-up,
        // so the outage time keeps counting from the first failure.
        if (m_indisponivel.exchange(true))
            return;
        m_fora.start();
        servidor = m_servidorAntes;
    }
    EventoBanco e = evento(EventoBanco::Perdido);
    e.servidor = servidor;
    e.motivo = motivo;
    m_aviso(e);
}

void VigiaBanco::tentarAgora() {
    std::lock_guard guarda(m_lock);
    m_pedido = true;
    m_acordar.notify_all();
}

// During an outage this does nothing, because executar() compares the servers itself when the
// connection returns.
void VigiaBanco::conferirServidor() {
    if (m_indisponivel.load())
        return;
    const QString agora = m_conexao.serverAddress();
    QString antes;
    {
        std::lock_guard guarda(m_lock);
        // The outage flag is read again under the lock, since perdido() may have come while the
        // address was being fetched. An empty address says nothing about a change.
        if (agora.isEmpty() || agora == m_servidorAntes || m_indisponivel.load())
            return;
        antes = m_servidorAntes;
        m_servidorAntes = agora;
    }
    // The first session the line sees is no change of server.
    if (antes.isEmpty())
        return;
    EventoBanco e = evento(EventoBanco::Trocado);
    e.servidor = agora;
    e.anterior = antes;
    m_aviso(e);
}

EventoBanco VigiaBanco::evento(EventoBanco::Tipo tipo) const {
    EventoBanco e;
    e.tipo = tipo;
    e.quando = QDateTime::currentDateTime();
    // Counted when the event is made, so DiarioGravado, built after retirar(), carries what is
    // still pending.
    e.pendentes = m_diario.quantidade();
    return e;
}

// A request ends the pause early and is used up here, so it leads to one try and not to a second
// one later.
bool VigiaBanco::dormir(int ms) {
    std::unique_lock guarda(m_lock);
    m_acordar.wait_for(guarda, std::chrono::milliseconds(ms), [this] { return m_parar || m_pedido; });
    m_pedido = false;
    return !m_parar;
}

void VigiaBanco::executar() {
    for (;;) {
        {
            // The flag remembers a request made while the thread was busy, so a notification with
            // nobody waiting is not lost. A stop wins over a pending request.
            std::unique_lock guarda(m_lock);
            m_acordar.wait(guarda, [this] { return m_parar || m_pedido; });
            if (m_parar)
                return;
            m_pedido = false;
        }
        // Each round starts again from the short pause: 250, 500, 1000, 2000, 4000, then 5000 ms,
        // where the doubling to 8000 is cut.
        int pausa = kPausaInicialMs;
        bool esperando = false;
        for (;;) {
            const Tentativa t = tentar();
            if (t == Tentativa::Parado)
                return;
            if (t == Tentativa::Pronto)
                break;
            // A first failed try means the line waits: said once per outage.
            if (!esperando && m_indisponivel.load()) {
                esperando = true;
                EventoBanco e = evento(EventoBanco::Aguardando);
                e.proximaMs = pausa;
                m_aviso(e);
            }
            if (!dormir(pausa))
                return;
            pausa = std::min(pausa * 2, kPausaMaximaMs);
        }
        // A try asked for only to write the journal ends here: with no outage there is no return
        // to announce.
        if (!m_indisponivel.load())
            continue;
        const QString agora = m_conexao.serverAddress();
        QString antes;
        qint64 foraMs = 0;
        {
            // Server, elapsed time and flag change together under the lock, so a perdido()
            // arriving now belongs either to this outage or to a new one with its own timer.
            std::lock_guard guarda(m_lock);
            antes = m_servidorAntes;
            m_servidorAntes = agora;
            foraMs = m_fora.elapsed();
            m_indisponivel = false;
        }
        if (!antes.isEmpty() && agora != antes) {
            EventoBanco e = evento(EventoBanco::Trocado);
            e.servidor = agora;
            e.anterior = antes;
            m_aviso(e);
        }
        EventoBanco e = evento(EventoBanco::Restabelecido);
        e.servidor = agora;
        e.foraMs = foraMs;
        m_aviso(e);
    }
}

VigiaBanco::Tentativa VigiaBanco::tentar() {
    {
        std::lock_guard guarda(m_lock);
        if (m_parar)
            return Tentativa::Parado;
    }
    try {
        // A session that is gone is opened again by the statement itself,
        // set up as the module's own (role, language settings, company).
        korva::db::Query q(m_conexao);
        q.addSql(QStringLiteral("select 1"));
        q.open();
    } catch (const korva::db::DatabaseError& e) {
        // Any database error counts as still away, but only one that is not a lost connection goes
        // to the log; otherwise every pause of an outage would add a line.
        if (!e.connectionLost())
            m_monitor(QStringLiteral("Banco de dados respondeu com erro: ") + e.message());
        return Tentativa::AindaFora;
    }
    return gravarDiario();
}

VigiaBanco::Tentativa VigiaBanco::gravarDiario() {
    QList<DiarioProducao::Entrada> entradas;
    try {
        entradas = m_diario.pendentes();
    } catch (const std::exception& e) {
        m_monitor(QString::fromUtf8(e.what()));
        // The server did answer, so a journal that cannot be read does not keep the line marked as
        // away.
        return Tentativa::Pronto;
    }
    QSet<QString> escritas;
    QList<QPair<DiarioProducao::Entrada, QString>> recusadas;
    Tentativa resultado = Tentativa::Pronto;
    // The stop flag is checked before each entry, so a long journal does not delay the end of a
    // run by more than one write.
    for (const DiarioProducao::Entrada& entrada : entradas) {
        {
            std::lock_guard guarda(m_lock);
            if (m_parar) {
                resultado = Tentativa::Parado;
                break;
            }
        }
        try {
            gravarEntrada(entrada);
            escritas.insert(entrada.chave);
        } catch (const korva::db::DatabaseError& e) {
            if (e.connectionLost()) {
                resultado = Tentativa::AindaFora;
                break;
            }
            // A refusal concerns this entry alone: it is set aside with its message and the loop
            // goes on, so one bad row does not hold back those behind it.
            recusadas << qMakePair(entrada, e.message());
            m_monitor(QStringLiteral("Registro do diário local recusado pelo banco de dados: ") +
                      e.message());
        }
    }
    try {
        // Reached after a stop or a lost connection as well, so that entries already written are
        // taken out even when the loop ended halfway.
        m_diario.retirar(escritas, recusadas);
    } catch (const std::exception& e) {
        // Left in the journal: written again later, which leaves one row.
        m_monitor(QString::fromUtf8(e.what()));
    }
    if (!escritas.isEmpty()) {
        EventoBanco e = evento(EventoBanco::DiarioGravado);
        e.gravados = int(escritas.size());
        m_aviso(e);
    }
    return resultado;
}

void VigiaBanco::gravarEntrada(const DiarioProducao::Entrada& entrada) {
    const LogProducao::Linha& l = entrada.linha;
    korva::db::Query q(m_conexao);
    for (const QString& linha : ConsultasLeitura::gravarLinhaDiario())
        q.addSql(linha);
    q.setText(QStringLiteral("id_diario"), entrada.chave);
    q.setInteger(QStringLiteral("id_tentado"), qlonglong(l.id));
    q.setValue(QStringLiteral("id_linha_producao"), l.idLinhaProducao);
    q.setValue(QStringLiteral("id_pre_etiqueta"), l.idPreEtiqueta);
    q.setValue(QStringLiteral("id_lote_entrada"), l.idLoteEntrada);
    // Zero or less means there is no such lot, and goes to the statement as null.
    if (entrada.loteEmDuvida > 0)
        q.setFloat(QStringLiteral("lote_em_duvida"), entrada.loteEmDuvida);
    else
        q.setNull(QStringLiteral("lote_em_duvida"));
    if (l.idTabelaPcp.isValid() && !l.idTabelaPcp.isNull())
        q.setText(QStringLiteral("id_tabela_pcp"), l.idTabelaPcp.toString());
    else
        q.setNull(QStringLiteral("id_tabela_pcp"));
    if (l.dataProducao.isValid() && !l.dataProducao.isNull())
        q.setDateTime(QStringLiteral("data_producao"), l.dataProducao.toDateTime());
    else
        q.setNull(QStringLiteral("data_producao"));
    // The row keeps the time it was due, on the server's clock.
    const qint64 idade = std::max<qint64>(0, entrada.criada.msecsTo(QDateTime::currentDateTimeUtc()));
    // An age is sent instead of a time: both ends come from the station's clock, so its offset
    // from the server cancels out. An entry made 12500 ms ago gives 12.5; a clock set back since
    // then gives 0, not a negative age.
    q.setFloat(QStringLiteral("idade_s"), double(idade) / 1000.0);
    q.setText(QStringLiteral("string_plc"), l.stringPlc);
    q.setText(QStringLiteral("mensagem_erro"), l.mensagemErro);
    q.execSql();
}
