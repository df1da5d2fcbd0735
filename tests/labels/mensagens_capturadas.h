#pragma once
// Collects the operator messages of a print routine in place of the message
// window, so a test can read their exact texts, font sizes and sound flags.
#include "labels/mensagem_operador.h"

#include <QList>
#include <QString>

namespace korva::test {

struct MensagemCapturada {
    QString texto;
    int tamanhoFonte = 0;
    bool som = false;
};

class MensagensCapturadas {
public:
    labels::MensagemOperador receptor() {
        return [this](const QString& texto, int tamanho, bool som) {
            m_lista.append({texto, tamanho, som});
        };
    }
    const QList<MensagemCapturada>& lista() const { return m_lista; }

private:
    QList<MensagemCapturada> m_lista;
};

} // namespace korva::test
