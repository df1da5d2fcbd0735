#pragma once
// A raw queue of the private spooler that delivers to a printer simulator,
// created for one test and removed after it. Names carry the test process id,
// so test programs running side by side never meet.
#include <QLockFile>
#include <QString>

namespace korva::test {

class FilaCupsTeste {
public:
    // The queue's name is `prefixo` + "_" + pid + "_" + `sufixo`.
    FilaCupsTeste(const QString& prefixo, const QString& sufixo, const QString& uriDispositivo);
    ~FilaCupsTeste();
    FilaCupsTeste(const FilaCupsTeste&) = delete;
    FilaCupsTeste& operator=(const FilaCupsTeste&) = delete;

    const QString& nome() const { return m_nome; }
    // Jobs of the queue not yet completed (pending, held, processing).
    int trabalhosNaoConcluidos() const;

private:
    QString m_nome;
};

// A "GENERIC" port prints on the first queue named like it in the whole
// spooler: a test that makes such a queue, or needs there to be none, holds
// this turn while it runs, so test programs sharing the spooler take turns.
class VezFilaGenerica {
public:
    VezFilaGenerica();
    // False when the turn could not be had (the test must not go on).
    bool obtida() const { return m_obtida; }

private:
    QLockFile m_trava;
    bool m_obtida = false;
};

// Runs a spooler client (lpadmin, lpstat ...); throws with its output when it fails.
QString executarCliente(const QString& programa, const QStringList& argumentos);

} // namespace korva::test
