/*
 * Gathers the label statements into one list, so that a caller can go through them without knowing
 * the headers that declare them. Statements do not register themselves: one that is not listed
 * here raises no error and is simply not visited.
 */
#include "labels/catalogo_consultas.h"

#include "labels/consultas_layout.h"
#include "labels/consultas_registro_caixa.h"
#include "labels/consultas_validacao.h"
#include "labels/linha_log_producao.h"
#include "labels/pecas_restantes.h"

namespace korva::labels {

std::vector<const ConsultaNomeada*> consultasNomeadas() {
    namespace L = ConsultasLayout;
    namespace R = ConsultasRegistroCaixa;
    namespace V = ConsultasValidacao;
    // The vector is built anew on each call, but its pointers lead to the shared statement
    // objects, so a caller may keep or discard the list and must not delete what it points to.
    return {
        &Q_PecasRestantes,
        &Q_InsereProducaoAutomatica,
        &L::Q_LayoutEtiqueta,
        &L::Q_LayoutRegistros,
        &L::Q_CamposLayout,
        &L::Q_LayoutZpl,
        &L::Q_ResolucaoEstacao,
        &R::Q_InsereLoteEntrada,
        &R::Q_CancelarCaixaReprocessada,
        &R::Q_VincularEtiquetaInterna,
        &R::Q_InsereLoteAbate,
        &R::Q_OcuparPrateleira,
        &R::Q_LiberarPrateleira,
        &R::Q_CancelarImpressao,
        &R::Q_RestaurarCaixaReprocessada,
        &R::Q_MarcarSegundaViaAbate,
        &R::Q_MarcarImpressoAbate,
        &R::Q_CodigoFabrica,
        &R::Q_ParametroNumeroEtiqueta,
        &R::Q_MarcarSegundaVia,
        &R::Q_InsereSegundaVia,
        &V::Q_DiasFuturosEstoque,
        &V::Q_ParametroRendimento,
        &V::Q_SituacaoItem,
        &V::Q_ItemOrdemGenerica,
        &V::Q_ConcluirItemOrdemGenerica,
        &V::Q_SituacaoOrdem,
        &V::Q_SaldoRetorno,
        &V::Q_RastreioOrigem,
    };
}

} // namespace korva::labels
