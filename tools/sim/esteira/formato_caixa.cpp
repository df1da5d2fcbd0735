/*
 * Builds the two controllers' box messages and parses the command-line form of a box. The lerCaixa
 * functions check only that the text has four parts and that its numbers parse; the length and
 * range checks come later, in padraoTorfresma and mensagemAplipack, before a message is put
 * together. A failure in any of them returns nothing and leaves its reason in erro.
 */
#include "formato_caixa.h"

#include <QStringList>
#include <cmath>

namespace korva::sim {

namespace {

// isDigit also accepts digits of other scripts, hence the ASCII limit. Empty text is refused, so a
// product code can't turn into all zeros by padding.
bool soDigitos(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// nullopt_t converts to either optional type, so both the formatters and the parsers can return
// this directly. A null erro is allowed.
std::nullopt_t falha(QString* erro, const QString& texto) {
    if (erro)
        *erro = texto;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> padraoTorfresma(const CaixaTorfresma& c, QString* erro) {
    if (!soDigitos(c.codigoProduto) || c.codigoProduto.size() > 9)
        return falha(erro,
                     QStringLiteral("product code must be 1 to 9 digits: %1").arg(c.codigoProduto));
    if (c.idPreEtiqueta < 0 || c.idPreEtiqueta > 9999999999LL)
        return falha(erro, QStringLiteral("pre-label id must have at most 10 digits"));
    if (c.pecas < 0 || c.pecas > 99)
        return falha(erro, QStringLiteral("pieces must be 0..99"));
    if (c.gramas < 0)
        return falha(erro, QStringLiteral("grams must not be negative"));
    // rightJustified pads but doesn't cut, so the size checks above keep the columns in place.
    // Product 1234, pre-label 2000030008, 12 pieces and 21350 g give
    // "0000012342000030008R1012%21350g".
    QString s = c.codigoProduto.rightJustified(9, QLatin1Char('0'));
    s += QString::number(c.idPreEtiqueta).rightJustified(10, QLatin1Char('0'));
    s += c.temperatura;
    s += c.tipoLinha;
    s += QLatin1Char('0');
    s += QString::number(c.pecas).rightJustified(2, QLatin1Char('0'));
    s += QLatin1Char('%');
    s += QString::number(c.gramas) + QLatin1Char('g');
    return s.toLatin1();
}

std::optional<QByteArray> mensagemAplipack(const CaixaAplipack& c, QString* erro) {
    if (c.prefixo.size() != 2)
        return falha(erro, QStringLiteral("prefix must have 2 characters"));
    if (c.idAlfa.size() != 7)
        return falha(
            erro,
            QStringLiteral("alphanumeric pre-label id must have 7 characters: %1").arg(c.idAlfa));
    if (!soDigitos(c.codigoProduto) || c.codigoProduto.size() > 6)
        return falha(erro,
                     QStringLiteral("product code must be 1 to 6 digits: %1").arg(c.codigoProduto));
    if (c.pecas < 0 || c.pecas > 99)
        return falha(erro, QStringLiteral("pieces must be 0..99"));
    // The length is checked after rounding: 5.5 gives "05.50", while 99.996 gives "100.00" and is
    // refused. The sign needs its own test because "-1.00" also has five characters.
    const QString peso = QString::asprintf("%05.2f", c.pesoKg);
    if (c.pesoKg < 0 || peso.size() != 5)
        return falha(erro, QStringLiteral("weight must be 0 .. 99.99 kg"));
    QString s = c.prefixo + c.idAlfa + QLatin1Char(';');
    s += c.codigoProduto.rightJustified(6, QLatin1Char('0'));
    s += QLatin1Char('0') + QString::number(c.pecas).rightJustified(2, QLatin1Char('0'));
    s += QLatin1Char(';') + peso;
    return s.toUtf8();
}

std::optional<CaixaTorfresma> lerCaixaTorfresma(const QString& texto, QString* erro) {
    const QStringList p = texto.split(QLatin1Char(':'));
    bool ok1 = false, ok2 = false, ok3 = false;
    CaixaTorfresma c;
    // With a wrong number of parts the flags stay false, so one error covers that and unreadable
    // numbers.
    if (p.size() == 4) {
        c.codigoProduto = p[0];
        c.idPreEtiqueta = p[1].toLongLong(&ok1);
        c.pecas = p[2].toInt(&ok2);
        c.gramas = p[3].toLongLong(&ok3);
    }
    if (!(ok1 && ok2 && ok3))
        return falha(erro,
                     QStringLiteral("box must be PRODUCT:PRELABEL:PIECES:GRAMS: %1").arg(texto));
    return c;
}

std::optional<CaixaAplipack> lerCaixaAplipack(const QString& texto, QString* erro) {
    const QStringList p = texto.split(QLatin1Char(':'));
    bool ok1 = false, ok2 = false;
    CaixaAplipack c;
    if (p.size() == 4) {
        c.idAlfa = p[0];
        c.codigoProduto = p[1];
        c.pecas = p[2].toInt(&ok1);
        c.pesoKg = p[3].toDouble(&ok2);
    }
    if (!(ok1 && ok2))
        return falha(erro, QStringLiteral("box must be IDALFA:PRODUCT:PIECES:KG: %1").arg(texto));
    return c;
}

} // namespace korva::sim
