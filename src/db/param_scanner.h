#pragma once
// Finds the :NAME parameters of a statement and rewrites them as $n.
#include <QString>
#include <QStringList>

namespace korva::db {

struct ScannedSql {
    // The statement with every parameter replaced by $n; everything else kept.
    QString text;
    // Parameter names in order of first appearance, spelled as first written;
    // $n refers to names[n - 1]. The same name in any case is one parameter.
    QStringList names;
};

// Skips string literals ('..', E'..'), quoted identifiers, dollar-quoted text,
// -- and /* */ comments, `::` casts and `:=`; turns `::=` into `:=`.
// A name is a run of letters, digits and '_' right after the colon.
ScannedSql scanParameters(const QString& sql);

} // namespace korva::db
