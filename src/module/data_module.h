#pragma once
// The module's shared services: the connection every statement names
// ("Data_Base"), whose handle is the host's, and the language dispatcher.
#include "module/language_dispatcher.h"

#include <QObject>

namespace korva::db {
class Connection;
}

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    korva::db::Connection& Database1;
    korva::TLangDispatcher siLangDispatcher_Main;

    // Makes a company the current company of the database session.
    void SetEmpresa(double CodigoEmpresa);

    // Runs whenever the connection opens a session of its own (never when it
    // adopts the host's handle): role, NLS parameters, company.
    void Database1AfterConnect(korva::db::Connection& connection);

private:
    void DataModuleCreate();
};

extern TDataModule_Library* DataModule_Library;

namespace korva {

// The console window's own session ("Data_Base_Janela"): its grid and its
// figures never queue behind a box's statements on "Data_Base", nor a box
// behind them. It is opened on the same servers, as the same user and set up
// like the module's own sessions (role, company, date settings), the first
// time a statement needs it, and again by itself after a lost session.
inline constexpr const char* kConexaoJanela = "Data_Base_Janela";
korva::db::Connection& conexaoJanela();
// Closes the window's session and forgets its settings (the module ends, or
// the host handed over another session).
void esquecerConexaoJanela();

} // namespace korva
