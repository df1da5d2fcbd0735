/*
 * Plays the device side of a serial line through a pseudo-terminal. abrir() creates the pair and
 * publishes its port end under a symlink, enviar() and drenar() then move bytes on the master
 * without blocking, and desligar() takes away both name and master. comandoCabo() drives the same
 * calls from typed commands.
 */
#include "pty_peer.h"

#include <QFile>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace korva::sim {

PtyPeer::~PtyPeer() {
    desligar();
}

void PtyPeer::fechar() {
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyPeer::desligar() {
    if (!m_link.isEmpty())
        QFile::remove(m_link);
    // Forgetting the name keeps a later call, such as the destructor's after an unplug, from
    // removing a link someone else has since created there.
    m_link.clear();
    fechar();
}

bool PtyPeer::abrir(const QString& linkPath, QString* erro) {
    // The device being replaced hangs up once the new one has its name.
    const int anterior = m_master;
    m_master = -1;
    struct Anterior {
        int fd;
        ~Anterior() {
            if (fd >= 0)
                ::close(fd);
        }
    } fecharAnterior{anterior};
    int escravo = -1;
    char nome[256] = {};
    if (::openpty(&m_master, &escravo, nome, nullptr, nullptr) != 0) {
        *erro = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Raw mode turns off echo, line buffering and newline translation, so STX, ETX and CR LF pass
    // through unchanged.
    termios modo{};
    ::tcgetattr(escravo, &modo);
    ::cfmakeraw(&modo);
    ::tcsetattr(escravo, TCSANOW, &modo);
    // Closing our copy of the port's end lets the master see when the module opens it.
    ::close(escravo);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_dispositivo = QString::fromLocal8Bit(nome);

    // Renamed over the old name in one step: the name is never missing.
    const QString novo = linkPath + QStringLiteral(".novo");
    // QFile::link does not overwrite, so a temporary link left by an interrupted run would make it
    // fail.
    QFile::remove(novo);
    if (!QFile::link(m_dispositivo, novo) ||
        ::rename(QFile::encodeName(novo).constData(), QFile::encodeName(linkPath).constData()) != 0) {
        *erro = QStringLiteral("cannot create the link %1").arg(linkPath);
        return false;
    }
    m_link = linkPath;
    return true;
}

bool PtyPeer::portaAberta() const {
    // The zero timeout makes this a pure query. The master reports POLLHUP while no program has
    // the other end open.
    pollfd p{m_master, POLLOUT, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return (p.revents & POLLHUP) == 0;
}

void PtyPeer::enviar(const QByteArray& dados) {
    qsizetype enviado = 0;
    // A write may take only part of the data; the loop offers the rest until the line refuses
    // more.
    while (enviado < dados.size()) {
        const ssize_t n =
            ::write(m_master, dados.constData() + enviado, size_t(dados.size() - enviado));
        if (n <= 0)
            return;
        enviado += n;
    }
}

QByteArray PtyPeer::drenar() {
    QByteArray lido;
    char buf[1024];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return lido;
        lido.append(buf, n);
    }
}

bool comandoCabo(PtyPeer& porta, const QString& linkPath, const QString& linha) {
    if (linha == QLatin1String("unplug")) {
        porta.desligar();
        std::printf("unplugged %s\n", qPrintable(linkPath));
    } else if (linha == QLatin1String("plug")) {
        QString erro;
        if (!porta.abrir(linkPath, &erro))
            std::fprintf(stderr, "plug: %s\n", qPrintable(erro));
        else
            std::printf("plugged %s %s\n", qPrintable(linkPath), qPrintable(porta.dispositivo()));
    } else {
        return false;
    }
    // Piped output is block buffered, so a test waiting for the answer would not see it without
    // the flush. A failed plug still returns true, because the line was recognised.
    std::fflush(stdout);
    return true;
}

} // namespace korva::sim
