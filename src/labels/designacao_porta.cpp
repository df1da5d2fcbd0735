#include "labels/designacao_porta.h"

#include <QUrl>

namespace korva::labels {

DesignacaoPorta interpretarPorta(const QString& porta, bool aceitaPrn) {
    DesignacaoPorta d;
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        d.tipo = TipoPorta::Generic;
    } else if (porta == QLatin1String("TSPRN") || (aceitaPrn && porta == QLatin1String("PRN"))) {
        d.tipo = TipoPorta::ImpressoraAtualTexto;
    } else if (porta.trimmed().startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(porta.trimmed(), QUrl::StrictMode);
        d.tipo = TipoPorta::Rede;
        d.host = url.host();
        const int p = url.port(kPortaRawPadrao);
        d.porta = p > 0 && p <= 65535 ? quint16(p) : 0;
    }
    return d;
}

} // namespace korva::labels
