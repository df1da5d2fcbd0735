// Aplipack conveyor controller: listens for the module's connection and sends
// it box messages in the controller's layout, from arguments, a script or the
// database's unused pre-labels; also the bad ones ("NO LEIDO", garbage,
// partial and oversized messages, dropped connections).
//
//   aplipack --listen 127.0.0.1:9602 --box A203002:1002:1:21.35
//   aplipack --from-db "host=... dbname=korva" --line 2 --count 5
#include "formato_caixa.h"
#include "opcoes_esteira.h"
#include "servidor_aplipack.h"
#include "texto_visivel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

using namespace korva::sim;

// Builds the whole list of steps before the port is opened, so a bad option, box or database row
// is refused before any module can connect. Every refusal goes through recusarOpcoes, whose result
// becomes the exit code; a run that could not be completed gives 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Writing to a pipe or socket whose other end has gone would otherwise kill the process;
    // ignored, it comes back as a write error.
    std::signal(SIGPIPE, SIG_IGN);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Aplipack conveyor controller simulator: a TCP server; the module connects to it and\n"
            "receives box messages. Steps run in this order: --disconnect-loop, --message, --box,\n"
            "--from-db, --no-leido, --garbage, --oversized, --script. Message layout (positions):\n"
            "1-2 prefix, 3-9 alphanumeric pre-label id, 10 \";\", 11-16 product code, 17-19 \"0\" "
            "and\n"
            "two-digit pieces, 20 \";\", 21-25 weight in kg (\"21.35\"). After the steps it keeps\n"
            "serving (prints input, accepts reconnections) unless --exit-when-done.\n\n") +
        QString::fromLatin1(kAjudaRoteiro));
    parser.addHelpOption();
    parser.addOption({"listen", "Address to listen on (loopback; port 0 picks one).", "host:port",
                      "127.0.0.1:9602"});
    parser.addOption({"wait-client",
                      "Give up when the module has not connected within this time "
                      "(0 = wait for ever).",
                      "ms", "0"});
    parser.addOption({"interval", "Pause after each message.", "ms", "2000"});
    parser.addOption(
        {"linger", "With --exit-when-done: keep reading this long at the end.", "ms", "500"});
    parser.addOption({"exit-when-done", "Exit after the last step."});
    parser.addOption({"message", "Send this message as given (C escapes; repeatable).", "text"});
    parser.addOption(
        {"box", "Send a message built from IDALFA:PRODUCT:PIECES:KG (repeatable).", "box"});
    parser.addOption({"prefix", "Characters 1-2 of built messages.", "xx", "01"});
    parser.addOption(
        {"no-leido", "Send N messages reporting an unread pre-label (\"NO LEIDO\").", "n"});
    parser.addOption(
        {"disconnect-loop", "Accept and drop the module's connection N times first.", "n"});
    parser.addOption({"loop-delay", "Pause between the rounds of --disconnect-loop.", "ms", "0"});
    adicionarOpcoesEsteira(parser);
    // Prints and exits by itself for --help and for unknown options, so the code below sees a
    // command line that parsed.
    parser.process(app);

    QString erro;
    OpcoesServidor op;
    // Stops at the first value that fails, so `erro` describes that one and the remaining fields
    // keep their defaults.
    if (!lerEndereco(parser.value("listen"), &op.host, &op.porta, &erro) ||
        !lerInteiro(parser, "wait-client", &op.prazoClienteMs, &erro) ||
        !lerInteiro(parser, "interval", &op.intervaloMs, &erro) ||
        !lerInteiro(parser, "linger", &op.esperaFinalMs, &erro))
        return recusarOpcoes("aplipack", erro);
    op.sairAoTerminar = parser.isSet("exit-when-done");
    op.terminador = terminador(parser);
    const QString prefixo = parser.value("prefix");

    // No value means an error, described in `erro`; a list, even an empty one, means carry on. The
    // other step builders below follow the same convention.
    const std::optional<QList<Passo>> ciclo = passosCicloConexao(parser, "disconnect-loop", &erro);
    if (!ciclo)
        return recusarOpcoes("aplipack", erro);
    // The order of these appends is the order of sending, whatever the order on the command line:
    // with --box written before --message, the message still goes first.
    QList<Passo> passos = *ciclo;
    passos << passosMensagens(parser, "message");
    for (const QString& b : parser.values("box")) {
        std::optional<CaixaAplipack> caixa = lerCaixaAplipack(b, &erro);
        if (!caixa)
            return recusarOpcoes("aplipack", erro);
        // The prefix is not part of the IDALFA:PRODUCT:PIECES:KG text, so it is filled in between
        // reading the box and building its message.
        caixa->prefixo = prefixo;
        // A box that was read correctly can still be refused here, when no message can be built
        // from it.
        const std::optional<QByteArray> m = mensagemAplipack(*caixa, &erro);
        if (!m)
            return recusarOpcoes("aplipack", erro);
        passos << passoMensagem(*m);
    }
    // Database rows go through the same mensagemAplipack as --box, so both sources share one
    // layout and one set of refusals. A row that cannot be formatted reports its reason through
    // `e`.
    const auto formatar = [&](const CaixaBanco& c, QString* e) {
        CaixaAplipack a;
        a.idAlfa = c.idAlfa;
        a.codigoProduto = c.codigoProduto;
        a.pecas = c.pecas;
        a.pesoKg = c.pesoKg;
        a.prefixo = prefixo;
        return mensagemAplipack(a, e);
    };
    const std::optional<QList<Passo>> doBanco = passosDoBanco(parser, true, formatar, &erro);
    if (!doBanco)
        return recusarOpcoes("aplipack", erro);
    passos << *doBanco;
    if (parser.isSet("no-leido")) {
        // With the default prefix and N = 2 the messages are "01NO LEIDO 001" and "01NO LEIDO
        // 002"; N = 0 adds none.
        int n = 0;
        if (!lerInteiro(parser, "no-leido", &n, &erro))
            return recusarOpcoes("aplipack", erro);
        // Numbered, so that consecutive reports are different messages.
        for (int i = 1; i <= n; ++i)
            passos << passoMensagem(QStringLiteral("%1NO LEIDO %2")
                                        .arg(prefixo)
                                        .arg(i, 3, 10, QLatin1Char('0'))
                                        .toUtf8());
    }
    const std::optional<QList<Passo>> deTeste = passosDeTeste(parser, &erro);
    if (!deTeste)
        return recusarOpcoes("aplipack", erro);
    passos << *deTeste;
    // Works on the finished list, so it has to follow the last append; steps added after it would
    // be left out.
    if (!aplicarDivisao(parser, passos, &erro))
        return recusarOpcoes("aplipack", erro);

    // The server takes its own copy of the options, so `op` must be complete by now.
    ServidorAplipack servidor(op);
    if (!servidor.escutar(&erro))
        return recusarOpcoes("aplipack", erro);
    // Comes back after the last step just with --exit-when-done, or earlier on a failure;
    // otherwise the program serves until it is stopped from outside.
    return servidor.executar(passos) ? 0 : 1;
}
