#pragma once
// Checks a label as it would come out of the printer: the ZPL job the printer
// simulator received is drawn by an independent renderer (zpl-renderer-js,
// tests/support/zpl_render) and its barcode read back from the image with
// zbarimg (Debian's zbar-tools), so the check does not rest on our own code.
#include <QByteArray>
#include <QString>

#include <QList>

#include <functional>
#include <string>
#include <vector>

namespace korva::test {

// "" when the first label of `zpl` is good: its barcode decodes to exactly
// `esperado` (the box number of a box label, the error row's id of an error
// label) and nothing is drawn beyond the label's width (^PW) or, when it
// sets one, its length (^LL). Otherwise what is wrong, for the test's output.
std::string verificarEtiqueta(const QByteArray& zpl, const QString& esperado);

struct EtiquetaEsperada {
    QByteArray zpl;   // one label, ^XA to ^XZ
    QString esperado; // what its barcode must read
};

// verificarEtiqueta for many labels at once (one renderer run for all): the
// failure of each label in order, "" for a good one.
std::vector<std::string> verificarEtiquetas(const QList<EtiquetaEsperada>& etiquetas);

// Every label of the printer's jobs, each with its own barcode field's data as
// what it must read (a null string when it has no barcode).
QList<EtiquetaEsperada> etiquetasDosTrabalhos(const QList<QByteArray>& trabalhos);

// The log side of verificarEtiquetasImpressas, to run before a test clears
// the log: each label has a barcode that `registrada` knows. The labels to
// draw go to `aDesenhar`.
std::vector<std::string> conferirEtiquetas(const QList<QByteArray>& trabalhos,
                                           const std::function<bool(const QString&)>& registrada,
                                           QList<EtiquetaEsperada>* aDesenhar);
// The drawing side: each label read back as its own barcode's data.
std::vector<std::string> desenharEtiquetas(const QList<EtiquetaEsperada>& etiquetas);

// Everything a printer received, label by label: each has a barcode whose
// data `registrada` knows (a recorded box number or an error row's id), that
// decodes to that data when drawn, with nothing drawn off the label. The
// failures, one text each; empty when every label is good.
std::vector<std::string> verificarEtiquetasImpressas(
    const QList<QByteArray>& trabalhos, const std::function<bool(const QString&)>& registrada);

} // namespace korva::test
