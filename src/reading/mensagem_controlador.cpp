/*
 * Cuts controller texts into fields and classifies them, keeping no state between calls. For
 * Aplipack, decodificar cuts at fixed positions without testing the separators, so noFormato has
 * to pass first. For Torfresma, one function searches a text for failure words and the other tests
 * the outline of a pattern.
 */
#include "reading/mensagem_controlador.h"

#include "reading/conversoes.h"
#include "reading/mensagens_erro.h"

namespace {

// Up to `n` characters from the 1-based position `pos` (fewer past the end).
QString copiar(const QString& texto, qsizetype pos, qsizetype n) {
    if (pos < 1)
        pos = 1;
    if (pos > texto.size())
        return QString();
    return texto.mid(pos - 1, n);
}

} // namespace

namespace Aplipack {

bool naoLido(const QString& mensagem) { return mensagem.contains(QLatin1String("NO LEIDO")); }

// The size test comes first so that at(9) and at(19) stay in range; it also leaves the weight
// field at least one character.
bool noFormato(const QString& mensagem) {
    return mensagem.size() > 20 && mensagem.at(9) == QLatin1Char(';') &&
           mensagem.at(19) == QLatin1Char(';');
}

MensagemCaixa decodificar(const QString& mensagem) {
    MensagemCaixa m;
    m.chavePreEtiqueta = copiar(mensagem, 3, 7);
    m.codigoProduto = copiar(mensagem, 11, 6);
    m.complemento = copiar(mensagem, 17, 3);
    QString peso = copiar(mensagem, 21, 5);
    // "12.50" becomes "12,50", is read as 12.5 and gives 12500 grams.
    peso.replace(QLatin1Char('.'), QLatin1Char(','));
    m.gramas = Conversoes::texto(Conversoes::real(peso, QLatin1Char(',')) * 1000.0);
    return m;
}

} // namespace Aplipack

namespace Torfresma {

QString erroPalavraFalha(const QString& mensagem) {
    const QString t = mensagem.toUpper();
    qsizetype de = 0;
    while ((de = t.indexOf(QLatin1String("ERRO"), de)) >= 0) {
        qsizetype fim = de + 4;
        while (fim < t.size() && t.at(fim) >= QLatin1Char('0') && t.at(fim) <= QLatin1Char('9'))
            ++fim;
        const QString numero = t.mid(de + 4, fim - de - 4);
        if (numero == QLatin1String("1"))
            return MensagensErro::ERROR_0024;
        if (numero == QLatin1String("2"))
            return MensagensErro::ERROR_0025;
        if (numero == QLatin1String("10"))
            return MensagensErro::ERROR_0026;
        if (numero == QLatin1String("11"))
            return MensagensErro::ERROR_0027;
        // Resumes after the digits just read, so an unknown number does not hide a later word:
        // "ERRO12 ERRO2" passes over 12 and returns ERROR_0025.
        de = fim;
    }
    return QString();
}

bool padraoNoFormato(const QString& texto) {
    return texto.size() > 25 && texto.at(24) == QLatin1Char('%') && texto.endsWith(QLatin1Char('g'));
}

} // namespace Torfresma
