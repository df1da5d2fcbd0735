/*
 * Each routine runs its work on a Query of its own: it adds the SQL text, binds the values, opens
 * or executes, and reads the first row. Values travel as bound parameters, while the table and
 * column names that callers of BuscaCampo and BuscaConfig supply are spliced into the text, so
 * they must first pass the identifier patterns. The key-list writers share one classification of
 * value types, and with BuscaCampo one conversion to text. Database errors reach the caller,
 * except in the sequence lookup, which rewords them, and the logo lookup, which logs them and
 * answers an empty image.
 */
#include "module/utilitarios.h"

#include "db/db.h"
#include "module/log.h"

#include <QRegularExpression>
#include <unistd.h>

using korva::db::Query;

// LOCALTIMESTAMP(0) has whole seconds and no time zone. PostgreSQL fixes it at the start of the
// transaction, so repeated calls inside one transaction give the same instant.
QDateTime DataServidor() {
    Query q;
    q.sql().add(QStringLiteral("SELECT LOCALTIMESTAMP(0) \"Data\""));
    q.open();
    return q.field(QStringLiteral("Data")).asDateTime();
}

// The server does not take a nextval back on rollback, so abandoned work leaves gaps in the
// numbers. The double holds whole numbers exactly up to 2^53.
double ProximoSequencial(const QString& nomeSequencia) {
    const QString nome = nomeSequencia.trimmed();
    try {
        Query q;
        q.sql().add(QStringLiteral("SELECT nextval(CAST(:SEQUENCIA AS regclass)) SEQUENCIAL"));
        q.setText(QStringLiteral("SEQUENCIA"), nome);
        q.open();
        return q.field(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception& e) {
        // The operator's text names the sequence; the log keeps what the
        // server said (it may be a lost session rather than a missing sequence).
        qCWarning(logModule, "sequence %s not read: %s", qUtf8Printable(nome), e.what());
        throw EKorvaError(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

int EmpresaAtual() {
    Query q;
    q.sql().add(QStringLiteral("select KORVA.PKG_KORVA_GET_EMPRESA() EMPRESA"));
    q.open();
    return int(q.field(QStringLiteral("EMPRESA")).asInteger());
}

QString MaiusculasAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// Codes of zero or below stand for all companies and are answered without a query.
QString NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.sql().add(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.setFloat(QStringLiteral("empresa"), codigoEmpresa);
    q.open();
    return MaiusculasAscii(q.field(QStringLiteral("NOME")).asString());
}

QImage LogotipoEmpresa() {
    try {
        Query q;
        q.sql().add(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA"));
        q.sql().add(QStringLiteral(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA_GET_EMPRESA()"));
        q.open();
        // A missing company row and a null logo are ordinary cases: they give the null image
        // without a log line.
        if (q.eof() || q.field(QStringLiteral("LOGOTIPO")).isNull())
            return {};
        // Bytes in no image format Qt can read also give a null image, without an exception, so
        // nothing is logged for them.
        return QImage::fromData(q.field(QStringLiteral("LOGOTIPO")).asBytes());
    } catch (const std::exception& e) {
        // Reports print without the logo.
        qCWarning(logModule, "company logo not read: %s", e.what());
        return {};
    }
}

QString UsuarioAtual() {
    Query q;
    // The alias needs its quotes because USER is a reserved word in PostgreSQL.
    q.sql().add(QStringLiteral("select session_user \"USER\""));
    q.open();
    return q.field(QStringLiteral("USER")).asString();
}

namespace {

// One name, or two joined by a single dot: KORVA_FIS.EMPRESA passes, A.B.C does not. Blanks,
// quotes and parentheses are refused, which is what lets the callers splice the name into a
// statement.
const QRegularExpression& identificador() {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    return re;
}

// The test ignores blanks at the ends, so whoever splices the name must trim it too.
bool ehIdentificador(const QString& s) { return identificador().match(s.trimmed()).hasMatch(); }

bool ehColunaChave(const QString& s) {
    static const QRegularExpression funcao(QStringLiteral(
        "^(?:upper|lower|trim)\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_$.]*)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = s.trimmed();
    if (ehIdentificador(t))
        return true;
    // The function pattern lets several dots through, so the captured column is tested again as an
    // identifier: upper(A.B) passes, upper(A.B.C) matches the pattern but is refused here. Nested
    // calls never match.
    const auto m = funcao.match(t);
    return m.hasMatch() && ehIdentificador(m.captured(1));
}

// A filter is one or more "column <op> literal" terms joined by AND, the
// literal a number or a quoted text without quotes inside.
bool ehFiltroSimples(const QString& s) {
    static const QRegularExpression termo(QStringLiteral(
        "^\\s*[A-Za-z_][A-Za-z0-9_$.]*\\s*(=|<>|!=|<=|>=|<|>)\\s*"
        "(-?[0-9]+(\\.[0-9]+)?|'[^']*')\\s*$"));
    static const QRegularExpression e(QStringLiteral("\\s+AND\\s+"),
                                      QRegularExpression::CaseInsensitiveOption);
    // The split does not look at quotes: a literal such as 'A AND B' is cut in two, neither half
    // matches a term, and the filter is refused. An empty text gives one empty term, refused as
    // well, so callers test for an empty filter first.
    const QStringList termos = s.split(e);
    for (const QString& t : termos)
        if (!termo.match(t).hasMatch())
            return false;
    return !termos.isEmpty();
}

// The text form of a value for binding, independent of the station's locale. Doubles use the
// shortest digits that read back as the same number (12.0 becomes 12), and date-times lose their
// milliseconds.
QString textoDoValor(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

} // namespace

QVariant BuscaCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                    const QVariant& valorChave, const QString& filtro) {
    // The checks come before the Query exists, so a refused name or filter never reaches the
    // server.
    if (!ehIdentificador(tabela) || !ehIdentificador(campo) || !ehColunaChave(campoChave))
        throw EKorvaError(QStringLiteral("Nome de tabela ou campo inválido: ") + tabela +
                          QStringLiteral(".") + campo);
    if (!filtro.isEmpty() && !ehFiltroSimples(filtro))
        throw EKorvaError(QStringLiteral("Filtro inválido: ") + filtro);
    Query q;
    q.sql().add(QStringLiteral("SELECT ") + campo.trimmed() + QStringLiteral(" FROM ") +
                tabela.trimmed() + QStringLiteral(" WHERE ") + campoChave.trimmed() +
                QStringLiteral(" = :1"));
    if (!filtro.isEmpty())
        q.sql().add(QStringLiteral("AND (") + filtro + QStringLiteral(")"));
    q.setText(QStringLiteral("1"), textoDoValor(valorChave));
    q.open();
    // With several matching rows the first one returned counts; the statement sets no order, so
    // the key and filter should identify a single row.
    if (q.eof())
        return {};
    return q.field(0).value();
}

// The column name is spliced, hence the check. There is no WHERE clause: the first row of the
// table answers.
QVariant BuscaConfig(const QString& coluna) {
    if (!ehIdentificador(coluna))
        throw EKorvaError(QStringLiteral("Nome de campo inválido: ") + coluna);
    Query q;
    q.sql().add(QStringLiteral("SELECT ") + coluna.trimmed() +
                QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
    q.open();
    if (q.eof())
        return {};
    return q.field(coluna.trimmed()).value();
}

void ExcluiClausulaIn(int chave) {
    Query q;
    q.sql().add(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.setInteger(QStringLiteral("Chave"), chave);
    q.execSql();
}

namespace {

// The key-list column a value is filed in.
enum class ColunaClausula { Nenhuma, Numero, Data, Caracter };

// Types not listed are refused rather than converted: a bool, an unsigned int or a 64-bit integer
// gives Nenhuma, so callers must turn those into an int or a double first. An empty variant has no
// column either.
ColunaClausula colunaClausula(const QVariant& valor) {
    if (valor.isNull())
        return ColunaClausula::Nenhuma;
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return ColunaClausula::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ColunaClausula::Data;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return ColunaClausula::Caracter;
    default:
        return ColunaClausula::Nenhuma;
    }
}

// One element of a server array literal, quoted so that commas, braces and
// quotes in a text stay inside it.
void acrescentarElemento(QString& lista, const QString& texto) {
    // The list must arrive holding its opening brace. That brace alone is size 1, so the first
    // element gets no comma and later ones do: {"a" and then {"a","b".
    if (lista.size() > 1)
        lista += QLatin1Char(',');
    // The quotes also keep an empty text as an element, and the word NULL as a text instead of a
    // null.
    lista += QLatin1Char('"');
    for (const QChar ch : texto) {
        // A backslash goes before each quote and backslash: a"b becomes "a\"b".
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            lista += QLatin1Char('\\');
        lista += ch;
    }
    lista += QLatin1Char('"');
}

} // namespace

// Adds one row and deletes none, so calls with the same key build up a list. The column name comes
// from the fixed strings below, never from the value.
void InsereClausulaIn(int chave, const QVariant& valor) {
    QString coluna;
    switch (colunaClausula(valor)) {
    case ColunaClausula::Numero:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case ColunaClausula::Data:
        coluna = QStringLiteral("DATA )");
        break;
    case ColunaClausula::Caracter:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    case ColunaClausula::Nenhuma:
        throw EKorvaError(QStringLiteral("Tipo de dado inválido!"));
    }
    Query q;
    q.sql().add(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , "));
    q.sql().add(coluna);
    q.sql().add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.setInteger(QStringLiteral("CHAVE"), chave);
    q.setText(QStringLiteral("DADOS"), textoDoValor(valor));
    q.execSql();
}

// Sorts the values into three array literals, one per column, and sends them together. For 3 and
// "a,b" these are {"3"}, {} and {"a,b"}, giving two rows. The order between values of different
// types is not kept.
void SubstituiClausulaIn(int chave, const QVariantList& valores) {
    QString numeros(QLatin1Char('{')), datas(QLatin1Char('{')), textos(QLatin1Char('{'));
    for (const QVariant& v : valores) {
        switch (colunaClausula(v)) {
        case ColunaClausula::Numero:
            acrescentarElemento(numeros, textoDoValor(v));
            break;
        case ColunaClausula::Data:
            acrescentarElemento(datas, textoDoValor(v));
            break;
        case ColunaClausula::Caracter:
            acrescentarElemento(textos, textoDoValor(v));
            break;
        case ColunaClausula::Nenhuma:
            // Thrown while the arrays are still being built, so the old list under the key stays
            // as it was.
            throw EKorvaError(QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // A type without values ends as {}, an empty array that UNNEST turns into no rows. With all
    // three empty, only the delete has an effect.
    numeros += QLatin1Char('}');
    datas += QLatin1Char('}');
    textos += QLatin1Char('}');
    // The delete sees the rows as they were before the statement, so it
    // removes the old list and none of the new one.
    Query q;
    // PostgreSQL runs a deleting WITH part to its end even though the INSERT never refers to
    // ANTIGAS.
    q.sql().add(QStringLiteral("WITH ANTIGAS AS ( DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE ) "));
    q.sql().add(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , NUMERO , DATA , CARACTER ) "));
    q.sql().add(QStringLiteral("SELECT :CHAVE , V.NUMERO , NULL , NULL FROM UNNEST ( CAST ( :NUMEROS AS NUMERIC[] ) ) AS V ( NUMERO ) "));
    // A value sent as a date alone becomes midnight of that day in this cast.
    q.sql().add(QStringLiteral("UNION ALL SELECT :CHAVE , NULL , V.DATA , NULL FROM UNNEST ( CAST ( :DATAS AS TIMESTAMP(0)[] ) ) AS V ( DATA ) "));
    q.sql().add(QStringLiteral("UNION ALL SELECT :CHAVE , NULL , NULL , V.CARACTER FROM UNNEST ( CAST ( :TEXTOS AS VARCHAR[] ) ) AS V ( CARACTER )"));
    q.setInteger(QStringLiteral("CHAVE"), chave);
    q.setText(QStringLiteral("NUMEROS"), numeros);
    q.setText(QStringLiteral("DATAS"), datas);
    q.setText(QStringLiteral("TEXTOS"), textos);
    q.execSql();
}

QString NomeEstacao() {
    const QByteArray raw = qgetenv("ClientName");
    const QString cliente = QString::fromLocal8Bit(raw);
    const QString limpo = cliente.trimmed();
    // The length is tested without the outer blanks, so "PDV" with its three characters falls back
    // to the computer's name, while a four-character name can be kept.
    const bool usarComputador = limpo.isEmpty() || limpo == QLatin1String("Console") ||
                                limpo == QLatin1String("MS Sans Serif") || limpo.size() < 4 ||
                                cliente.contains(QLatin1Char('?')) ||
                                cliente.contains(QChar(0x00FF));
    if (!usarComputador)
        return MaiusculasAscii(cliente);
    char buffer[16] = {};
    // When the call fails the buffer's content cannot be relied on; clearing the first byte makes
    // the result an empty name.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        buffer[0] = '\0';
    buffer[sizeof buffer - 1] = '\0';
    return MaiusculasAscii(QString::fromLocal8Bit(buffer));
}

// The server function does the update; the select is only the way to call it, and its result is
// not read.
void SetarDataUtilizacaoLayout(const QString& nomeBanco, double idLayout) {
    Query q(nomeBanco);
    q.sql().add(QStringLiteral(" select "));
    q.sql().add(QStringLiteral("   korva_ven.pkg_layout_exp_setar_data_utilizacao(:id_layout_exp) "));
    q.setFloat(QStringLiteral("ID_LAYOUT_EXP"), idLayout);
    q.execSql();
}

// Reading empties the store: the rows are deleted before the text is returned, so a second call
// finds only what was written since. A failing delete raises, and the caller gets no text.
QString LerParametrosSessao() {
    QStringList linhas;
    {
        Query q;
        // In LIKE the asterisks are plain characters and only the % is a wildcard, so the marker
        // must open the name. A row *BDE*PORTA with the value 9 becomes PORTA=9.
        q.sql().add(QStringLiteral(
            "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
        q.open();
        for (; !q.eof(); q.next())
            linhas << q.field(QStringLiteral("NAME")).asString().remove(QStringLiteral("*BDE*")) +
                          QLatin1Char('=') + q.field(QStringLiteral("C_VALUE")).asString();
    }
    if (linhas.isEmpty())
        return {};
    Query del;
    del.sql().add(QStringLiteral("delete from korva.korva_session where name like '*BDE*%'"));
    del.execSql();
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

namespace {
// Answers -1 for anything but a hexadecimal digit, since 0 is a valid result; b gives 98 - 97 + 10
// = 11.
int digitoHex(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

// Decodes in two passes, digits to bytes and bytes to characters: 41004200 gives the bytes 41 00
// 42 00 and then "AB".
QString HexParaWideString(const QString& hex) {
    const int bytes = int(hex.size() / 2);
    QByteArray data;
    data.reserve(bytes);
    for (int i = 0; i < bytes; ++i) {
        const int hi = digitoHex(hex[2 * i]);
        const int lo = digitoHex(hex[2 * i + 1]);
        // What was decoded before the bad pair is kept: 4100G2 still gives "A".
        if (hi < 0 || lo < 0)
            break; // like the original decoder, stop at the first bad pair
        data.append(char(hi * 16 + lo));
    }
    const int chars = int(data.size() / 2);
    QString out;
    out.reserve(chars);
    // The low byte comes first. The uchar casts matter where char is signed: without them a byte
    // such as E9 would be negative and fill the high half with ones.
    for (int i = 0; i < chars; ++i)
        out.append(QChar(ushort(uchar(data[2 * i]) | (uchar(data[2 * i + 1]) << 8))));
    return out;
}
