#pragma once
// A printer device port played by a FIFO (tests of labels to device paths).
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::test {

// A device port played by a FIFO: a reader that reads everything (a printer
// that prints), that holds the FIFO full and reads nothing (a printer out of
// paper), or none at all (a printer switched off).
class FifoDispositivo {
public:
    explicit FifoDispositivo(const QString& caminho) : m_caminho(caminho) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(caminho).constData(), 0600), 0);
    }
    ~FifoDispositivo() {
        if (m_leitor >= 0)
            ::close(m_leitor);
        if (m_enchimento >= 0)
            ::close(m_enchimento);
    }
    // Opens the reading end (a printer switched on): labels go in.
    void abrirLeitura() {
        if (m_leitor < 0)
            m_leitor = ::open(QFile::encodeName(m_caminho).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(m_leitor, 0);
    }
    // Fills the FIFO to the brim through an end of its own (as labels
    // already waiting in a printer that stopped printing).
    void encher() {
        abrirLeitura();
        if (m_enchimento < 0)
            m_enchimento = ::open(QFile::encodeName(m_caminho).constData(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(m_enchimento, 0);
        const QByteArray bloco(512, 'x');
        for (;;) {
            const ssize_t n = ::write(m_enchimento, bloco.constData(), size_t(bloco.size()));
            if (n <= 0)
                break;
            m_cheio += n;
        }
    }
    void encherSemLer() { encher(); }
    // Leaves only room for `bytes` (fewer than a label).
    void liberar(qsizetype bytes) {
        QByteArray buf(int(bytes), '\0');
        for (qsizetype lido = 0; lido < bytes;) {
            const ssize_t n = ::read(m_leitor, buf.data(), size_t(bytes - lido));
            if (n <= 0)
                break;
            lido += n;
            m_cheio -= n;
        }
    }
    // Everything the printer would print from now on (the filling counts
    // as printed).
    QByteArray drenar() {
        QByteArray tudo;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_leitor, buf, sizeof buf);
            if (n <= 0) {
                m_cheio = 0;
                return tudo;
            }
            tudo.append(buf, n);
        }
    }
    qsizetype cheio() const { return m_cheio; }
    const QString& caminho() const { return m_caminho; }

private:
    QString m_caminho;
    int m_leitor = -1;
    int m_enchimento = -1;
    qsizetype m_cheio = 0;
};


} // namespace korva::test
