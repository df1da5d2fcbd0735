/*
 * Switches on the server's lock logging for a phase, remembers where its log stood, and later
 * reads back just that stretch and counts what it says. Everything goes through SQL, so the server
 * opens the log file and this process does not. The calls go in the order ligar, marcar, medir,
 * desligar: ligar takes the log position and deadlock count that medir starts from, and saves the
 * values that desligar writes back.
 */
#include "esperas_servidor.h"

#include "banco_bench.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

// ligar saves and sets each pair and desligar walks the saved names, so a row added here is also
// put back.
const char* const kAjustes[][2] = {{"log_lock_waits", "on"}, {"deadlock_timeout", "1ms"}};

QString literal(const QString& texto) {
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

EsperasServidor::EsperasServidor(const bench::BancoBench& banco, QString log)
    : m_banco(banco), m_log(std::move(log)) {
    // pg_current_logfile() is NULL when the log collector is off; the CASE then gives NULL and
    // coalesce takes the path beside the data folder. A relative name counts from the data
    // directory.
    if (m_log.isEmpty())
        m_log = m_banco.valor(QStringLiteral(
            "SELECT coalesce(CASE WHEN pg_current_logfile() LIKE '/%' THEN pg_current_logfile()"
            " ELSE current_setting('data_directory') || '/' || pg_current_logfile() END,"
            " current_setting('data_directory') || '/../log/postgres.log')"));
    // With true as second argument a missing file gives NULL instead of an SQL error, which shows
    // here as an empty value.
    if (m_banco.valor(QStringLiteral("SELECT (pg_stat_file(%1, true)).size").arg(literal(m_log)))
            .isEmpty())
        bench::falhar(
            QStringLiteral("cannot read the server's log %1: give its path with --server-log")
                .arg(m_log));
}

qlonglong EsperasServidor::tamanhoLog() const {
    return m_banco.valor(QStringLiteral("SELECT (pg_stat_file(%1)).size").arg(literal(m_log)))
        .toLongLong();
}

qlonglong EsperasServidor::deadlocks() const {
    return m_banco
        .valor(QStringLiteral(
            "SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()"))
        .toLongLong();
}

void EsperasServidor::ligar() {
    // Only a value applied from postgresql.auto.conf is saved, since that is the file ALTER SYSTEM
    // rewrites. A setting that comes from elsewhere is saved as empty.
    for (const auto& a : kAjustes) {
        const QString nome = QString::fromLatin1(a[0]);
        m_anteriores[nome] = m_banco.valor(
            QStringLiteral("SELECT setting FROM pg_file_settings WHERE name = %1 AND applied"
                           " AND sourcefile LIKE '%postgresql.auto.conf'")
                .arg(literal(nome)));
    }
    // Set before the first ALTER SYSTEM, so that desligar still undoes the change if a later
    // statement fails.
    m_ligado = true;
    for (const auto& a : kAjustes)
        m_banco.executar(QStringLiteral("ALTER SYSTEM SET %1 = %2")
                             .arg(QString::fromLatin1(a[0]), literal(QString::fromLatin1(a[1]))));
    m_banco.executar(QStringLiteral("SELECT pg_reload_conf()"));
    m_inicioLog = tamanhoLog();
    m_marca = -1;
    m_deadlocks0 = deadlocks();
}

void EsperasServidor::desligar() {
    if (!m_ligado)
        return;
    // Cleared first, so a second call returns at once even if one of these statements fails.
    m_ligado = false;
    for (auto it = m_anteriores.cbegin(); it != m_anteriores.cend(); ++it)
        m_banco.executar(
            it.value().isEmpty()
                ? QStringLiteral("ALTER SYSTEM RESET %1").arg(it.key())
                : QStringLiteral("ALTER SYSTEM SET %1 = %2").arg(it.key(), literal(it.value())));
    m_banco.executar(QStringLiteral("SELECT pg_reload_conf()"));
}

void EsperasServidor::marcar() {
    m_marca = tamanhoLog();
}

std::pair<EsperasServidor::Resultado, EsperasServidor::Resultado> EsperasServidor::medir() const {
    const qlonglong fim = tamanhoLog();
    // Without a mark the whole phase goes to the first part and the second is empty.
    const qlonglong marca = m_marca < 0 ? fim : m_marca;
    // pg_read_file takes an offset and a length in bytes: from 5000 to 5600 it reads 600.
    const auto trecho = [this](qlonglong de, qlonglong ate) {
        return ate > de ? m_banco.valor(QStringLiteral("SELECT pg_read_file(%1, %2, %3)")
                                            .arg(literal(m_log))
                                            .arg(de)
                                            .arg(ate - de))
                        : QString();
    };
    std::pair<Resultado, Resultado> r{ler(trecho(m_inicioLog, marca)), ler(trecho(marca, fim))};
    r.first.deadlocks = deadlocks() - m_deadlocks0;
    return r;
}

EsperasServidor::Resultado EsperasServidor::ler(const QString& texto) {
    Resultado r;
    // "process 123 acquired ShareLock on transaction 456 after 12.345 ms"
    static const QRegularExpression adquiriu(
        QStringLiteral(R"(process \d+ acquired (\S+) on ([a-z ]+).* after ([\d.]+) ms)"));
    static const QRegularExpression esperando(QStringLiteral(R"(process \d+ still waiting for )"));
    static const QRegularExpression relacao(
        QStringLiteral(R"re(CONTEXT: .* relation "([^"]+)")re"));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas[i];
        const QRegularExpressionMatch m = adquiriu.match(linha);
        if (m.hasMatch()) {
            r.esperasMs << m.captured(3).toDouble();
            // A row lock names its table on the next line.
            const QRegularExpressionMatch t = relacao.match(linhas.value(i + 1));
            // The lock's target stops at the first digit, so "transaction 456" gives "ShareLock on
            // transaction", plus the table when the next line names one.
            QString tipo = m.captured(1) + QStringLiteral(" on ") + m.captured(2).trimmed();
            if (t.hasMatch())
                tipo += QStringLiteral(" (") + t.captured(1) + QLatin1Char(')');
            ++r.porTipo[tipo];
            r.maisLonga[tipo] = std::max(r.maisLonga.value(tipo), m.captured(3).toDouble());
        } else if (esperando.match(linha).hasMatch()) {
            ++r.aindaEsperando;
        } else if (linha.contains(QLatin1String("deadlock detected"))) {
            ++r.deadlocksLog;
        }
    }
    return r;
}
