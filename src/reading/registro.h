#pragma once
// A copy of one row of a query, read by column name like the query itself.
// The reading thread works on such copies of the console's current rows
// (selected line, company parameters, current process): the console's queries
// belong to the user-interface thread.
#include "db/field.h"

#include <QHash>
#include <QString>
#include <vector>

namespace korva::db {
class Query;
}

class Registro {
public:
    Registro() = default;
    // The current row of an open query (an empty record past the last row).
    static Registro daLinhaAtual(const korva::db::Query& consulta);

    bool vazio() const { return m_campos.empty(); }
    bool contem(const QString& nome) const;
    // The column's value; a column the row does not have reads as null.
    korva::db::Field campo(const QString& nome) const;

    QString texto(const QString& nome) const { return campo(nome).asString(); }
    double real(const QString& nome) const { return campo(nome).asFloat(); }
    qlonglong inteiro(const QString& nome) const { return campo(nome).asInteger(); }
    bool nulo(const QString& nome) const { return campo(nome).isNull(); }

private:
    std::vector<korva::db::Field> m_campos;
    QHash<QString, std::size_t> m_indice; // upper-case name -> m_campos
};
