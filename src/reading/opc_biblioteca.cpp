/*
 * Loads the OPC client library on first use and hands out a table of its entry points. A call
 * settles the file's path, looks it up in a cache shared by all threads, and only on a miss opens
 * the file and fills the table. A table enters the cache once complete, so a failed load leaves
 * nothing behind and the next call tries again.
 */
#include "reading/opc_biblioteca.h"

#include "module/module_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
// Loaded files by path: the handles are never closed.
std::map<QString, BibliotecaOpc> g_carregadas;

// A failed dlsym is told by dlerror, so the first call clears any older message that would
// otherwise be taken for this symbol's.
template <typename F> void resolver(void* handle, const char* nome, F& destino) {
    dlerror();
    void* simbolo = dlsym(handle, nome);
    if (const char* erro = dlerror())
        throw ECargaBibliotecaOpc(QString::fromLocal8Bit(erro));
    if (!simbolo)
        throw ECargaBibliotecaOpc(
            QStringLiteral("%1: entry point missing").arg(QLatin1String(nome)));
    destino = reinterpret_cast<F>(simbolo);
}

} // namespace

QString nomeBibliotecaOpc() {
    return QStringLiteral("libkorva_opc.so");
}

const BibliotecaOpc& carregarBibliotecaOpc(const QString& arquivo) {
    QString nome = arquivo;
    if (nome.isEmpty())
        nome = korva::ModuleSettings::instance()
                   .value(QStringLiteral("opc/biblioteca"), nomeBibliotecaOpc())
                   .toString();
    const QString caminho = QFileInfo(nome).isAbsolute()
                                ? nome
                                : QDir(QCoreApplication::applicationDirPath()).filePath(nome);

    // Held through the load as well as the lookup, so two threads asking for the same path cannot
    // both open it.
    std::lock_guard<std::mutex> trava(g_mutex);
    if (auto it = g_carregadas.find(caminho); it != g_carregadas.end())
        return it->second;
    if (!QFileInfo::exists(caminho))
        throw ECargaBibliotecaOpc(
            QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"%1\"!").arg(nome));
    // RTLD_NOW makes unresolved functions fail here, where the error can be reported, instead of
    // at their first call.
    void* handle = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw ECargaBibliotecaOpc(QString::fromLocal8Bit(dlerror()));
    BibliotecaOpc b;
    try {
        resolver(handle, "ConnectOPC", b.ConnectOPC);
        resolver(handle, "AddOPCGroup", b.AddOPCGroup);
        resolver(handle, "NumberOfOPCItems", b.NumberOfOPCItems);
        resolver(handle, "GetOPCItemName", b.GetOPCItemName);
        resolver(handle, "AddOPCItem", b.AddOPCItem);
        resolver(handle, "ReadOPCItem", b.ReadOPCItem);
        resolver(handle, "ConvertFileTimeToVBDate", b.ConvertFileTimeToVBDate);
        resolver(handle, "WriteOPCItem", b.WriteOPCItem);
        resolver(handle, "DisconnectOPC", b.DisconnectOPC);
        resolver(handle, "RemoveOPCItem", b.RemoveOPCItem);
        resolver(handle, "RemoveOPCGroup", b.RemoveOPCGroup);
        // Both or neither: a wait needs its watch.
        b.WatchOPCItem = reinterpret_cast<decltype(b.WatchOPCItem)>(dlsym(handle, "WatchOPCItem"));
        b.WaitOPCItemChange =
            reinterpret_cast<decltype(b.WaitOPCItemChange)>(dlsym(handle, "WaitOPCItemChange"));
        // With only one of the two present, both are cleared, so testing either pointer is enough.
        if (!b.WatchOPCItem || !b.WaitOPCItemChange) {
            b.WatchOPCItem = nullptr;
            b.WaitOPCItemChange = nullptr;
        }
        b.SetOPCTextOption =
            reinterpret_cast<decltype(b.SetOPCTextOption)>(dlsym(handle, "SetOPCTextOption"));
        b.GetOPCLastError =
            reinterpret_cast<decltype(b.GetOPCLastError)>(dlsym(handle, "GetOPCLastError"));
    } catch (...) {
        // Reached when a required entry point is missing; the exception already holds its own copy
        // of the loader's text.
        dlclose(handle);
        throw;
    }
    // References to std::map elements survive later insertions, so the returned table stays valid
    // when other files are loaded.
    return g_carregadas.emplace(caminho, b).first->second;
}
