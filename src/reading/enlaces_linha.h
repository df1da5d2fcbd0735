#pragma once
// The line's equipment that is away (a serial port unplugged, the OPC server
// not answering) and what the status line says while the line waits for it.
// Used on the user-interface thread only (device watchers and queued steps).
#include <QList>
#include <QPair>
#include <QString>

class EnlacesLinha {
public:
    // `chave` names the link ("leitor", "balanca", "opc"); `textoEspera` is
    // the status while it is away.
    void perdido(const QString& chave, const QString& textoEspera) {
        for (auto& e : m_perdidos)
            if (e.first == chave) {
                e.second = textoEspera;
                return;
            }
        m_perdidos.append({chave, textoEspera});
    }
    void recuperado(const QString& chave) {
        m_perdidos.removeIf([&](const QPair<QString, QString>& e) { return e.first == chave; });
    }
    bool perdido(const QString& chave) const {
        for (const auto& e : m_perdidos)
            if (e.first == chave)
                return true;
        return false;
    }
    // The wait of the link that went away first; empty when all are there.
    QString textoEspera() const { return m_perdidos.isEmpty() ? QString() : m_perdidos.first().second; }

private:
    QList<QPair<QString, QString>> m_perdidos;
};
