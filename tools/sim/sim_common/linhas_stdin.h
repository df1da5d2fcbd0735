#pragma once
// Lines typed (or piped by a test) on the simulator's standard input, one
// signal per line; end of input is reported once.
#include <QObject>
#include <QSocketNotifier>

namespace korva::sim {

class LinhasStdin : public QObject {
    Q_OBJECT
public:
    explicit LinhasStdin(QObject* parent = nullptr);

signals:
    void linha(const QString& texto);
    void fim();

private:
    void ler();

    QSocketNotifier m_notificador;
    QByteArray m_pendente;
};

} // namespace korva::sim
