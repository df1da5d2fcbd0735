#pragma once
// A statement on a named connection: SQL built line by line, named parameters
// bound by type, and the rows of a select read with a cursor.
#include "db/connection.h"
#include "db/field.h"
#include "db/param.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

// The statement's lines; joined with '\n' when sent.
class SqlText {
public:
    SqlText& add(const QString& line);
    void clear();
    // Replaces all lines with `text` (split at line breaks).
    void setText(const QString& text);
    const QStringList& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    // Grows on every change; lets the query notice a new text.
    quint64 version() const { return m_version; }

private:
    QStringList m_lines;
    quint64 m_version = 0;
};

class Query {
public:
    explicit Query(Connection& connection);
    // The connection of that name from the registry.
    explicit Query(const QString& connectionName = QString::fromLatin1(kDataBase));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return *m_connection; }

    SqlText& sql() { return m_sql; }
    const SqlText& sql() const { return m_sql; }
    Query& addSql(const QString& line);
    void setSql(const QString& text);

    // Parameters of the current text, in order of first appearance. Values
    // bound to a name survive a change of the text that keeps the name.
    QStringList paramNames();
    // Raises DatabaseError when the text has no parameter of that name.
    Param& param(const QString& name);
    Param* findParam(const QString& name);
    void setText(const QString& name, const QString& value) { param(name).setText(value); }
    void setInteger(const QString& name, qlonglong value) { param(name).setInteger(value); }
    void setFloat(const QString& name, double value) { param(name).setFloat(value); }
    void setDateTime(const QString& name, const QDateTime& value) {
        param(name).setDateTime(value);
    }
    void setBytes(const QString& name, const QByteArray& value) { param(name).setBytes(value); }
    void setNull(const QString& name) { param(name).setNull(); }
    void setValue(const QString& name, const QVariant& value) { param(name).setValue(value); }

    // Runs the statement and keeps all its rows; the cursor is on the first.
    void open();
    // Runs a statement and returns the rows it affected (0 when the server
    // reports none). Any rows it returns are discarded.
    qlonglong execSql();
    // Drops the rows; the text and parameter values stay.
    void close();
    bool isActive() const { return bool(m_result); }

    // Cursor over the rows of the last open().
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void next();
    void prior();
    void last();
    int recordCount() const;
    // Index of the current row, from 0.
    int recNo() const { return m_row; }

    // Columns of the result, in the statement's order, named by the layer's
    // rules (upper-case folding, `_1`, `_2` for repeats).
    int fieldCount() const { return m_columns ? int(m_columns->names.size()) : 0; }
    QString fieldName(int index) const;
    QStringList fieldNames() const;
    FieldType fieldType(int index) const;
    unsigned int fieldTypeOid(int index) const;
    // -1 when absent; names match without regard to case.
    int fieldIndex(const QString& name) const;

    // The value in the current row (null past the last row). Raise
    // DatabaseError when the query is not open or the field does not exist.
    Field field(const QString& name) const;
    Field field(int index) const;
    std::optional<Field> findField(const QString& name) const;
    QVariant value(const QString& name) const { return field(name).value(); }

    // The statement as the server receives it ($n placeholders).
    QString serverText();
    // The text with the values bound now, to be run later by the connection
    // (Transaction::commitAfter). Raises DatabaseError for an unset parameter.
    Statement statement() { return buildStatement(); }

private:
    void rescan();
    Statement buildStatement();
    ResultPtr run();
    void requireActive() const;

    Connection* m_connection;
    SqlText m_sql;
    quint64 m_scannedVersion = ~quint64(0);
    QString m_serverText;
    std::deque<Param> m_params;               // deque: references stay valid
    std::vector<QString> m_paramKeys;         // upper-case names, as m_params

    // The columns of a result: named once per open, and not even then when
    // the statement returns the same columns as the last time it ran.
    struct Columns {
        std::vector<QByteArray> serverNames; // as the server sent them
        std::vector<unsigned int> oids;
        std::vector<QString> names;
        std::vector<QString> keys; // upper case, as lookups compare
        std::vector<FieldType> types;
    };
    static std::shared_ptr<const Columns> describe(const pg_result* r,
                                                   const std::shared_ptr<const Columns>& last);

    ResultPtr m_result;
    std::shared_ptr<const Columns> m_columns;     // of the open result
    std::shared_ptr<const Columns> m_lastColumns; // of the last result, kept by close()
    int m_row = 0;
};

} // namespace korva::db
