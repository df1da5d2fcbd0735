#pragma once
// Record-kind layouts: each record of the layout is one output line made of
// fields, and each field becomes one select item of a statement wrapped
// around the layout's data statement.
#include "db/field.h"

#include <QString>
#include <functional>
#include <optional>

namespace korva::labels {

// One row of the layout's field list, as read.
struct CampoLayout {
    qlonglong ordemRegistro = 0;      // the record's order: the item's alias X<n>
    QString tipo;                     // "V" column, "U" column as hexadecimal UTF-16, else constant
    QString formato;                  // number or date format of the column
    QString tamanho;                  // width, as text
    QString conteudo;                 // the constant text, or the column's name
    qlonglong eliminaEspacoVazio = 0; // 1: trim instead of padding
    qlonglong fixo = 0;               // of the record: 1 = fixed-width fields
};

// The kind of a column of the data statement, by its name; nullopt when the
// statement has no such column.
using TipoColunaDados = std::function<std::optional<db::FieldType>(const QString&)>;

// The select item of one field, or an empty text when the field yields none
// (a column of a kind that cannot be printed). A column field names its
// column between double quotes; constants are SQL literals. A "U" field sets
// `impressaoUnicode`. Raises ErroImpressao when the field names a column the
// data statement does not have.
QString MontarCampoLayout(const CampoLayout& campo, const TipoColunaDados& tipoColuna,
                          bool& impressaoUnicode);

// The line group of a result column: its name up to the first "_" (X1_2 and
// X1 belong to X1).
QString grupoColunaLayout(const QString& nomeColuna);

// Text between single quotes, inner quotes doubled.
QString literalSql(const QString& texto);
// Identifier between double quotes, inner double quotes doubled.
QString identificadorSql(const QString& nome);

} // namespace korva::labels
