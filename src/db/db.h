#pragma once
// The database access layer of the module.
//
// Every statement of the module runs through a `Query` bound to a named
// `Connection` ("Data_Base" is the module's; label threads and tests may open
// their own). The layer keeps the habits of the ERP's original data access:
//
//  - SQL is built line by line (`q.sql().add(...)`); lines are joined with '\n'.
//  - Parameters are written `:NAME` and matched without regard to case; they are
//    always sent to the server as bound values (`$1`, `$2` ...), never spliced
//    into the text. String literals, quoted identifiers, comments (marker
//    comments such as /*PRG #8214*/ stay in the text), dollar quotes, `::` casts
//    and `:=` are not parameters; `::=` (the old escaped assignment of
//    anonymous blocks) reaches the server as `:=`.
//  - Values travel as QVariant: null = invalid QVariant; text QString, integer
//    qlonglong, floating point double, date-time QDateTime, bytes QByteArray.
//    A bound value is typed like the literal it stands for (text and null
//    untyped, integers int4/int8, floats numeric, date-times timestamp), so
//    the server converts it where the statement needs another type.
//  - Results are read in text form; sessions opened here use UTF-8 and ISO
//    dates, and an adopted host session is expected to use the same.
//  - Result column names the server reports in lower case come back in upper
//    case, quoted mixed-case aliases keep their case, and a repeated name gets
//    `_1`, `_2` ... appended; fields are found by name without regard to case.
//  - A connection runs one statement (with its whole fetch) at a time, so any
//    thread may use a shared connection.
//  - Every failure, the server's or the layer's, is a `DatabaseError`.
#include "db/connection.h"
#include "db/database_error.h"
#include "db/field.h"
#include "db/param.h"
#include "db/query.h"
