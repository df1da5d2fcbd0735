// Torfresma conveyor controller: connects to the module's server port, sends
// one box pattern at a time, prints the module's reply to each and waits for
// it before the next box. Bad messages for robustness runs: failure words,
// garbage, partial and oversized messages, connect/disconnect loops, scripts.
//
//   torfresma --connect 127.0.0.1:9601 --box 1003:2030030001:1:21350
//   torfresma --from-db "host=... dbname=korva" --line 3 --count 10 --interval 1000
#include "cliente_torfresma.h"
#include "formato_caixa.h"
#include "opcoes_esteira.h"
#include "texto_visivel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>
#include <csignal>
#include <cstdio>

using namespace korva::sim;

namespace {

// Yields the text's only UTF-16 unit; an empty or longer value is replaced by padrao instead of
// being refused, so "--temperature RX" still builds patterns with 'R'.
QChar umCaractere(const QString& texto, QChar padrao) {
    return texto.size() == 1 ? texto[0] : padrao;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Writing to a connection the module has already closed would otherwise raise SIGPIPE, whose
    // default action kills the process; ignored, the write just fails and the run can go on.
    std::signal(SIGPIPE, SIG_IGN);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Torfresma conveyor controller simulator: a TCP client sending box patterns to the\n"
            "module and printing every reply (\"reply 200: Transação OK\", \"reply 400: ...\").\n"
            "Steps run in this order: --connect-loop, --pattern, --box, --from-db, --fail-word,\n"
            "--garbage, --oversized, --script. Pattern: 9-digit product code, 10-digit pre-label "
            "id,\n"
            "temperature, line type, unused, 2-digit pieces, \"%\", grams, \"g\".\n\n") +
        QString::fromLatin1(kAjudaRoteiro));
    parser.addHelpOption();
    parser.addOption(
        {"connect", "Module's Torfresma server (loopback).", "host:port", "127.0.0.1:9601"});
    parser.addOption({"connect-timeout", "Keep retrying the connection this long.", "ms", "30000"});
    parser.addOption(
        {"reply-timeout", "Wait this long for the reply to each message.", "ms", "10000"});
    parser.addOption({"no-wait", "Do not wait for replies (they are still printed)."});
    parser.addOption({"interval", "Pause after each message's reply.", "ms", "0"});
    parser.addOption(
        {"linger", "Keep reading replies this long after the last step.", "ms", "500"});
    parser.addOption({"pattern", "Send this pattern as given (C escapes; repeatable).", "text"});
    parser.addOption(
        {"box", "Send a pattern built from PRODUCT:PRELABEL:PIECES:GRAMS (repeatable).", "box"});
    parser.addOption({"temperature", "Temperature character of built patterns.", "c", "R"});
    parser.addOption({"line-type", "Line-type character of built patterns.", "c", "1"});
    parser.addOption(
        {"fail-word", "Send this failure word as given, e.g. ERRO1, erro10 (repeatable).", "word"});
    parser.addOption({"connect-loop", "Connect and disconnect N times first.", "n"});
    parser.addOption({"loop-delay", "Pause between the rounds of --connect-loop.", "ms", "0"});
    adicionarOpcoesEsteira(parser);
    // Every option has to be registered by now: process() ends the program itself on an unknown
    // option, and also after printing --help.
    parser.process(app);

    QString erro;
    OpcoesCliente op;
    // The values go straight into op, and the chain stops at the first one that fails, so erro is
    // reported for that option alone.
    if (!lerEndereco(parser.value("connect"), &op.host, &op.porta, &erro) ||
        !lerInteiro(parser, "connect-timeout", &op.prazoConexaoMs, &erro) ||
        !lerInteiro(parser, "reply-timeout", &op.prazoRespostaMs, &erro) ||
        !lerInteiro(parser, "interval", &op.intervaloMs, &erro) ||
        !lerInteiro(parser, "linger", &op.esperaFinalMs, &erro))
        return recusarOpcoes("torfresma", erro);
    op.esperaRespostas = !parser.isSet("no-wait");
    op.terminador = terminador(parser);
    const QChar temperatura = umCaractere(parser.value("temperature"), QLatin1Char('R'));
    const QChar tipoLinha = umCaractere(parser.value("line-type"), QLatin1Char('1'));

    // An empty optional means a refused option and ends the run, while an empty list just adds no
    // steps. The same holds for the optionals below. The order in which lists are appended to
    // passos is the order in which the steps run.
    const std::optional<QList<Passo>> ciclo = passosCicloConexao(parser, "connect-loop", &erro);
    if (!ciclo)
        return recusarOpcoes("torfresma", erro);
    QList<Passo> passos = *ciclo;
    passos << passosMensagens(parser, "pattern");
    for (const QString& b : parser.values("box")) {
        std::optional<CaixaTorfresma> caixa = lerCaixaTorfresma(b, &erro);
        if (!caixa)
            return recusarOpcoes("torfresma", erro);
        // The --box text carries only product, pre-label, pieces and grams, so these two
        // characters come from their own options and are the same for every built box.
        caixa->temperatura = temperatura;
        caixa->tipoLinha = tipoLinha;
        const std::optional<QByteArray> m = padraoTorfresma(*caixa, &erro);
        if (!m)
            return recusarOpcoes("torfresma", erro);
        passos << passoMensagem(*m);
    }
    // Turns a database row into the same pattern that --box builds. The weight is in kilograms and
    // is rounded, not truncated: 21.35 kg gives 21350 g even if the floating-point product falls
    // just below it.
    const auto formatar = [&](const CaixaBanco& c, QString* e) {
        CaixaTorfresma t;
        t.codigoProduto = c.codigoProduto;
        t.idPreEtiqueta = c.idPreEtiqueta;
        t.pecas = c.pecas;
        t.gramas = std::llround(c.pesoKg * 1000);
        t.temperatura = temperatura;
        t.tipoLinha = tipoLinha;
        return padraoTorfresma(t, e);
    };
    const std::optional<QList<Passo>> doBanco = passosDoBanco(parser, false, formatar, &erro);
    if (!doBanco)
        return recusarOpcoes("torfresma", erro);
    passos << *doBanco;
    // Failure words skip padraoTorfresma and its checks, so any text goes out as its UTF-8 bytes.
    for (const QString& w : parser.values("fail-word"))
        passos << passoMensagem(w.toUtf8());
    const std::optional<QList<Passo>> deTeste = passosDeTeste(parser, &erro);
    if (!deTeste)
        return recusarOpcoes("torfresma", erro);
    passos << *deTeste;
    // Has to come after the last append, because it is handed the complete list; steps added later
    // would not pass through it.
    if (!aplicarDivisao(parser, passos, &erro))
        return recusarOpcoes("torfresma", erro);
    if (passos.isEmpty())
        return recusarOpcoes("torfresma", QStringLiteral("nothing to send (see --help)"));

    // The client is created only once all options are accepted and there is at least one step, so
    // a refused command line never starts playing steps.
    ClienteTorfresma cliente(op);
    // The exit status reflects only what executar returns. Replies that timed out are not checked
    // here, so a calling script has to look for them in the printed lines.
    return cliente.executar(passos) ? 0 : 1;
}
