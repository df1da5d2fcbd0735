#pragma once
// Filling a ZPL template with the values of one row of its data statement.
// The template is the plant's own printer code and goes out as written; the
// values come from outside (readings of the equipment, product texts,
// operator names) and must print as text, whatever characters they hold.
#include <QString>
#include <utility>
#include <vector>

namespace korva::labels {

// "<<NAME>>" becomes the column's text and "<<UNICODE NAME>>" the column's
// hexadecimal UTF-16LE text decoded; a placeholder is filled when the
// template holds it exactly as the column is named, and then in every
// spelling of its case. Columns as (name, text) in column order; the first
// column of a name wins. Placeholders are filled in one pass over the
// template: a value holding "<<...>>" is printed, never filled again.
//
// A value inside a field's data (^FD/^FV up to the next command, its ^FS as
// a rule) that holds '^', '~' or '\' is written with hexadecimal escapes
// (^FH, indicator '_' unless the field names its own): the field gets "^FH_"
// before its ^FD when it has none, and every value of that field is escaped,
// and so is every '_' of the field's own template text then, which prints as
// written. A value outside field data (a command's argument) loses its '^'
// and '~', so it cannot start a command.
// A template that makes other characters its command or control character
// (^CC, ^CT) has them treated as '^' and '~' are, and its fields found and
// given their ^FH with its own command character; no escape the filler
// writes holds one of them (a value's character that cannot be written
// without one is left out).
QString preencherModelo(const QString& modelo,
                        const std::vector<std::pair<QString, QString>>& colunas);

} // namespace korva::labels
