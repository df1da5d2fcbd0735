#pragma once
// Waits on a printer's descriptor (a network printer's socket, a device or a
// FIFO) that look at the print's stop path between short slices, and the
// descriptor that closes itself.
#include <QDeadlineTimer>
#include <QString>

namespace korva::labels {

enum class Espera { Pronto, TempoEsgotado, Parada };

// Waits for `eventos` on `fd` (none: just the time) until the deadline, in
// slices of at most 50 ms, giving up when the print is asked to stop
// (ParadaImpressao).
Espera aguardarDescritor(int fd, short eventos, const QDeadlineTimer& prazo);

// "etapa: interrompido" or "etapa: tempo esgotado", for the technical detail.
QString textoEspera(const char* etapa, Espera e);
// "etapa: <the system's text for codigo>".
QString erroSistema(const char* etapa, int codigo);

class Descritor {
public:
    explicit Descritor(int fd = -1) : m_fd(fd) {}
    ~Descritor() { reset(); }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1);
    // Closes now; the system's error of the close (0 when it went well).
    int fechar();

private:
    int m_fd;
};

} // namespace korva::labels
