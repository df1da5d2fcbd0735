// Box patterns for the Asuan simulator from the plant's database: the same
// boxes the Torfresma simulator takes (the day's unused pre-labels of a
// line), printed as "pattern TEXT", one line per box, after the simulators'
// "box prelabel=..." announcement of each.
//
//   asuan-caixas --from-db "host=... dbname=korva" --line 4 --count 10
#include "formato_caixa.h"
#include "opcoes_esteira.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>
#include <cstdio>

using namespace korva::sim;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Box patterns (at most 32 characters each) for the Asuan simulator."));
    parser.addHelpOption();
    adicionarOpcoesEsteira(parser);
    parser.process(app);

    const auto formatar = [](const CaixaBanco& c, QString* erro) {
        CaixaTorfresma t;
        t.codigoProduto = c.codigoProduto;
        t.idPreEtiqueta = c.idPreEtiqueta;
        t.pecas = c.pecas;
        t.gramas = std::llround(c.pesoKg * 1000);
        return padraoTorfresma(t, erro);
    };
    QString erro;
    const std::optional<QList<Passo>> passos = passosDoBanco(parser, false, formatar, &erro);
    if (!passos) {
        std::fprintf(stderr, "asuan-caixas: %s\n", qPrintable(erro));
        return 2;
    }
    for (const Passo& p : *passos) {
        if (p.tipo != Passo::Tipo::Mensagem)
            continue;
        if (p.dados.size() > 32) {
            std::fprintf(stderr, "asuan-caixas: pattern longer than 32 characters: %s\n",
                         p.dados.constData());
            return 2;
        }
        std::printf("pattern %s\n", p.dados.constData());
    }
    std::fflush(stdout);
    return 0;
}
