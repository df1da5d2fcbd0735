/*
 * Builds the bytes a simulated scale sends, from command-line options to the finished reading.
 * lerOpcoesBalanca() fills a configuration; GeradorTextoBalanca keeps it together with the current
 * weight, the number of texts sent for that weight and the sequence number. Each proximo() call
 * advances this state and fills the template, while commands from standard input change the same
 * state between readings through novoPeso().
 */
#include "texto_balanca.h"
#include "texto_escapado.h"

#include <QCoreApplication>
#include <cstdio>

#include <cmath>

namespace korva::sim {

void adicionarOpcoesBalanca(QCommandLineParser& p) {
    p.addOption({"protocol",
                 "Preset layout: positional ({E}{P}), bracketed ([{U}{K}]) or sequence ({N} {P}).",
                 "name"});
    p.addOption({"template", "Layout of a reading with placeholders {E} {P} {K} {U} {N}.", "text"});
    p.addOption({"weights", "Weights in kg, comma separated (default 1.250).", "list"});
    p.addOption(
        {"per-weight", "Readings per weight before the next one; 0 = keep the first.", "n", "0"});
    p.addOption({"unstable", "Readings of each weight sent as still moving.", "n", "0"});
    p.addOption({"decimals", "Implied decimals of the weight field.", "n", "3"});
    p.addOption({"width", "Digits of the weight field.", "n", "6"});
    p.addOption({"stable-char", "Stability character of a stable reading.", "c", "S"});
    p.addOption({"unstable-char", "Stability character of a moving reading.", "c", "M"});
    p.addOption({"stx", "Start every reading with STX (code 2)."});
    p.addOption({"etx", "End every reading with ETX (code 3)."});
    p.addOption({"crlf", "End every reading with CR LF."});
    p.addOption({"prefix", "Text before every reading (C escapes such as \\x02).", "text"});
    p.addOption({"suffix", "Text after every reading (C escapes such as \\r\\n).", "text"});
    p.addOption({"interval", "Milliseconds between readings.", "ms", "100"});
    p.addOption({"first-sequence", "First weighing sequence number.", "n", "1"});
}

// Expects `cfg` to hold its defaults, since the layout and weights are replaced only when an
// option asks for it. Fields set before an error stay changed, so use `cfg` only when this returns
// true.
bool lerOpcoesBalanca(const QCommandLineParser& p, ConfiguracaoBalanca* cfg, QString* erro) {
    const QString protocolo = p.value("protocol");
    if (protocolo == "bracketed")
        cfg->modelo = "[{U}{K}]";
    else if (protocolo == "sequence")
        cfg->modelo = "{N} {P}";
    else if (!protocolo.isEmpty() && protocolo != "positional") {
        *erro = "unknown protocol " + protocolo;
        return false;
    }
    // Read after the preset, so an explicit template wins over --protocol.
    if (p.isSet("template"))
        cfg->modelo = p.value("template");
    if (p.isSet("weights")) {
        cfg->pesos.clear();
        for (const QString& w : p.value("weights").split(',', Qt::SkipEmptyParts)) {
            bool ok = false;
            cfg->pesos << w.trimmed().toDouble(&ok);
            if (!ok) {
                *erro = "bad weight " + w;
                return false;
            }
        }
        // Empty parts are skipped, so a list such as "," ends up with no weights. It is refused
        // here because proximo() takes the index modulo the list size.
        if (cfg->pesos.isEmpty()) {
            *erro = "no weights";
            return false;
        }
    }
    cfg->porPeso = p.value("per-weight").toInt();
    cfg->instaveis = p.value("unstable").toInt();
    cfg->decimais = p.value("decimals").toInt();
    cfg->largura = p.value("width").toInt();
    cfg->caracterEstavel = p.value("stable-char");
    cfg->caracterInstavel = p.value("unstable-char");
    // At least 1 ms, because a QTimer with interval 0 fires on every pass of the event loop.
    cfg->intervaloMs = std::max(1, p.value("interval").toInt());
    cfg->sequenciaInicial = p.value("first-sequence").toInt();
    // The order fixes the frame: STX, prefix, reading, suffix, ETX, CR LF. The control bytes
    // therefore enclose the user's own texts, and the line ending comes last.
    if (p.isSet("stx"))
        cfg->prefixo += '\x02';
    cfg->prefixo += desescapar(p.value("prefix"));
    cfg->sufixo = desescapar(p.value("suffix"));
    if (p.isSet("etx"))
        cfg->sufixo += '\x03';
    if (p.isSet("crlf"))
        cfg->sufixo += "\r\n";
    return true;
}

// Members are initialised in declaration order, so m_cfg already holds the moved configuration
// when the weight and the sequence number are read from it.
GeradorTextoBalanca::GeradorTextoBalanca(ConfiguracaoBalanca cfg)
    : m_cfg(std::move(cfg)), m_peso(m_cfg.pesos.value(0)), m_sequencia(m_cfg.sequenciaInicial) {}

// With porPeso 3 and instaveis 1, the first text is sent as moving and the next two as stable. The
// fourth call finds the count at 3, takes the next weight, raises the sequence number and sends a
// moving text again. After the last weight the list starts over.
QByteArray GeradorTextoBalanca::proximo() {
    if (m_cfg.porPeso > 0 && m_textosDoPeso >= m_cfg.porPeso) {
        m_indicePeso = (m_indicePeso + 1) % int(m_cfg.pesos.size());
        m_textosDoPeso = 0;
        m_peso = m_cfg.pesos.at(m_indicePeso);
        ++m_sequencia;
    }
    // Compared before the increment, while the count still means texts already sent for this
    // weight.
    const bool estavel = m_textosDoPeso >= m_cfg.instaveis;
    ++m_textosDoPeso;
    return formatar(estavel);
}

// The position in the list is left alone: when porPeso is above 0, the typed weight lasts that
// many texts and the list then goes on with the entry after the one it displaced.
void GeradorTextoBalanca::novoPeso(double kg) {
    m_peso = kg;
    m_textosDoPeso = 0;
    ++m_sequencia;
}

// With the defaults, 1.25 becomes 1250, is padded to 001250 and gives S001250 when stable. {P}
// drops the sign, which {K} keeps. The width is a minimum: 1234.5 gives the seven digits 1234500.
// Rounding keeps a product that lands just below a whole number from losing a unit.
QByteArray GeradorTextoBalanca::formatar(bool estavel) const {
    const auto campo =
        static_cast<long long>(std::llround(std::fabs(m_peso) * std::pow(10, m_cfg.decimais)));
    QString t = m_cfg.modelo;
    t.replace("{E}", estavel ? m_cfg.caracterEstavel : m_cfg.caracterInstavel);
    t.replace("{P}", QStringLiteral("%1").arg(campo, m_cfg.largura, 10, QLatin1Char('0')));
    t.replace("{K}", QString::number(m_peso, 'f', m_cfg.decimais));
    t.replace("{U}", estavel ? QString() : QStringLiteral("U "));
    t.replace("{N}", QString::number(m_sequencia));
    return m_cfg.prefixo + t.toLatin1() + m_cfg.sufixo;
}

bool comandoBalanca(const QString& linha, GeradorTextoBalanca& gerador) {
    // simplified() collapses runs of spaces, so extra blanks between "w" and the number do no
    // harm. A bad number leaves the weight as it was and returns false.
    const QStringList partes = linha.simplified().split(' ');
    if (partes.size() == 2 && partes[0] == "w") {
        bool ok = false;
        const double kg = partes[1].toDouble(&ok);
        if (ok)
            gerador.novoPeso(kg);
        return ok;
    }
    return false;
}

void atenderComandosBalanca(LinhasStdin& entrada, GeradorTextoBalanca& gerador,
                            const char* programa, std::function<bool(const QString&)> outros) {
    // The handler keeps references to `gerador` and the `programa` pointer, so both must outlive
    // `entrada`; `outros` is copied. It is asked before the weight command and can therefore claim
    // a line first.
    QObject::connect(&entrada, &LinhasStdin::linha, &entrada,
                     [&gerador, programa, outros](const QString& linha) {
                         if (linha == QLatin1String("q"))
                             QCoreApplication::quit();
                         else if (outros && outros(linha))
                             return;
                         else if (!comandoBalanca(linha, gerador))
                             std::fprintf(stderr, "%s: unknown command %s\n", programa,
                                          qPrintable(linha));
                     });
}

} // namespace korva::sim
