#pragma once
// Lock waits and deadlocks on the server during a phase of the benchmark.
// For the phase the server logs every lock wait longer than 1 ms
// (log_lock_waits, deadlock_timeout of 1 ms, through ALTER SYSTEM and a
// reload); the waits are read back from the server's log, and the settings
// are put back as they were when the phase ends or the benchmark fails.
#include <QList>
#include <QMap>
#include <QString>
#include <utility>

namespace bench {
class BancoBench;
}

class EsperasServidor {
public:
    struct Resultado {
        QList<double> esperasMs;         // waits that ended, each over 1 ms
        int aindaEsperando = 0;          // "still waiting" reports (one per wait over 1 ms)
        QMap<QString, int> porTipo;      // "ShareLock on transaction (table)": count
        QMap<QString, double> maisLonga; // of each kind, ms
        int deadlocksLog = 0;
        qlonglong deadlocks = 0; // pg_stat_database of the benchmark's database
    };

    // `log`: the server's log file; empty for the file the server writes
    // now, or the private cluster's log beside its data folder.
    EsperasServidor(const bench::BancoBench& banco, QString log);
    void ligar();
    // Splits the phase: what the log holds from here on is the second part.
    void marcar();
    // The waits of the first part (up to the mark) and of the second; the
    // deadlocks, counted for the whole phase, are in the first.
    std::pair<Resultado, Resultado> medir() const;
    // Safe to call more than once, and from the exit handler.
    void desligar();

private:
    qlonglong tamanhoLog() const;
    qlonglong deadlocks() const;

    const bench::BancoBench& m_banco;
    QString m_log;
    static Resultado ler(const QString& texto);

    qlonglong m_inicioLog = 0;
    qlonglong m_marca = -1;
    qlonglong m_deadlocks0 = 0;
    bool m_ligado = false;
    QMap<QString, QString> m_anteriores; // setting: value in postgresql.auto.conf before ("" none)
};
