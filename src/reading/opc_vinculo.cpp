/*
 * Holds the handles of one OPC connection and carries out the reads, writes and waits on its
 * items. The calls go in order: conectar, adicionarItem for each tag, then lerItem, escreverItem
 * or aguardarMudanca by kind, and desconectar at the end. Methods copy the handles under m_mutex,
 * call the library with the lock released and lock again to store results; desconectar instead
 * keeps the lock throughout its release. A connection handle of -1 makes the operations stop
 * before they use the items.
 */
#include "reading/opc_vinculo.h"

#include "module/metricas_estacao.h"
#include "reading/opc_seguranca.h"

#include <QMutexLocker>
#include <cstring>
#include <vector>

// m_ativo implies a non-null library, which is why the methods test only m_ativo before using the
// pointer.
VinculoOpc::VinculoOpc(const QString& esteira, const BibliotecaOpc* biblioteca)
    : m_ativo(esteira == QLatin1String("Asuan") && biblioteca), m_biblioteca(biblioteca) {}

QByteArray VinculoOpc::umBytePorCaractere(const QString& texto) {
    // The low byte of each character, at most 100 of them.
    QByteArray b;
    // U+00E7 becomes the byte E7, while U+20AC keeps only AC. The limit of 100 leaves the last
    // byte of the 101-byte name buffers as the terminating zero.
    for (qsizetype i = 0; i < texto.size() && b.size() < kTamanhoNome; ++i)
        b.append(char(texto[i].unicode() & 0xFF));
    return b;
}

bool VinculoOpc::conectar(const QString& servidor) {
    // Reported as success, so that a line without this controller is not taken for a failed
    // connection.
    if (!m_ativo)
        return true;
    // The library's calls run without the binding's lock: a server that
    // does not answer holds this (reading) thread, never a write of the
    // window's thread that only needs the handles.
    char svrname[kTamanhoNome + 1] = {};
    const QByteArray nome = umBytePorCaractere(servidor);
    std::memcpy(svrname, nome.constData(), size_t(nome.size()));
    int rate = 0;
    float deadband = 0;
    QByteArray maquina;
    QByteArray grupoNome;
    {
        QMutexLocker trava(&m_mutex);
        std::memcpy(mysvrname, svrname, sizeof mysvrname);
        myenablebuf = true;
        mybuffer = kTamanhoNome;
        myrate = rate;
        mydeadband = deadband;
        mygroupname.clear();
        maquina = mymachinename;
    }
    // The station's security settings first: a refusal the operator can act
    // on (motivoFalha) before anything is sent.
    QString motivo = aplicarSegurancaOpc(*m_biblioteca);
    // A settings error skips the library call and takes the same path as a failed connection.
    const int conexao =
        motivo.isEmpty() ? m_biblioteca->ConnectOPC(maquina.constData(), svrname, -1) : -1;
    // Asked at once and on this thread, because the library keeps the reason of the thread's last
    // connection. A settings error already in `motivo` is not overwritten.
    if (conexao == -1 && motivo.isEmpty())
        motivo = motivoFalhaOpc(*m_biblioteca);
    {
        QMutexLocker trava(&m_mutex);
        // Stored on success too, where it is empty and clears the reason of an earlier attempt.
        m_motivoFalha = motivo;
    }
    if (conexao == -1)
        return false;
    const int grupo = m_biblioteca->AddOPCGroup(conexao, grupoNome.constData(), &rate, &deadband);
    const int n = std::min(m_biblioteca->NumberOfOPCItems(conexao), int(kMaximoItens));
    QStringList lista;
    for (int i = 1; i <= n; ++i) {
        char nomeItem[kTamanhoNome + 1] = {};
        // The loop counts from 1, the library from 0.
        m_biblioteca->GetOPCItemName(conexao, i - 1, nomeItem, kTamanhoNome);
        lista << QString::fromLatin1(nomeItem, qsizetype(strnlen(nomeItem, kTamanhoNome)));
    }
    // The handles are published only once the group exists; until then a write from another thread
    // sees -1 and does nothing. The item tables are not reset here but in desconectar.
    QMutexLocker trava(&m_mutex);
    m_conexao = conexao;
    mygrouphandle = grupo;
    m_itemlist = lista;
    return true;
}

bool VinculoOpc::adicionarItem(const QString& nome, int tipo) {
    if (!m_ativo)
        return true;
    int c = 0;
    int conexao = -1;
    int grupo = 0;
    char itemname[kTamanhoNome + 1] = {};
    {
        QMutexLocker trava(&m_mutex);
        // The slot is taken before the library is asked, so a refused item leaves its slot at 0.
        // The count is shared by all kinds: the third call uses index 2 in its own kind's table,
        // and that index stays 0 in the others.
        c = ++m_numselecteditems;
        std::memset(myitemname, 0, kTamanhoNome);
        const QByteArray bytes = umBytePorCaractere(nome);
        std::memcpy(myitemname, bytes.constData(), size_t(bytes.size()));
        std::memcpy(itemname, myitemname, sizeof itemname);
        conexao = m_conexao;
        grupo = mygrouphandle;
    }
    // The tables have 101 slots: call 101 uses the last index, 100, and call 102 is refused before
    // it could write past the end.
    if (c > kMaximoItens + 1 || conexao == -1)
        return false;
    const int h = m_biblioteca->AddOPCItem(conexao, grupo, itemname);
    // 0 marks an empty slot in the tables, so it can't be kept as a handle.
    if (h <= 0)
        return false;
    QMutexLocker trava(&m_mutex);
    // Released meanwhile (the stop): the item goes with its connection.
    if (m_conexao != conexao)
        return false;
    // The first item of a kind creates its table here, filled with zeros.
    myitemhandle[tipo][size_t(c - 1)] = h;
    return true;
}

void VinculoOpc::escreverItem(int tipo, const QString& valor) {
    if (!m_ativo)
        return;
    OpcVariant v{};
    // Cut one byte short so that the zeroed structure still ends the text.
    const QByteArray texto = valor.toUtf8().left(OPC_TEXTO_MAX - 1);
    std::memcpy(v.texto, texto.constData(), size_t(texto.size()));
    v.tipo = 12;
    std::vector<int> handles;
    int conexao = -1;
    int grupo = 0;
    {
        QMutexLocker trava(&m_mutex);
        conexao = m_conexao;
        grupo = mygrouphandle;
        auto it = myitemhandle.find(tipo);
        // find() keeps an unknown kind from gaining an empty table. The second bound is needed
        // because refused calls can raise the count past the 101 slots.
        if (it != myitemhandle.end())
            for (int i = 0; i < m_numselecteditems && i <= kMaximoItens; ++i)
                if (it->second[size_t(i)])
                    handles.push_back(it->second[size_t(i)]);
    }
    if (conexao == -1)
        return;
    for (int h : handles)
        m_biblioteca->WriteOPCItem(conexao, grupo, h, &v, 0);
}

// Takes a consistent set of handles under one lock. Only the first non-zero handle counts: if kind
// 99 was registered by call 33, its slots 0 to 31 hold 0 and index 32 is found. Further items of
// the same kind are written by escreverItem but not read.
VinculoOpc::Alvo VinculoOpc::alvo(int tipo) const {
    QMutexLocker trava(&m_mutex);
    Alvo a;
    a.conexao = m_conexao;
    a.grupo = mygrouphandle;
    auto it = myitemhandle.find(tipo);
    if (it != myitemhandle.end())
        for (int h : it->second)
            if (h) {
                a.handle = h;
                break;
            }
    return a;
}

// No value means that no read succeeded; an empty string is a value the server gave. Only the
// return code decides this: the quality is stored for myquality() and not judged here.
std::optional<QString> VinculoOpc::lerItem(int tipo) {
    if (!m_ativo)
        return std::nullopt;
    const Alvo a = alvo(tipo);
    // Leaves before the link metric below, which thus records only reads that were really tried.
    if (a.conexao == -1 || !a.handle)
        return std::nullopt;
    OpcVariant valor{};
    OpcFileTime horario = 0;
    int qualidade = 0;
    const int r =
        m_biblioteca->ReadOPCItem(a.conexao, a.grupo, a.handle, &valor, &horario, &qualidade);
    OpcDate data = 0;
    m_biblioteca->ConvertFileTimeToVBDate(&horario, &data);
    {
        QMutexLocker trava(&m_mutex);
        m_quality = qualidade;
        mytimestamp = data;
    }
    // The controller answered a read (or did not): the line's link.
    korva::MetricasEstacao::instancia().enlaceControlador(r == OPC_OK);
    if (r != OPC_OK)
        return std::nullopt;
    return QString::fromUtf8(valor.texto);
}

bool VinculoOpc::assinaturaDisponivel() const {
    QMutexLocker trava(&m_mutex);
    // m_ativo comes first because the library pointer may be null when it is false.
    return m_ativo && m_biblioteca->WatchOPCItem && m_biblioteca->WaitOPCItemChange &&
           m_assinaturaLigada && !m_assinaturaRecusada;
}

void VinculoOpc::definirAssinatura(bool ligada) {
    QMutexLocker trava(&m_mutex);
    m_assinaturaLigada = ligada;
}

VinculoOpc::Espera VinculoOpc::aguardarMudanca(int tipo, int limiteMs, QString* valor) {
    if (!assinaturaDisponivel())
        return Espera::Recusada;
    const Alvo a = alvo(tipo);
    if (a.conexao == -1 || !a.handle)
        return Espera::Falhou;
    // A handle is watched once per connection; later waits go straight to WaitOPCItemChange.
    bool vigiado = false;
    {
        QMutexLocker trava(&m_mutex);
        vigiado = m_vigiados.count(a.handle) > 0;
    }
    if (!vigiado) {
        const int r = m_biblioteca->WatchOPCItem(a.conexao, a.grupo, a.handle);
        QMutexLocker trava(&m_mutex);
        // Refused, or this item cannot be monitored though it can be read.
        if (r == OPC_ERRO_ASSINATURA || r == OPC_ERRO_ITEM) {
            // Nothing in this class clears the flag, so the refusal also holds after a
            // reconnection and every later wait returns Recusada at once.
            m_assinaturaRecusada = true;
            return Espera::Recusada;
        }
        // The handle is not noted as watched, so the next wait asks for the watch again.
        if (r != OPC_OK)
            return Espera::Falhou;
        m_vigiados.insert(a.handle);
    }
    OpcVariant v{};
    // May block for up to `limiteMs`, hence without the lock. `valor` is written only when a
    // change is reported.
    switch (m_biblioteca->WaitOPCItemChange(a.conexao, a.grupo, a.handle, limiteMs, &v)) {
    case OPC_MUDOU:
        *valor = QString::fromUtf8(v.texto);
        return Espera::Mudou;
    case OPC_SEM_MUDANCA:
        return Espera::SemMudanca;
    default:
        // The handle stays in m_vigiados, so the next call waits again without a new watch.
        return Espera::Falhou;
    }
}

void VinculoOpc::desconectar() {
    if (!m_ativo)
        return;
    QMutexLocker trava(&m_mutex);
    // Makes a repeated release do nothing, as when the destructor runs after the stop has already
    // disconnected.
    if (m_conexao == -1)
        return;
    // Items in the order they were added, each by its handle.
    for (int i = 0; i < m_numselecteditems && i <= kMaximoItens; ++i)
        for (auto& [tipo, tabela] : myitemhandle)
            if (tabela[size_t(i)])
                m_biblioteca->RemoveOPCItem(m_conexao, mygrouphandle, tabela[size_t(i)]);
    // The group goes after its items and before the connection that holds it.
    m_biblioteca->RemoveOPCGroup(m_conexao, mygrouphandle);
    m_biblioteca->DisconnectOPC(m_conexao);
    // Handles mean nothing on another connection, so the tables, the watched set and the count go
    // together. The -1 also tells an adicionarItem still under way that its connection is gone.
    myitemhandle.clear();
    m_vigiados.clear();
    m_numselecteditems = 0;
    m_conexao = -1;
}

QString VinculoOpc::motivoFalha() const {
    QMutexLocker trava(&m_mutex);
    return m_motivoFalha;
}

int VinculoOpc::myconnectionhandle() const {
    QMutexLocker trava(&m_mutex);
    return m_conexao;
}

int VinculoOpc::mynumselecteditems() const {
    QMutexLocker trava(&m_mutex);
    return m_numselecteditems;
}

// The names found by the last successful conectar; desconectar leaves them in place.
QStringList VinculoOpc::myitemlist() const {
    QMutexLocker trava(&m_mutex);
    return m_itemlist;
}

int VinculoOpc::myquality() const {
    QMutexLocker trava(&m_mutex);
    return m_quality;
}
