#pragma once
// The failure of a print routine that reports by raising (ImprimirTextoPorta):
// the message is the operator text, shown as it is by the label thread.
#include "db/error.h"

#include <QString>

namespace korva::labels {

class ErroImpressao : public korva::Error {
public:
    explicit ErroImpressao(const QString& mensagem) : korva::Error(Kind::Printing, mensagem) {}
};

} // namespace korva::labels
