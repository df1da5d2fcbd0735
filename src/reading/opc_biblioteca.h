#pragma once
// The OPC client library (libkorva_opc.so), loaded at run time by the reading
// thread of an OPC line: found beside the host executable unless the setting
// "opc/biblioteca" (korva.ini) names another file, its entry points taken by
// name, kept loaded for the rest of the process.
#include "db/error.h"
#include "korva_opc.h"

#include <QString>

// The load failed; the text is the one the operator sees.
class ECargaBibliotecaOpc : public korva::Error {
public:
    explicit ECargaBibliotecaOpc(const QString& texto) : korva::Error(Kind::OpcLibrary, texto) {}
};

struct BibliotecaOpc {
    decltype(&::ConnectOPC) ConnectOPC = nullptr;
    decltype(&::AddOPCGroup) AddOPCGroup = nullptr;
    decltype(&::NumberOfOPCItems) NumberOfOPCItems = nullptr;
    decltype(&::GetOPCItemName) GetOPCItemName = nullptr;
    decltype(&::AddOPCItem) AddOPCItem = nullptr;
    decltype(&::ReadOPCItem) ReadOPCItem = nullptr;
    decltype(&::ConvertFileTimeToVBDate) ConvertFileTimeToVBDate = nullptr;
    decltype(&::WriteOPCItem) WriteOPCItem = nullptr;
    decltype(&::DisconnectOPC) DisconnectOPC = nullptr;
    decltype(&::RemoveOPCItem) RemoveOPCItem = nullptr;
    decltype(&::RemoveOPCGroup) RemoveOPCGroup = nullptr;
    // Optional: null when the library has none (an older one); the caller
    // then reads instead of waiting for reports.
    decltype(&::WatchOPCItem) WatchOPCItem = nullptr;
    decltype(&::WaitOPCItemChange) WaitOPCItemChange = nullptr;
    // Optional as well: a library without them speaks no security.
    decltype(&::SetOPCTextOption) SetOPCTextOption = nullptr;
    decltype(&::GetOPCLastError) GetOPCLastError = nullptr;
};

// The library's file name beside the executable.
QString nomeBibliotecaOpc();

// Loads `arquivo` (or, when empty, the configured file) once per file and
// returns its entry points; raises ECargaBibliotecaOpc with
// "Ocorreu uma falha na carga da biblioteca dinâmica "<arquivo>"!" when the
// file does not exist, with the system's message when loading fails or one
// of the eleven entry points is missing.
const BibliotecaOpc& carregarBibliotecaOpc(const QString& arquivo = QString());
