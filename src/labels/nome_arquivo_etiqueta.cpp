/*
 * Picks a print-file name by testing candidates on disk until one is free; it creates no file, so
 * the name is not reserved.
 */
#include "labels/nome_arquivo_etiqueta.h"

#include <QFileInfo>

namespace korva::labels {

namespace {

constexpr int kRenomeacoes = 11;

} // namespace

std::optional<QString> nomeArquivoEtiqueta(const QString& pasta, const QString& numeroCaixa,
                                           const std::function<QDateTime()>& agora) {
    const QString base = pasta + QStringLiteral("etiqueta_") + numeroCaixa;
    QString nome = base;
    int renomeacoes = 0;
    while (QFileInfo::exists(nome)) {
        if (renomeacoes == kRenomeacoes)
            return std::nullopt;
        // Built from the base each time, so a second attempt replaces the earlier time instead of
        // appending another.
        nome = base + agora().toString(QStringLiteral("ddMMyy_HH_mm_ss"));
        ++renomeacoes;
    }
    return nome;
}

} // namespace korva::labels
