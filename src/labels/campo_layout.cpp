/*
 * Turns one layout field into the text of one SQL select item. MontarCampoLayout sends constants
 * to itemConstante; for a column it asks the caller's tipoColuna for the kind, reduces it to a
 * Genero and lets itemColuna build the conversion, trimming and padding. Names and constants are
 * quoted by identificadorSql and literalSql before they enter the statement.
 */
#include "labels/campo_layout.h"

#include "labels/erro_impressao.h"

namespace korva::labels {

namespace {

// Comma as the decimal separator, point as the group separator.
const QString kFormatoNumerico = QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");

enum class Genero { Numero, DataHora, Texto };

std::optional<Genero> generoDe(db::FieldType tipo) {
    switch (tipo) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return Genero::Numero;
    case db::FieldType::DateTime:
        return Genero::DataHora;
    case db::FieldType::Text:
        return Genero::Texto;
    default:
        return std::nullopt;
    }
}

// Date formats of the layouts are Oracle's; PostgreSQL reads the same
// elements except the two-digit-century years.
QString formatoData(QString formato) {
    formato.replace(QStringLiteral("RRRR"), QStringLiteral("YYYY"), Qt::CaseInsensitive);
    formato.replace(QStringLiteral("RR"), QStringLiteral("YY"), Qt::CaseInsensitive);
    return formato;
}

// Trimming wins over the fixed width: the content is padded only when eliminaEspacoVazio is not 1.
// With ordemRegistro 1, content AB and width 6, a fixed field gives RPAD('AB', 6) AS "X1".
QString itemConstante(const CampoLayout& c, const QString& alias) {
    const bool fixo = c.fixo == 1;
    if (c.eliminaEspacoVazio == 1)
        return QStringLiteral(" TRIM(") + literalSql(c.conteudo) + QStringLiteral(") AS ") + alias;
    if (fixo)
        return QStringLiteral(" RPAD(") + literalSql(c.conteudo) + QStringLiteral(", ") +
               c.tamanho + QStringLiteral(") AS ") + alias;
    return literalSql(c.conteudo) + QStringLiteral(" AS ") + alias;
}

QString itemColuna(const CampoLayout& c, Genero genero, const QString& alias) {
    const QString coluna = identificadorSql(c.conteudo);
    const bool fixo = c.fixo == 1;
    const bool aparar = c.eliminaEspacoVazio == 1;
    QString valor;
    switch (genero) {
    case Genero::Numero:
        valor = QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(", ") + literalSql(c.formato) +
                kFormatoNumerico;
        // TO_CHAR puts blanks before a number, for the sign and unused digits. They are removed
        // before RPAD counts the width, so the value starts at the left edge of its field.
        if (fixo)
            valor = QStringLiteral("TRIM(") + valor + QStringLiteral(")");
        break;
    case Genero::DataHora:
        valor = QStringLiteral("TO_CHAR(") + coluna + QStringLiteral(" , ") +
                literalSql(formatoData(c.formato)) + QStringLiteral(")");
        break;
    case Genero::Texto:
        valor = coluna;
        break;
    }
    // RPAD also cuts a value longer than the width, so the field keeps its exact size.
    if (fixo && !aparar)
        return QStringLiteral(" RPAD(") + valor + QStringLiteral(", ") + c.tamanho +
               QStringLiteral(") AS ") + alias;
    // A fixed-width number is left out because it was already trimmed above; it falls through to
    // the plain item.
    if (aparar && !(fixo && genero == Genero::Numero))
        return (fixo || genero == Genero::Texto ? QStringLiteral(" TRIM(")
                                                : QStringLiteral(" TRIM( ")) +
               valor + QStringLiteral(") AS ") + alias;
    return QStringLiteral(" ") + valor + QStringLiteral(" AS ") + alias;
}

} // namespace

QString literalSql(const QString& texto) {
    // D'Oeste becomes 'D''Oeste', which SQL reads back as the original text.
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

QString identificadorSql(const QString& nome) {
    QString dobrado = nome;
    dobrado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

QString MontarCampoLayout(const CampoLayout& campo, const TipoColunaDados& tipoColuna,
                          bool& impressaoUnicode) {
    // Fields of the same record get the same alias: order 3 gives X3, or X3UNICODE for a "U"
    // field.
    const QString nome = QStringLiteral("X") + QString::number(campo.ordemRegistro);
    const bool coluna = campo.tipo == QLatin1String("V") || campo.tipo == QLatin1String("U");
    if (!coluna)
        return itemConstante(campo, identificadorSql(nome));

    const bool unicode = campo.tipo == QLatin1String("U");
    // Only ever set, never cleared, so one "U" field is enough to mark a whole layout. The caller
    // has to start it at false.
    if (unicode)
        impressaoUnicode = true;
    const std::optional<db::FieldType> tipo = tipoColuna(campo.conteudo);
    if (!tipo)
        throw ErroImpressao(QStringLiteral("Campo '") + campo.conteudo +
                            QStringLiteral("' não encontrado no Comando SQL do layout."));
    // Kinds outside number, date and text give an empty item, which the caller must leave out of
    // the select list.
    const std::optional<Genero> genero = generoDe(*tipo);
    if (!genero)
        return QString();
    return itemColuna(campo, *genero,
                      identificadorSql(nome + (unicode ? QStringLiteral("UNICODE") : QString())));
}

QString grupoColunaLayout(const QString& nomeColuna) {
    // X3UNICODE has no underscore and so forms a group of its own, apart from X3.
    const qsizetype sublinhado = nomeColuna.indexOf(QLatin1Char('_'));
    return sublinhado < 0 ? nomeColuna : nomeColuna.left(sublinhado);
}

} // namespace korva::labels
