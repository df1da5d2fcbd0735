#pragma once
// The two texts a conveyor controller sends for one box.
//
// Torfresma sends the complete box pattern:
//   1-9 product code (zero-padded), 10-19 pre-label id (zero-padded),
//   20 temperature, 21 line type, 22 unused, 23-24 pieces, 25 separator,
//   26.. weight in grams followed by "g".
// Aplipack sends its own fixed layout:
//   1-2 controller prefix, 3-9 alphanumeric pre-label id, 10 separator,
//   11-16 product code (zero-padded), 17-19 "0" + two-digit pieces,
//   20 separator, 21-25 weight in kilograms with a point ("21.35").
#include <QByteArray>
#include <QString>
#include <optional>

namespace korva::sim {

struct CaixaTorfresma {
    QString codigoProduto;    // digits, at most 9
    qint64 idPreEtiqueta = 0; // at most 10 digits
    int pecas = 1;            // 0..99
    qint64 gramas = 0;
    QChar temperatura = QLatin1Char('R');
    QChar tipoLinha = QLatin1Char('1');
};

struct CaixaAplipack {
    QString idAlfa;        // exactly 7 characters
    QString codigoProduto; // digits, at most 6
    int pecas = 1;         // 0..99
    double pesoKg = 0;     // 0 .. 99.99
    QString prefixo = QStringLiteral("01");
};

// The message, or nothing with `erro` set when a field does not fit the layout.
std::optional<QByteArray> padraoTorfresma(const CaixaTorfresma& caixa, QString* erro);
std::optional<QByteArray> mensagemAplipack(const CaixaAplipack& caixa, QString* erro);

// Command-line forms: "PRODUCT:PRELABEL:PIECES:GRAMS" and "IDALFA:PRODUCT:PIECES:KG".
std::optional<CaixaTorfresma> lerCaixaTorfresma(const QString& texto, QString* erro);
std::optional<CaixaAplipack> lerCaixaAplipack(const QString& texto, QString* erro);

} // namespace korva::sim
