#include "labels/designacao_porta.h"

#include "labels/spooler_cups.h"
#include "module/module_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace korva::labels {

namespace {

QString portaConfigurada(const QString& porta) {
    // A slash would add a level to the Impressoras/ key, so device paths skip the lookup.
    if (porta.trimmed().isEmpty() || porta.contains(QLatin1Char('/')))
        return {};
    const ModuleSettings& config = ModuleSettings::instance();
    const QString chave = QStringLiteral("Impressoras/");
    QString valor = config.value(chave + porta.trimmed()).toString();
    // The exact spelling goes first: "lpt1" tries Impressoras/lpt1, then Impressoras/LPT1.
    if (valor.isEmpty())
        valor = config.value(chave + porta.trimmed().toUpper()).toString();
    return valor.trimmed();
}

DesignacaoPorta interpretar(const QString& porta, bool aceitaPrn, bool segueConfiguracao) {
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
    } else if (const QString configurada = segueConfiguracao ? portaConfigurada(porta) : QString();
               !configurada.isEmpty()) {
        // Passing false ends the recursion after one step, so two entries that name each other
        // cannot loop.
        d = interpretar(configurada, aceitaPrn, false);
    } else if (QDir::isAbsolutePath(porta)) {
        d.tipo = TipoPorta::Arquivo;
        d.caminho = porta;
    } else if (!porta.trimmed().isEmpty() && filaExiste(porta.trimmed())) {
        d.tipo = TipoPorta::Fila;
        d.caminho = porta.trimmed();
    }
    return d;
}

} // namespace

DesignacaoPorta interpretarPorta(const QString& porta, bool aceitaPrn) {
    return interpretar(porta, aceitaPrn, true);
}

QString mensagemPortaDesconhecida(const QString& porta) {
    return QCoreApplication::translate(
               "DesignacaoPorta",
               "A porta da impressora \"%1\" não é um dispositivo, uma fila de impressão nem uma "
               "impressora de rede (tcp://). Etiqueta não impressa! Verifique a porta da "
               "impressora da estação.")
        .arg(porta);
}

} // namespace korva::labels
