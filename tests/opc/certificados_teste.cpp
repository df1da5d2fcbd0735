/*
 * Makes the certificate and key files the tests need and puts them where a server or client looks
 * for them. A new RSA key and a certificate for it are made in memory, turned into PEM text and
 * written side by side, and the caller gets both paths and the raw DER bytes.
 */
#include "certificados_teste.h"

#include "cripto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korva::test {

namespace {

void gravar(const QString& arquivo, const QByteArray& dados) {
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(dados);
}

} // namespace

CertificadoTeste criarCertificadoTeste(const QString& pasta, const QString& nome,
                                       const QString& uri, std::chrono::hours inicio,
                                       std::chrono::hours fim, int bits) {
    using namespace korva::opc;
    QDir().mkpath(pasta);
    const cripto::Chave chave = cripto::Chave::gerarRsa(bits);
    const auto agora = std::chrono::system_clock::now();
    // Both offsets count from the same instant and may be negative: -48 and -24 hours give a
    // certificate that expired a day ago.
    const Bytes der = cripto::criarCertificado(chave, nome.toStdString(), uri.toStdString(),
                                               "localhost", agora + inicio, agora + fim);
    CertificadoTeste c;
    c.der = QByteArray(reinterpret_cast<const char*>(der.data()), qsizetype(der.size()));
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray b64 = c.der.toBase64();
    // PEM breaks base64 into lines of 64 characters; mid returns what is left at the end, so 100
    // characters give lines of 64 and 36.
    for (qsizetype i = 0; i < b64.size(); i += 64)
        pem += b64.mid(i, 64) + "\n";
    pem += "-----END CERTIFICATE-----\n";
    c.certificado = QDir(pasta).filePath(nome + QStringLiteral(".pem"));
    c.chave = QDir(pasta).filePath(nome + QStringLiteral("_key.pem"));
    gravar(c.certificado, pem);
    gravar(c.chave, QByteArray::fromStdString(chave.pemPrivada()));
    QFile::setPermissions(c.chave, QFile::ReadOwner | QFile::WriteOwner);
    return c;
}

void confiar(const QString& pki, const QStringList& certificados) {
    const QString destino = QDir(pki).filePath(QStringLiteral("trusted/certs"));
    QDir().mkpath(destino);
    // QFile::copy does not overwrite, so a file of the same name already in the folder stays.
    for (const QString& c : certificados)
        QFile::copy(c, QDir(destino).filePath(QFileInfo(c).fileName()));
}

QString certificadoDoSimulador(const QString& pastaSimulador) {
    return QDir(pastaSimulador).filePath(QStringLiteral("own/certs/asuan_sim.pem"));
}

} // namespace korva::test
