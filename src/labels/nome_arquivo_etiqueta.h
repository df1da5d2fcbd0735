#pragma once
// The name of a record-kind label's print file in the print-file folder.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace korva::labels {

// `pasta` + "etiqueta_" + box number; while a file of that name exists the
// name gets the time ("DDMMYY_HH_NN_SS", from `agora`) after the box
// number, eleven times at most: nullopt when the eleventh name is taken too.
std::optional<QString> nomeArquivoEtiqueta(const QString& pasta, const QString& numeroCaixa,
                                           const std::function<QDateTime()>& agora);

} // namespace korva::labels
