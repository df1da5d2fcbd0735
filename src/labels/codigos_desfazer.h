#pragma once
// Reasons given when a label step fails after its box record may have been
// written and the box is taken back: a two-digit code, a hyphen, the message.
#include <QString>

namespace korva::labels {

inline constexpr const char* kDesfazerPrateleira = "01-";     // shelf allocation
inline constexpr const char* kDesfazerLayoutSemLinha = "02-"; // record-kind statement without a row
inline constexpr const char* kDesfazerRenderizacao = "03-";   // record-kind rendering failure
inline constexpr const char* kDesfazerFalhaImpressao =
    "04-Falha na impressão";                                 // print file not sent
inline constexpr const char* kDesfazerRegistroCaixa = "05-"; // writing the box record
inline constexpr const char* kDesfazerLoteAbate = "06-";     // slaughter-lot update

inline QString motivoDesfazer(const char* codigo, const QString& mensagem = QString()) {
    return QString::fromUtf8(codigo) + mensagem;
}

} // namespace korva::labels
