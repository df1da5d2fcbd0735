#pragma once
// Boxes for a line taken from the plant's pre-labels: the day's pre-labels of
// the line that no box record has used yet (no production-log row with an
// entry lot). When too few are left, new pre-labels are added as the plant's
// pre-labelling would: same product and line as the day's first pre-label of
// the line (or the line's open order of the day), next ids of the same block,
// next alphanumeric ids for lines whose pre-labels carry them. So a simulator
// can feed the line run after run.
#include <QList>
#include <QString>
#include <stdexcept>

namespace korva::sim {

struct CaixaBanco {
    qint64 idPreEtiqueta = 0;
    QString idAlfa; // empty when the pre-label has none
    QString codigoProduto;
    int pecas = 1;
    double pesoKg = 0; // gross weight the controller reports, within the product's limits
    bool nova = false; // added by this call
};

class ErroCaixasBanco : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `quantidade` boxes of line `linha`, lowest ids first. With `exigeIdAlfa` only
// pre-labels with a 7-character alphanumeric id count (Aplipack), and new ones
// get such an id. Weights come from a generator seeded with `semente`.
// Throws ErroCaixasBanco on a connection or data problem.
QList<CaixaBanco> caixasDoBanco(const QString& conninfo, qint64 linha, int quantidade,
                                bool exigeIdAlfa, quint32 semente);

// The two characters after the day in an alphanumeric id: "01".."99" as the
// demo numbers them, then two-character codes holding a letter ("0A", ...).
QString sufixoIdAlfa(int n);

} // namespace korva::sim
