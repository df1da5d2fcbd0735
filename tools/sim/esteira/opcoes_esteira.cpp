/*
 * Turns the command-line options shared by the controller simulators into lists of Passo steps.
 * adicionarOpcoesEsteira registers options before parsing; the passos functions then each build a
 * list, and aplicarDivisao goes over the finished steps to add the --partial split. In the
 * functions that return an optional, an absent option gives an empty list, while nullopt means an
 * error described in erro.
 */
#include "opcoes_esteira.h"

#include "texto_visivel.h"

#include <QFile>
#include <QHostAddress>
#include <cstdio>

namespace korva::sim {

void adicionarOpcoesEsteira(QCommandLineParser& parser) {
    parser.addOption({"from-db",
                      "Send boxes of unused pre-labels of --line from this database "
                      "(libpq connection string); adds pre-labels when none are left.",
                      "conninfo"});
    parser.addOption({"line", "Production line for --from-db.", "id"});
    parser.addOption({"count", "Number of boxes for --from-db.", "n", "1"});
    parser.addOption({"seed", "Seed of the weights (--from-db) and of --garbage.", "n", "1"});
    parser.addOption({"garbage", "Send N messages of random bytes.", "n"});
    parser.addOption(
        {"oversized", "Send one message of this many bytes (1048576 = 1 MB).", "bytes"});
    parser.addOption({"script", "Send the steps of this script file (format below).", "file"});
    parser.addOption(
        {"partial", "Send every message in two writes: N bytes, a pause of MS, the rest.", "N:MS"});
    // The default is escape text, not the two control characters; terminador decodes it like a
    // value typed by the user.
    parser.addOption({"terminator", "Appended to every message (C escapes).", "text", "\\r\\n"});
}

// The program must register opcao and "loop-delay" itself, since adicionarOpcoesEsteira doesn't
// add them.
std::optional<QList<Passo>> passosCicloConexao(const QCommandLineParser& parser,
                                               const QString& opcao, QString* erro) {
    QList<Passo> passos;
    if (!parser.isSet(opcao))
        return passos;
    int vezes = 0, pausa = 0;
    if (!lerInteiro(parser, opcao, &vezes, erro) || !lerInteiro(parser, "loop-delay", &pausa, erro))
        return std::nullopt;
    passos << passoCicloConexao(vezes, pausa);
    return passos;
}

QList<Passo> passosMensagens(const QCommandLineParser& parser, const QString& opcao) {
    QList<Passo> passos;
    for (const QString& m : parser.values(opcao))
        passos << passoMensagem(desescaparMensagem(m));
    return passos;
}

// Fetches the boxes and has formatar turn each into a controller's message. erro must not be null,
// as it is written without a check. The first box that can't be formatted discards the whole list,
// but pre-labels added by caixasDoBanco are already committed by then and remain.
std::optional<QList<Passo>> passosDoBanco(const QCommandLineParser& parser, bool exigeIdAlfa,
                                          const FormatarCaixa& formatar, QString* erro) {
    QList<Passo> passos;
    if (!parser.isSet("from-db"))
        return passos;
    bool ok = false;
    // Without --line the value is empty, the conversion fails, and the check below reports it.
    const qint64 linha = parser.value("line").toLongLong(&ok);
    int quantidade = 0, semente = 0;
    if (!ok || linha <= 0) {
        *erro = QStringLiteral("--from-db needs --line ID");
        return std::nullopt;
    }
    if (!lerInteiro(parser, "count", &quantidade, erro) ||
        !lerInteiro(parser, "seed", &semente, erro))
        return std::nullopt;
    QList<CaixaBanco> caixas;
    try {
        // Exceptions stop here: callers see database trouble as nullopt and a text. libpq messages
        // end in a newline, which trimmed removes.
        caixas = caixasDoBanco(parser.value("from-db"), linha, quantidade, exigeIdAlfa,
                               quint32(semente));
    } catch (const ErroCaixasBanco& e) {
        *erro = QString::fromUtf8(e.what()).trimmed();
        return std::nullopt;
    }
    for (const CaixaBanco& c : caixas) {
        const std::optional<QByteArray> m = formatar(c, erro);
        if (!m)
            return std::nullopt;
        std::printf("box prelabel=%lld%s product=%s pieces=%d kg=%.2f%s\n", c.idPreEtiqueta,
                    c.idAlfa.isEmpty() ? "" : qPrintable(QStringLiteral(" alfa=") + c.idAlfa),
                    qPrintable(c.codigoProduto), c.pecas, c.pesoKg, c.nova ? " new" : "");
        passos << passoMensagem(*m);
    }
    // Output to a pipe is buffered in blocks, so without the flush a reading program could get the
    // box lines late.
    std::fflush(stdout);
    return passos;
}

// Appends in a fixed order, whatever the order on the command line. An error in a later option
// drops the steps of the earlier ones. erro must not be null.
std::optional<QList<Passo>> passosDeTeste(const QCommandLineParser& parser, QString* erro) {
    QList<Passo> passos;
    int n = 0, semente = 0;
    if (parser.isSet("garbage")) {
        if (!lerInteiro(parser, "garbage", &n, erro) || !lerInteiro(parser, "seed", &semente, erro))
            return std::nullopt;
        for (QByteArray& m : mensagensLixo(n, quint32(semente)))
            passos << passoMensagem(std::move(m));
    }
    if (parser.isSet("oversized")) {
        if (!lerInteiro(parser, "oversized", &n, erro))
            return std::nullopt;
        passos << passoMensagem(mensagemGrande(n));
    }
    if (parser.isSet("script")) {
        // Opened without text mode, so carriage returns stay in the data; lerRoteiro strips them.
        QFile f(parser.value("script"));
        if (!f.open(QIODevice::ReadOnly)) {
            *erro = QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString());
            return std::nullopt;
        }
        const std::optional<QList<Passo>> roteiro =
            lerRoteiro(QString::fromUtf8(f.readAll()), erro);
        if (!roteiro) {
            *erro = f.fileName() + QStringLiteral(", ") + *erro;
            return std::nullopt;
        }
        passos << *roteiro;
    }
    return passos;
}

// "5:200" makes each message go out as 5 bytes, a 200 ms pause and the rest. Run it after all
// steps are collected, because steps added later get no split.
bool aplicarDivisao(const QCommandLineParser& parser, QList<Passo>& passos, QString* erro) {
    if (!parser.isSet("partial"))
        return true;
    const QStringList p = parser.value("partial").split(QLatin1Char(':'));
    bool ok1 = false, ok2 = false;
    // With anything but two parts the flags stay false, so the same error is reported.
    const int n = p.size() == 2 ? p[0].toInt(&ok1) : -1;
    const int ms = p.size() == 2 ? p[1].toInt(&ok2) : -1;
    if (!ok1 || !ok2 || n < 0 || ms < 0) {
        *erro = QStringLiteral("--partial needs N:MS");
        return false;
    }
    // A split of 0 or more came from @split and wins. The type test matters because ms is the
    // length of the pause in a Pausa step.
    for (Passo& passo : passos)
        if (passo.tipo == Passo::Tipo::Mensagem && passo.divisao < 0) {
            passo.divisao = n;
            passo.ms = ms;
        }
    return true;
}

QByteArray terminador(const QCommandLineParser& parser) {
    return desescaparMensagem(parser.value("terminator"));
}

} // namespace korva::sim
