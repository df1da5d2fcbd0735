/*
 * Keeps production-log rows on disk as one JSON object per line until they are taken out. An entry
 * is made by nova, appended by guardar, read back by pendentes and dropped by retirar, which
 * rewrites the file without it. Methods that touch the file take m_lock first, for the threads of
 * this process, and then a Trava, for other processes. The number of entries is cached in
 * m_quantidade, where a negative value means that the file has to be read.
 */
#include "reading/diario_producao.h"

#include "module/module_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Takes the reason from errno as it stands at the moment of the call.
[[noreturn]] void falhar(const QString& oque, const QString& arquivo) {
    throw std::runtime_error(QStringLiteral("diário local %1: %2 (%3)")
                                 .arg(arquivo, oque, QString::fromLocal8Bit(std::strerror(errno)))
                                 .toStdString());
}

// Writes all of `dados` to `fd` and flushes it to the disk.
bool escreverTudo(int fd, const QByteArray& dados) {
    qsizetype feito = 0;
    while (feito < dados.size()) {
        // write may take fewer bytes than asked: with 300 bytes to go and 100 taken, feito becomes
        // 100 and the next round sends the other 200. A call interrupted by a signal is repeated,
        // not counted as a failure.
        const ssize_t n = ::write(fd, dados.constData() + feito, size_t(dados.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        feito += n;
    }
    return ::fdatasync(fd) == 0;
}

// A new name in a folder (a file made or renamed) outlives a crash once the
// folder itself is flushed.
void sincronizarPasta(const QString& arquivo) {
    const int fd = ::open(QFileInfo(arquivo).absolutePath().toLocal8Bit().constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Null and invalid values become JSON null, so that numeroDe gives back an invalid QVariant and
// not a 0 that would look like a real id.
QJsonValue numeroOuNulo(const QVariant& v) {
    return v.isValid() && !v.isNull() ? QJsonValue(v.toDouble()) : QJsonValue();
}

QVariant numeroDe(const QJsonValue& v) {
    return v.isDouble() ? QVariant(v.toDouble()) : QVariant();
}

// Field names and formats must match decodificar, which may read lines written by an earlier run.
// The compact form escapes line breaks inside strings, so a PLC text that contains one still takes
// a single line of the file.
QByteArray codificar(const DiarioProducao::Entrada& e) {
    const LogProducao::Linha& l = e.linha;
    QJsonObject o;
    o[QStringLiteral("chave")] = e.chave;
    // Written in UTC with milliseconds. data_producao below carries neither a zone nor
    // milliseconds and is read back as local time.
    o[QStringLiteral("criada")] = e.criada.toUTC().toString(Qt::ISODateWithMs);
    o[QStringLiteral("id_tentado")] = l.id > 0 ? QJsonValue(l.id) : QJsonValue();
    o[QStringLiteral("id_linha_producao")] = numeroOuNulo(l.idLinhaProducao);
    o[QStringLiteral("id_pre_etiqueta")] = numeroOuNulo(l.idPreEtiqueta);
    o[QStringLiteral("id_lote_entrada")] = numeroOuNulo(l.idLoteEntrada);
    o[QStringLiteral("lote_em_duvida")] = e.loteEmDuvida > 0 ? QJsonValue(e.loteEmDuvida) : QJsonValue();
    o[QStringLiteral("data_producao")] =
        l.dataProducao.isValid() && !l.dataProducao.isNull()
            ? QJsonValue(l.dataProducao.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
            : QJsonValue();
    o[QStringLiteral("string_plc")] = l.stringPlc;
    o[QStringLiteral("mensagem_erro")] = l.mensagemErro;
    // Kept as text, unlike the ids above, which pass through a double.
    o[QStringLiteral("id_tabela_pcp")] =
        l.idTabelaPcp.isValid() && !l.idTabelaPcp.isNull() ? QJsonValue(l.idTabelaPcp.toString())
                                                             : QJsonValue();
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Refuses a line that is not a complete JSON object or whose key is not a UUID, which is how the
// torn end of an interrupted write is recognised. Other missing fields do not fail: ids come back
// as invalid values or 0, and texts come back empty.
bool decodificar(const QByteArray& texto, DiarioProducao::Entrada& e) {
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(texto, &erro);
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        return false;
    const QJsonObject o = d.object();
    e.chave = o.value(QStringLiteral("chave")).toString();
    if (QUuid::fromString(e.chave).isNull())
        return false;
    e.criada = QDateTime::fromString(o.value(QStringLiteral("criada")).toString(), Qt::ISODateWithMs);
    LogProducao::Linha& l = e.linha;
    l.id = o.value(QStringLiteral("id_tentado")).toDouble(0);
    l.idLinhaProducao = numeroDe(o.value(QStringLiteral("id_linha_producao")));
    l.idPreEtiqueta = numeroDe(o.value(QStringLiteral("id_pre_etiqueta")));
    l.idLoteEntrada = numeroDe(o.value(QStringLiteral("id_lote_entrada")));
    e.loteEmDuvida = o.value(QStringLiteral("lote_em_duvida")).toDouble(0);
    const QString data = o.value(QStringLiteral("data_producao")).toString();
    l.dataProducao = data.isEmpty()
                         ? QVariant()
                         : QVariant(QDateTime::fromString(data, QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    l.stringPlc = o.value(QStringLiteral("string_plc")).toString();
    l.mensagemErro = o.value(QStringLiteral("mensagem_erro")).toString();
    const QJsonValue op = o.value(QStringLiteral("id_tabela_pcp"));
    l.idTabelaPcp = op.isString() ? QVariant(op.toString()) : QVariant();
    return true;
}

} // namespace

// flock on a file of its own: the journal itself is replaced when entries
// are taken out, and a lock on a replaced file would keep nobody out.
class DiarioProducao::Trava {
public:
    Trava(const QString& arquivo, bool exclusivo) {
        const QString nome = arquivo + QStringLiteral(".trava");
        m_fd = ::open(nome.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            falhar(QStringLiteral("trava não aberta"), nome);
        // flock waits until the lock is free, and a signal may end that wait early, so EINTR tries
        // again. The lock belongs to this open descriptor: closing it in the destructor releases
        // the lock, and a second Trava in the same process would wait like one of another process.
        while (::flock(m_fd, exclusivo ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                falhar(QStringLiteral("trava não obtida"), nome);
            }
        }
    }
    ~Trava() { ::close(m_fd); }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    int m_fd = -1;
};

DiarioProducao::DiarioProducao(QString arquivo) : m_arquivo(std::move(arquivo)) {
    QDir().mkpath(QFileInfo(m_arquivo).absolutePath());
}

QString DiarioProducao::arquivoDaLinha(const QString& estacao, qint64 idLinha) {
    // The station name comes from the machine or the terminal session.
    QString nome = estacao.trimmed().toUpper();
    static const QRegularExpression estranhos(QStringLiteral("[^A-Z0-9_-]"));
    nome.replace(estranhos, QStringLiteral("_"));
    if (nome.isEmpty())
        nome = QStringLiteral("ESTACAO");
    return QDir(korva::ModuleSettings::instance().stateFolder())
        .filePath(QStringLiteral("diario-%1-linha-%2.jsonl").arg(nome).arg(idLinha));
}

// Nothing reaches the disk until guardar is called. The key is drawn here once, so a retry has to
// reuse the same Entrada; calling nova again would make a second row.
DiarioProducao::Entrada DiarioProducao::nova(const LogProducao::Linha& linha, double loteEmDuvida) {
    Entrada e;
    e.chave = QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.criada = QDateTime::currentDateTimeUtc();
    e.linha = linha;
    e.loteEmDuvida = loteEmDuvida;
    return e;
}

void DiarioProducao::guardar(const Entrada& entrada) {
    const QByteArray linha = codificar(entrada);
    std::lock_guard guarda(m_lock);
    const Trava trava(m_arquivo, true);
    // Asked before the open, which creates the file, and under the lock, so that no other writer
    // using it can create the file in between.
    const bool novo = !QFileInfo::exists(m_arquivo);
    // Read access is needed for the pread of the last byte below.
    const int fd = ::open(m_arquivo.toLocal8Bit().constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        falhar(QStringLiteral("não aberto"), m_arquivo);
    // A crash in the middle of a write left part of a line: the new entry
    // starts on a line of its own, or both would be lost.
    QByteArray dados = linha;
    const off_t tamanho = ::lseek(fd, 0, SEEK_END);
    char ultimo = '\n';
    // If the file ends in a fragment such as {"chave":"ab, the bytes written are a line break and
    // then the entry. The fragment becomes a line of its own that decodificar rejects.
    if (tamanho > 0 && ::pread(fd, &ultimo, 1, tamanho - 1) == 1 && ultimo != '\n')
        dados.prepend('\n');
    const bool ok = escreverTudo(fd, dados);
    ::close(fd);
    if (!ok)
        falhar(QStringLiteral("entrada não gravada"), m_arquivo);
    if (novo)
        sincronizarPasta(m_arquivo);
    // A count not yet read stays at -1. Raising it to 0 here would make quantidade report no
    // entries and hide those left by an earlier run.
    if (m_quantidade.load() >= 0)
        ++m_quantidade;
}

QStringList DiarioProducao::linhasLocked() const {
    QFile f(m_arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            linhas << QString::fromUtf8(l);
    return linhas;
}

QList<DiarioProducao::Entrada> DiarioProducao::pendentes() const {
    std::lock_guard guarda(m_lock);
    // Without a journal there is nothing to read, and returning here avoids creating a lock file
    // for it.
    if (!QFileInfo::exists(m_arquivo)) {
        m_quantidade = 0;
        return {};
    }
    // A shared lock lets other processes read at the same time but keeps writers out until the
    // list is complete.
    const Trava trava(m_arquivo, false);
    QList<Entrada> r;
    for (const QString& l : linhasLocked()) {
        Entrada e;
        if (decodificar(l.toUtf8(), e))
            r << e;
    }
    m_quantidade = int(r.size());
    return r;
}

// Must not be called with m_lock held, since pendentes takes that lock and it is not recursive.
// Entries added by another process show up only after the next pendentes.
int DiarioProducao::quantidade() const {
    const int n = m_quantidade.load();
    if (n >= 0)
        return n;
    try {
        return int(pendentes().size());
    } catch (const std::exception&) {
        // The cached count is still -1 here, so the next call tries to read the file again.
        return 0;
    }
}

void DiarioProducao::retirar(const QSet<QString>& escritas,
                             const QList<QPair<Entrada, QString>>& recusadas) {
    if (escritas.isEmpty() && recusadas.isEmpty())
        return;
    std::lock_guard guarda(m_lock);
    const Trava trava(m_arquivo, true);
    // Refused entries are flushed to their own file before the journal is rewritten. A crash
    // between the two steps leaves an entry in both files, not in neither.
    if (!recusadas.isEmpty()) {
        const QString nome = m_arquivo + QStringLiteral(".recusadas");
        QByteArray dados;
        for (const auto& [e, motivo] : recusadas) {
            QJsonObject o = QJsonDocument::fromJson(codificar(e)).object();
            o[QStringLiteral("motivo")] = motivo;
            dados += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        }
        const int fd = ::open(nome.toLocal8Bit().constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || !escreverTudo(fd, dados)) {
            if (fd >= 0)
                ::close(fd);
            falhar(QStringLiteral("entradas recusadas não guardadas"), nome);
        }
        ::close(fd);
    }
    QSet<QString> fora = escritas;
    for (const auto& r : recusadas)
        fora.insert(r.first.chave);
    QByteArray resto;
    int ficam = 0;
    // The journal is read again under the exclusive lock, not taken from the caller's earlier
    // list. If pendentes gave 5 entries, 3 were written and 1 was appended meanwhile, 6 are read
    // here and 3 stay. Lines that do not decode are not carried over.
    for (const QString& l : linhasLocked()) {
        Entrada e;
        if (decodificar(l.toUtf8(), e) && !fora.contains(e.chave)) {
            resto += l.toUtf8() + '\n';
            ++ficam;
        }
    }
    // The rest replaces the journal in one step: a crash leaves the old or
    // the new file, never half of one.
    const QString novo = m_arquivo + QStringLiteral(".novo");
    // O_TRUNC discards what an interrupted earlier rewrite may have left under this name.
    const int fd = ::open(novo.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        falhar(QStringLiteral("não regravado"), novo);
    // The content is flushed before the rename; otherwise a crash could leave the journal's name
    // on a file whose data never reached the disk.
    const bool ok = escreverTudo(fd, resto);
    ::close(fd);
    if (!ok || ::rename(novo.toLocal8Bit().constData(), m_arquivo.toLocal8Bit().constData()) != 0)
        falhar(QStringLiteral("não regravado"), m_arquivo);
    sincronizarPasta(m_arquivo);
    m_quantidade = ficam;
}
