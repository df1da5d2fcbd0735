#pragma once
// The print spooler (CUPS, following $CUPS_SERVER like every CUPS client):
// its queues and raw jobs, whose bytes reach the printer unchanged. Each call
// opens its own connection, so label threads never share one.
#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct _http_s http_t;

namespace korva::labels {

// Queue names in the spooler's order (by name); empty when it cannot be reached.
QStringList filasImpressao();
// The spooler's (or the user's lpoptions) default queue; empty when there is none.
QString filaPadrao();
// Whether a queue of that name exists (names compare without regard to case).
bool filaExiste(const QString& nome);

// One raw job on one queue: criar -> escrever ... -> concluir (the job is
// scheduled when concluir succeeds). Destroying an unfinished job cancels it.
class TrabalhoRaw {
public:
    explicit TrabalhoRaw(QString fila);
    ~TrabalhoRaw();
    TrabalhoRaw(const TrabalhoRaw&) = delete;
    TrabalhoRaw& operator=(const TrabalhoRaw&) = delete;

    // Asks the spooler for a new job.
    bool criar(const QString& titulo);
    // Opens the job's only document for raw data.
    bool iniciarDocumento(const QString& nomeDocumento);
    bool escrever(const QByteArray& dados);
    // Closes the document: the job is complete and scheduled.
    bool concluir();
    void cancelar();

    int idTrabalho() const { return m_job; }
    // Non-zero code of the last failure: the spooler's IPP status.
    int codigoErro() const { return m_codigoErro; }

private:
    bool falhou();

    QString m_fila;
    QByteArray m_filaUtf8;
    http_t* m_http = nullptr;
    int m_job = 0;
    bool m_documentoAberto = false;
    bool m_concluido = false;
    int m_codigoErro = 0;
};

} // namespace korva::labels
