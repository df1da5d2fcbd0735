/*
 * Copies the current row into a field list plus an upper-case name index, so lookups ignore case.
 */
#include "reading/registro.h"

#include "db/query.h"

Registro Registro::daLinhaAtual(const korva::db::Query& consulta) {
    Registro r;
    if (!consulta.isActive() || consulta.eof())
        return r;
    for (int i = 0; i < consulta.fieldCount(); ++i) {
        // The size before the push is the new field's position. If a name repeats, the last column
        // wins.
        r.m_indice.insert(consulta.fieldName(i).toUpper(), r.m_campos.size());
        r.m_campos.push_back(consulta.field(i));
    }
    return r;
}

bool Registro::contem(const QString& nome) const { return m_indice.contains(nome.toUpper()); }

korva::db::Field Registro::campo(const QString& nome) const {
    const auto it = m_indice.constFind(nome.toUpper());
    if (it == m_indice.constEnd())
        return korva::db::Field(nome, korva::db::FieldType::Text, QVariant());
    return m_campos[*it];
}
