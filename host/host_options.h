#pragma once
#include <QString>
#include <QStringList>

// What the host was asked to do, from its command line.
struct HostOptions {
    QString connInfo;        // libpq connection string of the ERP database
    QString modulePath;      // the module's shared library
    int language = 1;        // LANGUAGE session parameter
    QString company = QStringLiteral("1"); // DEFAULT COMPANY session parameter
    QStringList extraParams; // further NAME=VALUE session parameters
    bool modal = true;
    QString station;         // workstation name (ClientName of a terminal session)
    QStringList moduleArgs;  // handed to the module through KORVA_HOST_ARGS
};

// Parses the arguments; on --help/--version or a bad option prints and exits.
HostOptions parseHostOptions(const QStringList& arguments);
