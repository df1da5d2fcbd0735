#pragma once
// A raw queue of the private spooler that delivers to a printer simulator,
// created for one test and removed after it. Names carry the test process id,
// so test programs running side by side never meet.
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

// Runs a spooler client (lpadmin, lpstat ...); throws with its output when it fails.
QString executarCliente(const QString& programa, const QStringList& argumentos);

} // namespace korva::test
