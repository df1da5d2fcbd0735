#pragma once
// Label parameters: the values a layout's data statement may ask for, each
// with the type it is bound with, and the rendering of current-kind (ZPL)
// layouts from them.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace korva::db {
class Param;
class Query;
} // namespace korva::db

namespace korva::labels {

// Field-type numbering of the label parameters (the values layouts rely on).
enum TipoDadosParametro : unsigned char {
    ftString = 1,
    ftInteger = 3,
    ftFloat = 6,
    ftDateTime = 11,
};

struct TParametrosEtiqueta {
    QString nome;   // as the statement spells it; matched without regard to case
    QVariant valor; // Null = invalid QVariant
    unsigned char tipoDados = ftString;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// Binds one record to a statement parameter by its declared type (a Null
// value binds Null); false when the value does not fit the type.
bool vincularParametroEtiqueta(db::Param& destino, const TParametrosEtiqueta& p);

// Owns its records.
class TParametrosEtiquetaList {
public:
    TParametrosEtiquetaList() = default;
    TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;

    // Takes ownership; returns the index.
    int Add(PParametrosEtiqueta value);
    int Add(const QString& nome, const QVariant& valor, unsigned char tipoDados);
    PParametrosEtiqueta Get(int index) const;
    int Count() const { return int(m_itens.size()); }
    // First record whose name equals `paramName` upper-cased; null when none.
    PParametrosEtiqueta GetParam(const QString& paramName) const;

    // Renders every row of the layout's data statement (or `sqlFixa` when not
    // empty) into the layout's ZPL template and sends it to `porta`; records
    // the layout's use per row. `resolucao` empty: the station's printer
    // resolution. Returns true when every row was printed; every failure
    // raises ErroImpressao (or the database layer's error) with the operator
    // text, a resolution other than "1"-"3" and a statement without a row
    // included (nothing was printed for the box).
    bool ImprimirEtiquetaZPL(const QString& porta, const QString& sqlFixa, const QString& resolucao,
                             double idLayout) const;

private:
    void vincularParametrosLayout(db::Query& dados, const QString& id) const;

    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_itens;
};

} // namespace korva::labels
