#pragma once
// The failure of a print routine that reports by raising (ImprimirTextoPorta):
// the message is the operator text, shown as it is by the label thread.
#include <QString>
#include <stdexcept>

namespace korva::labels {

class ErroImpressao : public std::runtime_error {
public:
    explicit ErroImpressao(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace korva::labels
