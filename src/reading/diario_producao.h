#pragma once
// The station's journal of production-log rows the database could not take
// (the server was away when a box's error row, a failed label's row or the
// row of an exception was due). Each entry is appended and flushed to disk
// before the line moves on (the controller's reply, the end of the run), and
// written to the log once the server answers again, also by a later run or
// host: every entry carries a key of its own that the log row keeps
// (id_diario), so writing an entry twice leaves one row.
//
// One file per station and line in the station's state folder, one entry
// per line of text (JSON). Writers of other processes (a host started again
// while the old one ends) are kept apart by a lock file beside it.
#include "reading/log_producao.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <mutex>

class DiarioProducao {
public:
    struct Entrada {
        QString chave;       // the row's id_diario
        QDateTime criada;    // when the row was due (UTC)
        LogProducao::Linha linha; // its id is given when it is written
        // A box record whose commit was cut off: the row names it when the
        // server turns out to have kept it.
        double loteEmDuvida = 0;
    };

    // The journal file `arquivo` (its folder is made when missing).
    explicit DiarioProducao(QString arquivo);
    // The journal of a station's line in the module's state folder.
    static QString arquivoDaLinha(const QString& estacao, qint64 idLinha);

    const QString& arquivo() const { return m_arquivo; }

    // A new entry for `linha`, due now, with a new key.
    static Entrada nova(const LogProducao::Linha& linha, double loteEmDuvida = 0);
    // Appends the entry and flushes it to disk; raises std::runtime_error
    // when it could not be kept.
    void guardar(const Entrada& entrada);
    // The entries not yet written, oldest first. A last line cut off by a
    // crash while it was written (never flushed, so never acknowledged) is
    // skipped.
    QList<Entrada> pendentes() const;
    // How many are pending (as last read or kept by this process).
    int quantidade() const;
    // Drops the entries whose keys are in `escritas` (the log has them);
    // entries appended meanwhile stay. `recusadas` (the server refused them
    // for good) move to the ".recusadas" file beside the journal with the
    // reason, so one bad entry never holds the others back.
    void retirar(const QSet<QString>& escritas, const QList<QPair<Entrada, QString>>& recusadas = {});

private:
    // Holds the lock file; `exclusivo` for writers.
    class Trava;
    QStringList linhasLocked() const;

    QString m_arquivo;
    mutable std::mutex m_lock;
    mutable std::atomic<int> m_quantidade{-1}; // -1: not read yet
};
