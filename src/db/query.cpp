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

bool isAscii(QStringView s) {
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// s.toUpper(), without the case tables for the usual ASCII name
QString upperCase(const QString& s) {
    if (!isAscii(s))
        return s.toUpper();
    QString u = s;
    for (QChar& c : u)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    return u;
}

// s == s.toLower()
bool isLowerCase(const QString& s) {
    if (!isAscii(s))
        return s == s.toLower();
    return std::none_of(s.cbegin(), s.cend(),
                        [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; });
}

// a == b once both are upper case, as QString::toUpper() makes them
bool sameUpperCase(const QString& a, const QString& b) {
    if (!isAscii(a) || !isAscii(b))
        return a.toUpper() == b.toUpper();
    if (a.size() != b.size())
        return false;
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i].unicode()) != upper(b[i].unicode()))
            return false;
    return true;
}

// Names the server reports in lower case become upper case (the ERP's folding);
// names with capitals were quoted on purpose and stay; repeats get _1, _2 ...
std::vector<QString> columnNames(const PGresult* r) {
    const int n = PQnfields(r);
    std::vector<QString> names;
    names.reserve(std::size_t(n));
    QHash<QString, int> taken; // upper-case name -> times seen
    for (int i = 0; i < n; ++i) {
        QString name = QString::fromUtf8(PQfname(r, i));
        if (isLowerCase(name))
            name = upperCase(name);
        QString unique = name;
        QString key = upperCase(unique);
        if (taken.contains(key)) {
            int& count = taken[key];
            do {
                unique = name + QLatin1Char('_') + QString::number(++count);
                key = upperCase(unique);
            } while (taken.contains(key));
        }
        taken.insert(key, 0);
        names.push_back(unique);
    }
    return names;
}

} // namespace

SqlText& SqlText::add(const QString& line) {
    m_lines.append(line);
    ++m_version;
    return *this;
}

void SqlText::clear() {
    m_lines.clear();
    ++m_version;
}

void SqlText::setText(const QString& text) {
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    ++m_version;
}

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

void Query::rescan() {
    if (m_scannedVersion == m_sql.version())
        return;
    const ScannedSql scanned = scanParameters(m_sql.text());
    std::deque<Param> params;
    QHash<QString, std::size_t> index;
    for (const QString& name : scanned.names) {
        params.emplace_back(name);
        const QString key = upperCase(name);
        if (auto old = m_paramIndex.find(key); old != m_paramIndex.end()) {
            params.back().copyValue(m_params[old.value()]);
        }
        index.insert(key, params.size() - 1);
    }
    m_params = std::move(params);
    m_paramIndex = std::move(index);
    m_serverText = scanned.text;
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
    QString key = upperCase(name);
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    auto it = m_paramIndex.find(key);
    return it == m_paramIndex.end() ? nullptr : &m_params[it.value()];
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
        case ParamType::Null:
            break;
        case ParamType::Text:
            value = p.value().toString().toUtf8();
            break;
        case ParamType::Integer: {
            const qlonglong v = p.value().toLongLong();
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
            QDateTime dt = p.value().toDateTime();
            if (dt.timeSpec() != Qt::LocalTime)
                dt = dt.toLocalTime();
            type = kTimestamp;
            value = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            break;
        }
        case ParamType::Bytes:
            type = kBytea;
            value = p.value().toByteArray();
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

void Query::open() {
    close();
    ResultPtr r = run();
    m_names = columnNames(r.get());
    const int n = PQnfields(r.get());
    for (int i = 0; i < n; ++i) {
        const unsigned int oid = PQftype(r.get(), i);
        m_oids.push_back(oid);
        m_types.push_back(fieldTypeOf(oid));
    }
    m_result = std::move(r);
    m_row = 0;
}

qlonglong Query::execSql() {
    close();
    ResultPtr r = run();
    return QByteArray(PQcmdTuples(r.get())).toLongLong();
}

void Query::close() {
    m_result.reset();
    m_names.clear();
    m_types.clear();
    m_oids.clear();
    m_row = 0;
}

int Query::recordCount() const {
    return m_result ? PQntuples(m_result.get()) : 0;
}

bool Query::eof() const {
    return m_row >= recordCount();
}

bool Query::bof() const {
    return m_row <= 0;
}

void Query::first() {
    m_row = 0;
}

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
    return m_names[std::size_t(index)];
}

QStringList Query::fieldNames() const {
    QStringList names;
    for (const QString& n : m_names)
        names.append(n);
    return names;
}

FieldType Query::fieldType(int index) const {
    fieldName(index);
    return m_types[std::size_t(index)];
}

unsigned int Query::fieldTypeOid(int index) const {
    fieldName(index);
    return m_oids[std::size_t(index)];
}

int Query::fieldIndex(const QString& name) const {
    // Where two columns share a name, the last one answers. A statement has a
    // few dozen columns at most and each is looked up about once, so a scan
    // costs less than a table of upper-case names built at every open.
    for (int i = int(m_names.size()) - 1; i >= 0; --i)
        if (sameUpperCase(m_names[std::size_t(i)], name))
            return i;
    return -1;
}

Field Query::field(int index) const {
    const QString name = fieldName(index);
    const FieldType type = m_types[std::size_t(index)];
    if (eof() || PQgetisnull(m_result.get(), m_row, index))
        return Field(name, type, QVariant());
    return Field(name, type,
                 decodeValue(PQgetvalue(m_result.get(), m_row, index),
                             PQgetlength(m_result.get(), m_row, index),
                             m_oids[std::size_t(index)]));
}

Field Query::field(const QString& name) const {
    requireActive();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("field %1 not found").arg(name),
                            QString::fromLatin1(DatabaseError::kUndefinedColumn));
    return field(i);
}

std::optional<Field> Query::findField(const QString& name) const {
    const int i = m_result ? fieldIndex(name) : -1;
    if (i < 0)
        return std::nullopt;
    return field(i);
}

} // namespace korva::db
