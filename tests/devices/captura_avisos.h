/*
 * Installs a handler through definirTratadorAvisos for as long as the object lives and appends
 * each warning to a list. The destructor puts the previous handler back. The handler and avisos()
 * lock the same mutex, so textos() reads through avisos() and must not lock it again.
 */
#pragma once
// Collects the warnings the device routines show, instead of message boxes.
#include "devices/avisos.h"

#include <QList>
#include <mutex>

namespace korva::test {

class CapturaAvisos {
public:
    CapturaAvisos() {
        m_anterior = devices::definirTratadorAvisos([this](const devices::Aviso& a) {
            std::lock_guard lock(m_mutex);
            m_avisos << a;
        });
    }
    ~CapturaAvisos() { devices::definirTratadorAvisos(m_anterior); }
    // The installed handler holds this object's address, so a copy would not receive warnings but
    // would reinstall the old handler when destroyed.
    CapturaAvisos(const CapturaAvisos&) = delete;
    CapturaAvisos& operator=(const CapturaAvisos&) = delete;

    QList<devices::Aviso> avisos() const {
        std::lock_guard lock(m_mutex);
        return m_avisos;
    }
    QStringList textos() const {
        QStringList t;
        for (const auto& a : avisos())
            t << a.texto;
        return t;
    }

private:
    mutable std::mutex m_mutex;
    QList<devices::Aviso> m_avisos;
    devices::TratadorAvisos m_anterior;
};

} // namespace korva::test
