#include "devices/vigia_porta_serial.h"

#include "devices/mapa_portas.h"
#include "devices/rotinas.h"

#include <QFile>
#include <poll.h>
#include <sys/stat.h>

namespace korva::devices {

namespace {

// The device a path names now (symlinks followed); 0 when there is none.
quint64 dispositivoDoCaminho(const QString& caminho) {
    struct stat s {};
    if (::stat(QFile::encodeName(caminho).constData(), &s) != 0 || !S_ISCHR(s.st_mode))
        return 0;
    return quint64(s.st_rdev);
}

} // namespace

VigiaPortaSerial::VigiaPortaSerial(QSerialPort* porta, const QString& nome, Abrir abrir,
                                   QObject* parent)
    : QObject(parent), m_porta(porta), m_nome(nome), m_abrir(std::move(abrir)) {
    m_relogio.setInterval(kIntervaloMs);
    connect(&m_relogio, &QTimer::timeout, this, &VigiaPortaSerial::verificar);
    // Queued: a port that hung up reports its read error again at every turn
    // of the event loop until it is closed, which happens here, once.
    connect(porta, &QSerialPort::errorOccurred, this, &VigiaPortaSerial::aoErro,
            Qt::QueuedConnection);
}

void VigiaPortaSerial::iniciar() {
    m_ativo = true;
    m_disponivel = m_porta && m_porta->isOpen();
    if (m_disponivel)
        lembrarDispositivo();
    m_relogio.start();
}

void VigiaPortaSerial::parar() {
    m_ativo = false;
    m_relogio.stop();
}

void VigiaPortaSerial::lembrarDispositivo() {
    struct stat s {};
    m_dispositivo = m_porta && m_porta->handle() >= 0 && ::fstat(m_porta->handle(), &s) == 0
                        ? quint64(s.st_rdev)
                        : 0;
}

QString VigiaPortaSerial::motivoPerda() const {
    if (!m_porta || !m_porta->isOpen())
        return QStringLiteral("porta fechada");
    pollfd p{int(m_porta->handle()), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return QStringLiteral("dispositivo desligado");
    const quint64 atual = dispositivoDoCaminho(MapaPortas::global().caminho(m_nome));
    if (atual == 0)
        return QStringLiteral("dispositivo removido");
    if (m_dispositivo != 0 && atual != m_dispositivo)
        return QStringLiteral("dispositivo substituído");
    return QString();
}

void VigiaPortaSerial::verificar() {
    if (!m_ativo || !m_porta)
        return;
    if (!m_disponivel) {
        tentarAbrir();
        return;
    }
    if (const QString motivo = motivoPerda(); !motivo.isEmpty())
        perder(motivo);
}

void VigiaPortaSerial::aoErro(QSerialPort::SerialPortError erro) {
    if (!m_ativo || !m_disponivel || !m_porta)
        return;
    if (erro == QSerialPort::ResourceError) {
        perder(m_porta->errorString());
        return;
    }
    // A read or write error alone is no proof: a read that finds nothing
    // right after the buffers were cleared reports one too. The device says
    // whether it is still there.
    if (erro == QSerialPort::ReadError || erro == QSerialPort::WriteError)
        if (const QString motivo = motivoPerda(); !motivo.isEmpty())
            perder(motivo);
}

void VigiaPortaSerial::perder(const QString& motivo) {
    if (!m_disponivel)
        return;
    m_disponivel = false;
    if (m_porta && m_porta->isOpen())
        m_porta->close();
    emit perdida(motivo);
}

void VigiaPortaSerial::tentarAbrir() {
    // Nothing under the name yet: no open attempt (and no warning) at all.
    if (dispositivoDoCaminho(MapaPortas::global().caminho(m_nome)) == 0)
        return;
    if (!m_abrir || !m_abrir() || !m_porta || !m_porta->isOpen())
        return;
    m_disponivel = true;
    lembrarDispositivo();
    emit recuperada();
}

bool reabrirPortaSerial(QSerialPort* porta, const QString& nome,
                        const std::function<bool()>& configurar) {
    if (!porta || !PortaSerialExiste(nome))
        return false;
    if (porta->portName().isEmpty() || nomePorta(*porta) != nome)
        return configurar && configurar();
    if (!porta->open(QIODevice::ReadWrite))
        return false;
    porta->clear(QSerialPort::AllDirections);
    return true;
}

} // namespace korva::devices
