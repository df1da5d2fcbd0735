#pragma once
// A file of a test written whole with the permissions it needs (by default
// its owner's only, as a password file or a key must be).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace korva::test {

inline QString arquivoPrivado(const QString& caminho, const QByteArray& conteudo,
                              QFile::Permissions permissoes = QFile::ReadOwner |
                                                              QFile::WriteOwner) {
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(conteudo);
    f.close();
    QFile::setPermissions(caminho, permissoes);
    return caminho;
}

} // namespace korva::test
