#pragma once
// Settings of the module that do not live in the ERP database: the database
// role, the serial port map, the error sound, the OPC client library and
// printer overrides. Read from an INI file: $KORVA_SETTINGS, else
// "korva.ini" beside the host executable; a missing file leaves the defaults.
#include <QString>
#include <QVariant>

namespace korva {

class ModuleSettings {
public:
    // The process-wide settings, loaded on first use.
    static ModuleSettings& instance();

    // Re-reads the file (tests point $KORVA_SETTINGS elsewhere and reload).
    void reload();
    QString fileName() const { return m_fileName; }

    // The database role the module's statements run under once the module
    // opens a session of its own. PostgreSQL enables a role by membership, so
    // no role password is kept anywhere.
    QString roleName() const;

    // The station's state folder, where what must outlive the process is
    // kept (the journal of log rows the database could not take):
    // "estado/pasta" of the file; else the service's state folder
    // ($STATE_DIRECTORY, as systemd's StateDirectory= gives it); else
    // $KORVA_STATE_DIR; else $XDG_STATE_HOME/korva (~/.local/state/korva).
    QString stateFolder() const;

    // Any other value by "group/key"; `fallback` when absent.
    QVariant value(const QString& key, const QVariant& fallback = {}) const;

private:
    ModuleSettings();
    QString m_fileName;
};

} // namespace korva
