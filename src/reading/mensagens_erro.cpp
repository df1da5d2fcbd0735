#include "reading/mensagens_erro.h"

namespace MensagensErro {

int codigoErro(const QString& mensagem) {
    const QString t = mensagem.trimmed();
    if (!t.contains(QLatin1String("ERROR")))
        return 0;
    // Characters 7 to 10 of the text, as the grid has always read them.
    bool ok = false;
    const int codigo = t.mid(6, 4).toInt(&ok);
    return ok ? codigo : 0;
}

} // namespace MensagensErro
