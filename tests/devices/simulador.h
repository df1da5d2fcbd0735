#pragma once
// An equipment simulator of tools/sim run as a child process for the length
// of a test: started, waited for until it reports "ready", stopped at the end.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace korva::test {

class Simulador {
public:
    Simulador(const QString& programa, const QStringList& argumentos);
    ~Simulador();
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;

    // What followed "ready " on the simulator's first line (port or address).
    const QString& endereco() const { return m_endereco; }
    // A command line on the simulator's standard input.
    void comando(const QString& linha);
    // Waits until the simulator printed a line starting with `prefixo`.
    bool esperarLinha(const QString& prefixo, int ms = 5000);

private:
    QProcess m_processo;
    QString m_endereco;
    QByteArray m_saida;
};

} // namespace korva::test
