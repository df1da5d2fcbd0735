#pragma once
#include <QString>

namespace korva::labels {

// Folder of the print files: the system temporary folder ($TMPDIR, else
// /tmp) plus "KORVA/", created with its parents when missing. Ends with '/'.
// Kept here, small, so the print side does not depend on the device layer.
QString pastaArquivosImpressao();

} // namespace korva::labels
