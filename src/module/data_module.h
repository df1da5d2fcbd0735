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
