#pragma once
#include <functional>
// The text a generic scale sends for one reading, shared by the serial and
// the network scale simulators. A template with placeholders describes the
// layout:
//   {E} stability character ("S" stable, "M" moving by default)
//   {P} weight field: |weight| x 10^decimals, zero-padded to the width
//   {K} weight with a point and the decimals (12.345, -1.250)
//   {U} "U " while moving, nothing when stable (bracketed scales)
//   {N} weighing sequence number (grows with every new weight)
#include "linhas_stdin.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>
#include <QString>

namespace korva::sim {

struct ConfiguracaoBalanca {
    QString modelo = QStringLiteral("{E}{P}");
    QList<double> pesos{1.25};
    int porPeso = 0;   // texts per weight before the next one; 0 = stay
    int instaveis = 0; // first texts of each weight sent as moving
    int decimais = 3;
    int largura = 6;
    QString caracterEstavel = QStringLiteral("S");
    QString caracterInstavel = QStringLiteral("M");
    QByteArray prefixo;
    QByteArray sufixo;
    int intervaloMs = 100;
    int sequenciaInicial = 1;
};

// Adds the options every scale simulator understands.
void adicionarOpcoesBalanca(QCommandLineParser& parser);
// Reads them back; false with `erro` set when a value is wrong.
bool lerOpcoesBalanca(const QCommandLineParser& parser, ConfiguracaoBalanca* cfg, QString* erro);

// Produces the texts of a scale one by one.
class GeradorTextoBalanca {
public:
    explicit GeradorTextoBalanca(ConfiguracaoBalanca cfg);

    QByteArray proximo();
    // A new weight placed on the scale: new sequence number, moving again.
    void novoPeso(double kg);
    double pesoAtual() const { return m_peso; }

private:
    QByteArray formatar(bool estavel) const;

    ConfiguracaoBalanca m_cfg;
    double m_peso = 0;
    int m_indicePeso = 0;
    int m_textosDoPeso = 0;
    int m_sequencia = 0;
};

// Handles one command line of a simulator's stdin ("w 2.5" = new weight);
// true when the line was such a command.
bool comandoBalanca(const QString& linha, GeradorTextoBalanca& gerador);

// A scale simulator's standard input: "w <kg>" places a weight, "q" quits,
// `outros` may take a line of its own (true when it did), anything else is
// reported on stderr as `programa`'s unknown command.
void atenderComandosBalanca(LinhasStdin& entrada, GeradorTextoBalanca& gerador,
                            const char* programa,
                            std::function<bool(const QString&)> outros = {});

} // namespace korva::sim
