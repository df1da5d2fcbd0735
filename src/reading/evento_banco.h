#pragma once
// A change of the database's state as the line meets it: lost, waited for,
// back, or back on another server (a standby that took over); and rows of
// the station's journal written to the log.
#include <QDateTime>
#include <QString>

struct EventoBanco {
    enum Tipo { Perdido, Aguardando, Restabelecido, Trocado, DiarioGravado };
    Tipo tipo = Perdido;
    QDateTime quando = QDateTime::currentDateTime();
    QString servidor; // host:port: the new one (Restabelecido, Trocado), the lost one (Perdido)
    QString anterior; // Trocado: the server before
    QString motivo;   // Perdido: the error that showed it
    int pendentes = 0;    // rows in the station's journal
    qint64 foraMs = 0;    // Restabelecido: how long it was away
    int proximaMs = 0;    // Aguardando: the next try
    int gravados = 0;     // DiarioGravado: rows written now

    bool indisponivel() const { return tipo == Perdido || tipo == Aguardando; }

    // One line: the event's name, its time and its values, e.g.
    // "perdido hora=15/12/2026 10:00:01.123 servidor=... diario=0 motivo=...".
    QString texto() const {
        static const char* const nomes[] = {"perdido", "aguardando", "restabelecido", "failover",
                                            "diario_gravado"};
        QString t = QString::fromLatin1(nomes[tipo]) + QStringLiteral(" hora=") +
                    quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"));
        if (!servidor.isEmpty())
            t += QStringLiteral(" servidor=") + servidor;
        if (tipo == Trocado)
            t += QStringLiteral(" anterior=") + anterior;
        if (tipo == Restabelecido)
            t += QStringLiteral(" fora_s=") + QString::number(double(foraMs) / 1000.0, 'f', 1);
        if (tipo == DiarioGravado)
            t += QStringLiteral(" gravados=") + QString::number(gravados);
        if (tipo == Aguardando)
            t += QStringLiteral(" proxima_tentativa_s=") +
                 QString::number(double(proximaMs) / 1000.0, 'f', 1);
        t += QStringLiteral(" diario=") + QString::number(pendentes);
        if (tipo == Perdido)
            t += QStringLiteral(" motivo=") + motivo.simplified();
        return t;
    }

    // What the operator reads in the monitor log.
    QString mensagem() const {
        switch (tipo) {
        case Perdido:
            return QStringLiteral("Banco de dados inacessível (%1): %2").arg(servidor, motivo.simplified());
        case Aguardando:
            return QStringLiteral("Aguardando o banco de dados: nova tentativa em %1 s; %2 registro(s) no diário local")
                .arg(QString::number(double(proximaMs) / 1000.0, 'f', 1))
                .arg(pendentes);
        case Restabelecido:
            return QStringLiteral("Banco de dados de volta (%1) após %2 s; %3 registro(s) no diário local")
                .arg(servidor, QString::number(double(foraMs) / 1000.0, 'f', 1))
                .arg(pendentes);
        case Trocado:
            return QStringLiteral("Banco de dados agora em %1 (antes %2)").arg(servidor, anterior);
        case DiarioGravado:
            return QStringLiteral("%1 registro(s) do diário local gravado(s) no banco de dados; %2 ainda no diário")
                .arg(gravados)
                .arg(pendentes);
        }
        return QString();
    }
};
