#pragma once
// Checks a label as it would come out of the printer: the ZPL job the printer
// simulator received is drawn by an independent renderer (zpl-renderer-js,
// tests/support/zpl_render) and its barcode read back from the image with
// zbarimg (Debian's zbar-tools), so the check does not rest on our own code.
#include <QByteArray>
#include <QString>

#include <string>

namespace korva::test {

// "" when the first label of `zpl` is good: its barcode decodes to exactly
// `esperado` (the box number of a box label, the error row's id of an error
// label) and nothing is drawn beyond the label's width (^PW) or, when it
// sets one, its length (^LL). Otherwise what is wrong, for the test's output.
std::string verificarEtiqueta(const QByteArray& zpl, const QString& esperado);

} // namespace korva::test
