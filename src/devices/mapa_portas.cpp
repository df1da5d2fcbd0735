/*
 * Resolves plant port names to device paths through one process-wide map and records the plant
 * name on the QSerialPort itself. The map loads its settings when first used; later lookups and
 * changes share one mutex. definirNomePorta stores both the given name and the one Qt reports, and
 * nomePorta compares the latter to decide which name still holds.
 */
#include "devices/mapa_portas.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace korva::devices {

namespace {
constexpr const char* kPropriedadeNome = "korvaNomePorta";
constexpr const char* kPropriedadeNomeQt = "korvaNomePortaQt";
} // namespace

MapaPortas& MapaPortas::global() {
    static MapaPortas mapa;
    return mapa;
}

// The module's settings file ($KORVA_SETTINGS) may carry a [Portas] group;
// KORVA_PORT_DIR (the simulators' folder in tests and in the demo) wins.
MapaPortas::MapaPortas() {
    const QString arquivo = qEnvironmentVariable("KORVA_SETTINGS");
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        QSettings configuracao(arquivo, QSettings::IniFormat);
        carregar(configuracao);
    }
    // Read after the settings file so that it replaces the folder from there; single port entries
    // still come first in caminho.
    const QString pasta = qEnvironmentVariable("KORVA_PORT_DIR");
    if (!pasta.isEmpty())
        m_pasta = pasta;
}

QString MapaPortas::caminho(const QString& nome) const {
    const QString n = nome.trimmed();
    std::lock_guard lock(m_mutex);
    // Keys are stored trimmed and upper-cased, so " com3 " finds the entry for COM3.
    const auto it = m_portas.constFind(n.toUpper());
    if (it != m_portas.constEnd())
        return *it;
    if (n.isEmpty() || QDir::isAbsolutePath(n))
        return n;
    // The folder entry keeps the caller's spelling, so case matters here on a case-sensitive file
    // system, unlike in the lookup above.
    if (!m_pasta.isEmpty())
        return QDir(m_pasta).filePath(n);
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(n);
    // COM1 becomes /dev/ttyS0 and COM20 becomes /dev/ttyS19; COM0 and COM01 do not match the
    // pattern and end as /dev/COM0 and /dev/COM01.
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return QStringLiteral("/dev/") + n;
}

void MapaPortas::definirPasta(const QString& pasta) {
    std::lock_guard lock(m_mutex);
    m_pasta = pasta;
}

QString MapaPortas::pasta() const {
    std::lock_guard lock(m_mutex);
    return m_pasta;
}

void MapaPortas::definirPorta(const QString& nome, const QString& caminho) {
    std::lock_guard lock(m_mutex);
    m_portas.insert(nome.trimmed().toUpper(), caminho);
}

void MapaPortas::limparPortas() {
    std::lock_guard lock(m_mutex);
    m_portas.clear();
}

// The setters take the lock for each entry. Holding it here as well would deadlock, because
// std::mutex is not recursive.
void MapaPortas::carregar(QSettings& configuracao) {
    configuracao.beginGroup(QStringLiteral("Portas"));
    for (const QString& chave : configuracao.childKeys()) {
        const QString valor = configuracao.value(chave).toString();
        if (chave.compare(QLatin1String("Pasta"), Qt::CaseInsensitive) == 0)
            definirPasta(valor);
        else
            definirPorta(chave, valor);
    }
    configuracao.endGroup();
}

void definirNomePorta(QSerialPort& porta, const QString& nome) {
    porta.setPortName(MapaPortas::global().caminho(nome));
    porta.setProperty(kPropriedadeNome, nome);
    // Read back from Qt because portName() can be shorter than the path that was set; storing the
    // path would make the comparison in nomePorta fail.
    porta.setProperty(kPropriedadeNomeQt, porta.portName());
}

QString nomePorta(const QSerialPort& porta) {
    // Only while nobody renamed the port behind our back.
    if (porta.property(kPropriedadeNomeQt).toString() == porta.portName())
        return porta.property(kPropriedadeNome).toString();
    return porta.portName();
}

} // namespace korva::devices
