/*
 * Lists the spooler's queues and sends raw jobs to them through CUPS. The queue functions open and
 * close a connection within the call, while a job keeps its own from criar until it is destroyed.
 * Its steps must run in order, and each failing step leaves its code for codigoErro.
 */
#include "labels/spooler_cups.h"

#include <cups/cups.h>

#include <algorithm>

namespace korva::labels {

namespace {

// Gives up after 30000 ms and returns null; a connection it returns must be closed by the caller.
http_t* conectarSpooler() {
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                        nullptr);
}

} // namespace

QStringList filasImpressao() {
    QStringList nomes;
    http_t* http = conectarSpooler();
    if (!http)
        return nomes;
    ipp_t* pedido = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const atributos[] = {"printer-name"};
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                  atributos);
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t* resposta = cupsDoRequest(http, pedido, "/");
    if (resposta) {
        for (ipp_attribute_t* a = ippFindAttribute(resposta, "printer-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(resposta, "printer-name", IPP_TAG_NAME))
            nomes.append(QString::fromUtf8(ippGetString(a, 0, nullptr)));
        ippDelete(resposta);
    }
    httpClose(http);
    // Names differing only in case compare equal, and the stable sort keeps them in the order
    // received.
    std::stable_sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return nomes;
}

QString filaPadrao() {
    http_t* http = conectarSpooler();
    if (!http)
        return {};
    const char* nome = cupsGetDefault2(http);
    QString padrao = nome ? QString::fromUtf8(nome) : QString();
    httpClose(http);
    return padrao;
}

bool filaExiste(const QString& nome) {
    if (nome.isEmpty())
        return false;
    const QStringList filas = filasImpressao();
    return std::any_of(filas.begin(), filas.end(),
                       [&](const QString& f) { return f.compare(nome, Qt::CaseInsensitive) == 0; });
}

TrabalhoRaw::TrabalhoRaw(QString fila) : m_fila(std::move(fila)), m_filaUtf8(m_fila.toUtf8()) {}

// The cancel comes first because it needs a connection and may replace m_http; whichever one is
// left is then closed.
TrabalhoRaw::~TrabalhoRaw() {
    if (m_job > 0 && !m_concluido)
        cancelar();
    if (m_http)
        httpClose(m_http);
}

// Returns false so a step can fail in one statement. A step called out of order may find CUPS
// still reporting success, which is turned into an internal error to keep the code non-zero.
bool TrabalhoRaw::falhou() {
    m_codigoErro = int(cupsLastError());
    if (m_codigoErro == IPP_STATUS_OK || m_codigoErro == IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED)
        m_codigoErro = IPP_STATUS_ERROR_INTERNAL;
    return false;
}

bool TrabalhoRaw::criar(const QString& titulo) {
    m_http = conectarSpooler();
    if (!m_http) {
        m_codigoErro = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return false;
    }
    // CUPS answers 0 when no job was created, which the later steps and cancelar test for.
    m_job = cupsCreateJob(m_http, m_filaUtf8.constData(), titulo.toUtf8().constData(), 0, nullptr);
    return m_job > 0 || falhou();
}

bool TrabalhoRaw::iniciarDocumento(const QString& nomeDocumento) {
    if (m_job <= 0)
        return falhou();
    if (cupsStartDocument(m_http, m_filaUtf8.constData(), m_job, nomeDocumento.toUtf8().constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return falhou();
    m_documentoAberto = true;
    return true;
}

bool TrabalhoRaw::escrever(const QByteArray& dados) {
    if (!m_documentoAberto)
        return falhou();
    if (dados.isEmpty())
        return true;
    return cupsWriteRequestData(m_http, dados.constData(), std::size_t(dados.size())) ==
               HTTP_STATUS_CONTINUE ||
           falhou();
}

bool TrabalhoRaw::concluir() {
    if (!m_documentoAberto)
        return falhou();
    // Cleared before the status is known: the request is over either way, so a cancel after a
    // failed finish can reuse this connection.
    m_documentoAberto = false;
    const ipp_status_t status = cupsFinishDocument(m_http, m_filaUtf8.constData());
    if (int(status) >= 0x0100) // beyond the successful-ok range
        return falhou();
    m_concluido = true;
    return true;
}

void TrabalhoRaw::cancelar() {
    if (m_job <= 0)
        return;
    if (m_documentoAberto || !m_http) {
        // Abandoning the open document request drops the partial data; the
        // cancel goes over a fresh connection.
        m_documentoAberto = false;
        if (m_http)
            httpClose(m_http);
        m_http = conectarSpooler();
    }
    if (m_http)
        cupsCancelJob2(m_http, m_filaUtf8.constData(), m_job, 0);
    // Set even when no connection could be made, so the destructor does not try the cancel again.
    m_concluido = true;
}

} // namespace korva::labels
