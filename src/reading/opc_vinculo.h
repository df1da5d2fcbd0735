#pragma once
// The OPC tag binding of a reading thread: the connection to the conveyor
// controller's OPC server, its one item group and the items registered by
// kind (0..31 the data items TagRead[i], 98 the write item TagWrite = DSR,
// 99 the identifier item TagIdent = DTR). On lines of any supplier but
// "Asuan" every operation returns at once without calling the library.
//
// The connection and the items (conectar, adicionarItem) and the reads run on
// the reading thread, while writes and the release may come from the window
// thread: the fields are guarded, the library calls are not (the library
// takes its own turns), so a server that does not answer never holds a
// caller that only needs the handles.
#include "reading/opc_biblioteca.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <set>

class VinculoOpc {
public:
    static constexpr int kTipoEscrita = 98;       // TagWrite, "DSR"
    static constexpr int kTipoIdentificador = 99; // TagIdent, "DTR"
    static constexpr int kMaximoItens = 100;      // names listed and item slots
    static constexpr int kTamanhoNome = 100;      // bytes of a name

    // `biblioteca` may be null on lines that are not "Asuan".
    VinculoOpc(const QString& esteira, const BibliotecaOpc* biblioteca);
    // Releases what is still registered (a thread that ended without the stop routine).
    ~VinculoOpc() { desconectar(); }
    VinculoOpc(const VinculoOpc&) = delete;
    VinculoOpc& operator=(const VinculoOpc&) = delete;

    bool ativo() const { return m_ativo; }

    // Connects to the server named by `servidor` (the endpoint URL), creates
    // the group and lists up to 100 of the server's item names, secured as
    // the settings say (opc_seguranca.h). False when the connection failed
    // (handle -1); motivoFalha() then says why when the operator can act on it.
    bool conectar(const QString& servidor);
    QString motivoFalha() const;
    // Registers `nome` (cut to 100 bytes) as an item of kind `tipo`; false
    // when the server refused it or no slot is left.
    bool adicionarItem(const QString& nome, int tipo);
    // Writes `valor` to the items of kind `tipo`; results are not examined.
    void escreverItem(int tipo, const QString& valor);
    // The value of the item of kind `tipo` as text; nothing when the read failed.
    std::optional<QString> lerItem(int tipo);
    // How a wait for an item's report ended.
    enum class Espera { Mudou, SemMudanca, Falhou, Recusada };
    // Whether waits use the server's reports (a subscription): the library
    // offers them, they are not turned off and the server has not refused them.
    bool assinaturaDisponivel() const;
    void definirAssinatura(bool ligada);
    // Waits up to `limiteMs` for a report of the item of kind `tipo` (watched
    // on first use): Mudou with its value in `valor`, SemMudanca, Falhou (the
    // connection or the server failed; the next wait tries again) or Recusada
    // (the server does not offer subscriptions: read instead from now on).
    Espera aguardarMudanca(int tipo, int limiteMs, QString* valor);
    // Removes every item and the group and disconnects; the handle becomes -1.
    void desconectar();

    int myconnectionhandle() const;
    int mynumselecteditems() const;
    QStringList myitemlist() const;
    int myquality() const;

private:
    // 1-based like the controller's tables; 0 = no handle.
    using TabelaItens = std::array<int, kMaximoItens + 1>;
    static QByteArray umBytePorCaractere(const QString& texto);
    // The connection, group and first item handle of kind `tipo` (0 = none).
    struct Alvo {
        int conexao = -1;
        int grupo = 0;
        int handle = 0;
    };
    Alvo alvo(int tipo) const;

    const bool m_ativo;
    const BibliotecaOpc* m_biblioteca;
    mutable QMutex m_mutex;
    char mysvrname[kTamanhoNome + 1] = {};
    bool myenablebuf = false;
    short mybuffer = 0;
    int m_conexao = -1;
    int mygrouphandle = 0;
    int myrate = 0;
    float mydeadband = 0;
    QByteArray mygroupname;
    QByteArray mymachinename;
    char myitemname[kTamanhoNome + 1] = {};
    QStringList m_itemlist;
    int m_numselecteditems = 0;
    std::map<int, TabelaItens> myitemhandle;
    int m_quality = 0;
    double mytimestamp = 0;
    bool m_assinaturaLigada = true;
    bool m_assinaturaRecusada = false;
    std::set<int> m_vigiados; // item handles watched on this connection
    QString m_motivoFalha;
};
