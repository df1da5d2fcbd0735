// Steps of a label run that belong to the box record, the label validation
// and the record-kind layouts. Those routines are not part of this module
// yet: a run that asks for one tells the operator and never goes on as if the
// step had succeeded (no label is printed for a box that was not recorded or
// validated).
#include "labels/aborto_etiqueta.h"
#include "labels/codigos_desfazer.h"
#include "labels/gera_etiqueta_testeira.h"

#include "db/db.h"

namespace korva::labels {

namespace {

QString indisponivel(const QString& etapa) {
    return etapa + QStringLiteral(" não está disponível nesta versão do módulo.");
}

} // namespace

void TGeraEtiquetaTesteira::ValidarTesteira() {
    mensagem(indisponivel(QStringLiteral("A validação da etiqueta")), 20, true);
    validouEtq = false;
}

void TGeraEtiquetaTesteira::GerarLoteEntrada() {
    const QString texto = indisponivel(QStringLiteral("O registro da caixa"));
    mensagem(texto, 12, true);
    CancelarLoteEntrada(motivoDesfazer(kDesfazerRegistroCaixa, texto));
    throw AbortoEtiqueta{};
}

void TGeraEtiquetaTesteira::AtualizarLoteAbate() {
    const QString texto = indisponivel(QStringLiteral("O registro dos lotes de abate"));
    etiqueta.listaLoteAbate.clear(); // used once per run, recorded or not
    mensagem(texto, 12, true);
    CancelarLoteEntrada(motivoDesfazer(kDesfazerLoteAbate, texto));
    throw AbortoEtiqueta{};
}

void TGeraEtiquetaTesteira::AtualizarPrateleira() {
    const QString texto = indisponivel(QStringLiteral("A alocação de prateleira"));
    mensagem(texto, 12, true);
    CancelarLoteEntrada(motivoDesfazer(kDesfazerPrateleira, texto));
    throw AbortoEtiqueta{};
}

void TGeraEtiquetaTesteira::CancelarLoteEntrada(const QString& motivo) {
    // Only a box this run wrote can be taken back.
    if (!etiqueta.idLoteEntradaGerado.isValid() || etiqueta.idLoteEntradaGerado.isNull())
        return;
    mensagem(
        indisponivel(QStringLiteral("O cancelamento da caixa (") + motivo + QStringLiteral(")")),
        12, true);
}

bool TGeraEtiquetaTesteira::ImprimirEtiquetaRegistros(double idLayout) {
    mensagem(indisponivel(QStringLiteral("A impressão do layout de registros (") +
                          db::formatFloat(idLayout) + QStringLiteral(")")),
             9, true);
    return false;
}

} // namespace korva::labels
