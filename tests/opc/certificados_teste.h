#pragma once
// Certificates for the tests' servers and PKI folders: made by the library's
// own certificate code with the validity, URI and key size a case needs, and
// written as PEM files the Asuan simulator takes (--certificate, --private-key).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

namespace korva::test {

struct CertificadoTeste {
    QString certificado; // PEM file
    QString chave;       // PEM file
    QByteArray der;
};

// Valid from now + `inicio` to now + `fim`, naming `uri` (and DNS 127.0.0.1's host name).
CertificadoTeste criarCertificadoTeste(const QString& pasta, const QString& nome,
                                       const QString& uri, std::chrono::hours inicio,
                                       std::chrono::hours fim, int bits = 2048);

// Copies the certificate files into `pki`/trusted/certs.
void confiar(const QString& pki, const QStringList& certificados);

// The simulator's own certificate (PEM) in its --cert-dir.
QString certificadoDoSimulador(const QString& pastaSimulador);

} // namespace korva::test
