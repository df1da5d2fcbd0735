/*
 * Turns SQL text with named parameters into a Statement, runs it on the connection and reads the
 * rows from the result it keeps. The version of the text tells rescan when to rebuild the
 * parameters; looking up a parameter or running the statement goes through it first. open and
 * execSql both drop the old result and then call run, which may try the statement twice. After
 * open, m_result, m_columns and m_row belong together, and field() decodes a value only when
 * asked.
 */
#include "db/query.h"

#include "db/database_error.h"
#include "db/param_scanner.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <libpq-fe.h>
#include <limits>

namespace korva::db {

namespace {

// Type OIDs sent with typed parameters; 0 lets the server infer the type.
enum : unsigned int {
    kUnknown = 0,
    kText = 25,
    kInt4 = 23,
    kInt8 = 20,
    kBytea = 17,
    kTimestamp = 1114,
    kNumeric = 1700
};

QByteArray floatText(double d) {
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    return formatFloat(d).toLatin1();
}

// "yyyy-MM-dd HH:mm:ss.zzz" of a local date-time, without the format parser
QByteArray timestampText(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The fixed layout below has four digits for the year; other values take the slower format
    // parser.
    if (!dt.isValid() || d.year() < 1 || d.year() > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    char text[24];
    // Writes `value` from its last digit back, padding with zeros: put(5, 3, 2) sets text[6] to
    // '3' and text[5] to '0'.
    const auto put = [&text](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = '-';
    put(5, d.month(), 2);
    text[7] = '-';
    put(8, d.day(), 2);
    text[10] = ' ';
    put(11, t.hour(), 2);
    text[13] = ':';
    put(14, t.minute(), 2);
    text[16] = ':';
    put(17, t.second(), 2);
    text[19] = '.';
    put(20, t.msec(), 3);
    return QByteArray(text, 23);
}

bool isAscii(QStringView s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// s.toUpper(), without the case tables for the usual ASCII name
QString upperCase(QStringView s) {
    if (!isAscii(s))
        return s.toString().toUpper();
    QString u(s.size(), Qt::Uninitialized);
    QChar* out = u.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(asciiUpper(s[i].unicode()));
    return u;
}

// s == s.toLower()
bool isLowerCase(const QString& s) {
    if (!isAscii(s))
        return s == s.toLower();
    return std::none_of(s.cbegin(), s.cend(),
                        [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; });
}

// A name looked up among upper-case keys: `key == name.toUpper()`, without
// building the upper-case copy of an ASCII name.
class UpperCaseName {
public:
    // Keeps a view of `name`, whose characters must outlive this object. An ASCII name leaves
    // m_upper null, which is how matches() tells the two cases apart.
    explicit UpperCaseName(QStringView name) : m_name(name) {
        if (!isAscii(name))
            m_upper = name.toString().toUpper();
    }
    bool matches(const QString& key) const {
        if (!m_upper.isNull())
            return key == m_upper;
        if (key.size() != m_name.size())
            return false;
        const QChar* k = key.constData();
        for (qsizetype i = 0; i < m_name.size(); ++i)
            if (k[i].unicode() != asciiUpper(m_name[i].unicode()))
                return false;
        return true;
    }

private:
    QStringView m_name;
    QString m_upper; // set for a name outside ASCII
};

// Names the server reports in lower case become upper case (the ERP's folding);
// names with capitals were quoted on purpose and stay; repeats get _1, _2 ...
void nameColumns(std::vector<QString>& names, std::vector<QString>& keys) {
    keys.clear();
    keys.reserve(names.size());
    bool repeated = false;
    for (QString& name : names) {
        if (isLowerCase(name))
            name = upperCase(name);
        keys.push_back(upperCase(name));
        for (std::size_t j = 0; j + 1 < keys.size() && !repeated; ++j)
            repeated = keys[j] == keys.back();
    }
    if (!repeated)
        return;
    QHash<QString, int> taken; // upper-case name -> times seen
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        QString unique = name;
        QString key = upperCase(unique);
        if (taken.contains(key)) {
            // The counter stays with the base name, so a later repeat goes on from it. The loop
            // passes over names already taken: x, x_1, x become X, X_1 and X_2.
            int& count = taken[key];
            do {
                unique = name + QLatin1Char('_') + QString::number(++count);
                key = upperCase(unique);
            } while (taken.contains(key));
        }
        taken.insert(key, 0);
        names[i] = unique;
        keys[i] = key;
    }
}

// The statements a thread runs are a few texts run again and again (a
// routine builds its query anew at every box): each is scanned once. The
// cache is the thread's own and forgets everything when it grows past a
// bound that no routine set reaches.
std::shared_ptr<const ScannedSql> scannedText(const QString& sql) {
    constexpr qsizetype kMaxTexts = 512;
    thread_local QHash<QString, std::shared_ptr<const ScannedSql>> cache;
    if (auto it = cache.constFind(sql); it != cache.cend())
        return it.value();
    if (cache.size() >= kMaxTexts)
        cache.clear();
    auto scanned = std::make_shared<const ScannedSql>(scanParameters(sql));
    cache.insert(sql, scanned);
    return scanned;
}

} // namespace

SqlText& SqlText::add(const QString& line) {
    m_lines.append(line);
    ++m_version;
    return *this;
}

void SqlText::clear() {
    m_lines.clear();
    // The version grows here too instead of going back to 0, or rescan could take a new text for
    // the one already scanned.
    ++m_version;
}

// A '\r' left at the end of a line is dropped, so both line-break styles give the same lines. An
// empty text gives one empty line, and isEmpty() is then false.
void SqlText::setText(const QString& text) {
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    ++m_version;
}

// Holds a pointer only: the connection must outlive the query.
Query::Query(Connection& connection) : m_connection(&connection) {}

Query::Query(const QString& connectionName) : m_connection(&db::connection(connectionName)) {}

Query::~Query() = default;

Query& Query::addSql(const QString& line) {
    m_sql.add(line);
    return *this;
}

void Query::setSql(const QString& text) {
    m_sql.setText(text);
}

// Lazy, so a text built from many addSql calls is scanned once, at its first use. Values move over
// from the old parameters by upper-case name; those of names gone from the text are lost.
// Replacing m_params destroys the old Param objects, so a reference from param() holds only until
// the next rescan of a changed text.
void Query::rescan() {
    // m_scannedVersion starts at the largest quint64, not at 0, so the first call scans even an
    // untouched text.
    if (m_scannedVersion == m_sql.version())
        return;
    const std::shared_ptr<const ScannedSql> scanned = scannedText(m_sql.text());
    std::deque<Param> params;
    std::vector<QString> keys;
    keys.reserve(std::size_t(scanned->names.size()));
    for (const QString& name : scanned->names) {
        params.emplace_back(name);
        keys.push_back(upperCase(name));
        const auto old = std::find(m_paramKeys.cbegin(), m_paramKeys.cend(), keys.back());
        if (old != m_paramKeys.cend())
            params.back().copyValue(m_params[std::size_t(old - m_paramKeys.cbegin())]);
    }
    m_params = std::move(params);
    m_paramKeys = std::move(keys);
    m_serverText = scanned->text;
    m_scannedVersion = m_sql.version();
}

QStringList Query::paramNames() {
    rescan();
    QStringList names;
    for (const Param& p : m_params)
        names.append(p.name());
    return names;
}

Param* Query::findParam(const QString& name) {
    rescan();
    QStringView n(name);
    if (n.startsWith(QLatin1Char(':')))
        n = n.mid(1);
    // A statement has a few parameters: a scan of their upper-case names
    // costs less than hashing an upper-case copy of the name.
    const UpperCaseName wanted(n);
    for (std::size_t i = 0; i < m_paramKeys.size(); ++i)
        if (wanted.matches(m_paramKeys[i]))
            return &m_params[i];
    return nullptr;
}

Param& Query::param(const QString& name) {
    if (Param* p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("parameter %1 not found in the statement").arg(name),
                        QString::fromLatin1(DatabaseError::kUndefinedParameter));
}

QString Query::serverText() {
    rescan();
    return m_serverText;
}

// Fills four parallel lists, one entry per parameter: what belongs to $n is at index n - 1.
// Nothing has been sent yet when an empty text or an unbound parameter raises an error.
Statement Query::buildStatement() {
    rescan();
    if (m_serverText.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("no SQL to run"),
                            QString::fromLatin1(DatabaseError::kUsage));
    Statement st;
    st.text = m_serverText.toUtf8();
    for (const Param& p : m_params) {
        unsigned int type = kUnknown;
        QByteArray value;
        int format = 0;
        switch (p.type()) {
        case ParamType::Unbound:
            throw DatabaseError(QStringLiteral("parameter %1 not set").arg(p.name()),
                                QString::fromLatin1(DatabaseError::kUndefinedParameter));
        // Type and value stay as they are for an empty text; only the flag in st.nulls makes it
        // NULL.
        case ParamType::Null:
            break;
        case ParamType::Text:
            value = p.value().toString().toUtf8();
            break;
        case ParamType::Integer: {
            const qlonglong v = p.value().toLongLong();
            // 2147483647 still goes as int4, 2147483648 as int8.
            type =
                v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()
                    ? kInt4
                    : kInt8;
            value = QByteArray::number(v);
            break;
        }
        case ParamType::Float:
            type = kNumeric;
            value = floatText(p.value().toDouble());
            break;
        case ParamType::DateTime: {
            // The server type has no zone, so other time specs are first turned into local time:
            // 12:00 UTC is sent as 13:00 where local time is an hour ahead.
            QDateTime dt = p.value().toDateTime();
            if (dt.timeSpec() != Qt::LocalTime)
                dt = dt.toLocalTime();
            type = kTimestamp;
            value = timestampText(dt);
            break;
        }
        case ParamType::Bytes:
            type = kBytea;
            value = p.value().toByteArray();
            // Format 1 is libpq's binary format, so the bytes need no escaping; the other types go
            // as text, format 0.
            format = 1;
            break;
        }
        st.types.push_back(type);
        st.values.push_back(value);
        st.formats.push_back(format);
        st.nulls.push_back(p.type() == ParamType::Null);
    }
    return st;
}

// Tries the statement as built and, when the server cannot determine a parameter's type, once more
// with the untyped ones declared as text. Declaring text at once would break comparing a text key
// with a numeric column.
ResultPtr Query::run() {
    Statement st = buildStatement();
    try {
        return m_connection->execute(st);
    } catch (const DatabaseError& e) {
        // Untyped text and nulls let the server convert them to what the context
        // needs; where the context says nothing (":x is null") they are text.
        // (42P08/42P18: the server could not determine a parameter's type)
        if (e.sqlState() != QLatin1String("42P08") && e.sqlState() != QLatin1String("42P18"))
            throw;
        bool retyped = false;
        for (std::size_t i = 0; i < st.types.size(); ++i) {
            if (st.types[i] == kUnknown) {
                st.types[i] = kText;
                retyped = true;
            }
        }
        if (!retyped)
            throw;
        try {
            return m_connection->execute(st);
        } catch (const DatabaseError& retry) {
            // inside a caller's transaction the first failure aborted it; the
            // first error is the one that explains what happened
            if (retry.sqlState() == QLatin1String("25P02"))
                throw e;
            throw;
        }
    }
}

// Returns `last` when the number, types and server names of the columns all match, which saves the
// renaming. Names are compared as sent, since those in `names` are already folded and suffixed.
std::shared_ptr<const Query::Columns> Query::describe(const pg_result* r,
                                                     const std::shared_ptr<const Columns>& last) {
    const int n = PQnfields(r);
    if (last && int(last->names.size()) == n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = PQftype(r, i) == last->oids[std::size_t(i)] &&
                   last->serverNames[std::size_t(i)] == PQfname(r, i);
        if (same)
            return last;
    }
    auto c = std::make_shared<Columns>();
    c->serverNames.reserve(std::size_t(n));
    c->names.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const unsigned int oid = PQftype(r, i);
        c->serverNames.emplace_back(PQfname(r, i));
        c->names.push_back(QString::fromUtf8(c->serverNames.back()));
        c->oids.push_back(oid);
        c->types.push_back(fieldTypeOf(oid));
    }
    nameColumns(c->names, c->keys);
    return c;
}

// Closes first, so a statement that fails leaves the query closed and not on its old rows.
// m_lastColumns survives close(), which lets describe compare the new result with the previous
// one.
void Query::open() {
    close();
    ResultPtr r = run();
    m_columns = describe(r.get(), m_lastColumns);
    m_lastColumns = m_columns;
    m_result = std::move(r);
    m_row = 0;
}

qlonglong Query::execSql() {
    close();
    ResultPtr r = run();
    // libpq gives an empty string for a command without a row count, such as CREATE TABLE, and
    // that converts to 0; for a select it gives the number of rows. The string belongs to `r`,
    // which must still be alive here.
    return QByteArray(PQcmdTuples(r.get())).toLongLong();
}

void Query::close() {
    m_result.reset();
    m_columns.reset();
    m_row = 0;
}

int Query::recordCount() const {
    return m_result ? PQntuples(m_result.get()) : 0;
}

// Also true on a closed query, whose record count is 0, so a loop on !eof() does not start.
bool Query::eof() const {
    return m_row >= recordCount();
}

// True while the cursor is on the first row, not before it; on an empty result bof and eof are
// both true.
bool Query::bof() const {
    return m_row <= 0;
}

void Query::first() {
    m_row = 0;
}

// Stops one past the last row: with 3 rows m_row goes 0, 1, 2, 3 and eof() is true at 3. prior()
// from there returns to the last row.
void Query::next() {
    if (m_row < recordCount())
        ++m_row;
}

void Query::prior() {
    if (m_row > 0)
        --m_row;
}

void Query::last() {
    m_row = std::max(0, recordCount() - 1);
}

void Query::requireActive() const {
    if (!m_result)
        throw DatabaseError(QStringLiteral("query is not open"),
                            QString::fromLatin1(DatabaseError::kUsage));
}

QString Query::fieldName(int index) const {
    requireActive();
    if (index < 0 || index >= fieldCount())
        throw DatabaseError(QStringLiteral("no field number %1").arg(index),
                            QString::fromLatin1(DatabaseError::kUndefinedColumn));
    return m_columns->names[std::size_t(index)];
}

QStringList Query::fieldNames() const {
    QStringList names;
    if (m_columns)
        for (const QString& n : m_columns->names)
            names.append(n);
    return names;
}

FieldType Query::fieldType(int index) const {
    // Called for its checks alone: a closed query or a bad index raises the error before m_columns
    // is read.
    fieldName(index);
    return m_columns->types[std::size_t(index)];
}

unsigned int Query::fieldTypeOid(int index) const {
    fieldName(index);
    return m_columns->oids[std::size_t(index)];
}

int Query::fieldIndex(const QString& name) const {
    // Where two columns share a name, the last one answers.
    if (!m_columns)
        return -1;
    const UpperCaseName wanted(name);
    const std::vector<QString>& keys = m_columns->keys;
    for (int i = int(keys.size()) - 1; i >= 0; --i)
        if (wanted.matches(keys[std::size_t(i)]))
            return i;
    return -1;
}

// fieldName makes the checks. Past the last row libpq is not asked at all. PQgetisnull is needed
// because libpq returns an empty value for NULL too.
Field Query::field(int index) const {
    const QString name = fieldName(index);
    const FieldType type = m_columns->types[std::size_t(index)];
    if (eof() || PQgetisnull(m_result.get(), m_row, index))
        return Field(name, type, QVariant());
    return Field(name, type,
                 decodeValue(PQgetvalue(m_result.get(), m_row, index),
                             PQgetlength(m_result.get(), m_row, index),
                             m_columns->oids[std::size_t(index)]));
}

Field Query::field(const QString& name) const {
    requireActive();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("field %1 not found").arg(name),
                            QString::fromLatin1(DatabaseError::kUndefinedColumn));
    return field(i);
}

// The lenient form of field(name): a closed query and an unknown name both give nullopt, while a
// NULL value still gives a Field.
std::optional<Field> Query::findField(const QString& name) const {
    const int i = m_result ? fieldIndex(name) : -1;
    if (i < 0)
        return std::nullopt;
    return field(i);
}

} // namespace korva::db
