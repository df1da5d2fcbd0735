#pragma once
// Statements of the records a label run writes for its box (etapas_registro.cpp
// and the numbering and second copy of gera_etiqueta_testeira.cpp).
#include "labels/consulta_nomeada.h"

namespace korva::labels::ConsultasRegistroCaixa {

QStringList textoInsereLoteEntrada();
QStringList textoCancelarCaixaReprocessada();
QStringList textoVincularEtiquetaInterna();
QStringList textoInsereLoteAbate();
QStringList textoOcuparPrateleira();
QStringList textoLiberarPrateleira();
QStringList textoCancelarImpressao();
QStringList textoRestaurarCaixaReprocessada();
QStringList textoMarcarSegundaViaAbate();
QStringList textoMarcarImpressoAbate();
QStringList textoCodigoFabrica();
QStringList textoParametroNumeroEtiqueta();
QStringList textoMarcarSegundaVia();
QStringList textoInsereSegundaVia();

// The box record.
inline constexpr ConsultaNomeada Q_InsereLoteEntrada{
    "Q_InsereLoteEntrada", textoInsereLoteEntrada, "",
    "id_lote_entrada numero_caixa data_producao sequencial_produto peso tipo_movimento "
    "especie_movimento id_parametro_lote data_validade quantidade tipo_embalagem tara_total "
    "reimpressao producao reprocessamento tara_embalagem tara_caixa id_tabela_pcp id_idioma "
    "id_item_tabela_pcp data_impressa data_abate id_lote_anterior data_congelamento sexo "
    "codigo_sif id_local_producao id_linha_producao id_ordem_venda id_pallet nome_terminal "
    "peso_padrao_real ID_PROCESSO AGRUPARPROCESSO UTILIZA_PROCESSO_PRODUCAO QTDE_VARA "
    "ID_RECIPIENTE_INDUSTRIAL TARA_TOTAL_VARA PESO_RECIPIENTE ID_RECEPCAO_ORIGEM "
    "ID_RASTREIO_ORIGEM"};
inline constexpr ConsultaNomeada Q_CancelarCaixaReprocessada{
    "Q_CancelarCaixaReprocessada", textoCancelarCaixaReprocessada, "", "id_lote_anterior"};
inline constexpr ConsultaNomeada Q_VincularEtiquetaInterna{"Q_VincularEtiquetaInterna",
                                                           textoVincularEtiquetaInterna, "",
                                                           "id_lote_entrada ID_ETIQUETA_INTERNA"};
// The box's pieces per slaughter lot, added to what the lot already has.
inline constexpr ConsultaNomeada Q_InsereLoteAbate{
    "Q_InsereLoteAbate", textoInsereLoteAbate, "",
    "QUANTIDADE_PECA ID_LOTE_ENTRADA_LOTE_ABATE ID_LOTE_ENTRADA ID_LOTE_ABATE"};
// The box put in the next free shelf slot of its kind.
inline constexpr ConsultaNomeada Q_OcuparPrateleira{
    "Q_OcuparPrateleira", textoOcuparPrateleira, "",
    "tipo_prateleira sequencial_produto numero_caixa"};
// The undo of a box: its shelf slot, its record, the box it replaced.
inline constexpr ConsultaNomeada Q_LiberarPrateleira{"Q_LiberarPrateleira", textoLiberarPrateleira,
                                                     "", "id_lote_entrada"};
inline constexpr ConsultaNomeada Q_CancelarImpressao{"Q_CancelarImpressao", textoCancelarImpressao,
                                                     "", "id_lote_entrada motivo"};
inline constexpr ConsultaNomeada Q_RestaurarCaixaReprocessada{
    "Q_RestaurarCaixaReprocessada", textoRestaurarCaixaReprocessada, "", "id_lote_anterior"};
// The slaughter record of the badge: a second copy of a printed one, or printed.
inline constexpr ConsultaNomeada Q_MarcarSegundaViaAbate{
    "Q_MarcarSegundaViaAbate", textoMarcarSegundaViaAbate, "", "CRACHA DATA_ABATE CODIGO_EMPRESA"};
inline constexpr ConsultaNomeada Q_MarcarImpressoAbate{
    "Q_MarcarImpressoAbate", textoMarcarImpressoAbate, "", "CRACHA DATA_ABATE CODIGO_EMPRESA"};
// The box number: the line's factory code and the company's number format.
inline constexpr ConsultaNomeada Q_CodigoFabrica{"Q_CodigoFabrica", textoCodigoFabrica,
                                                 "codigo_fabrica", "id_linha_producao"};
inline constexpr ConsultaNomeada Q_ParametroNumeroEtiqueta{
    "Q_ParametroNumeroEtiqueta", textoParametroNumeroEtiqueta,
    "formato_numero_caixa imprime_empresa", "codigo_empresa"};
// The second copy of a box: its mark (1, or 0 when it was not printed) and
// its row.
inline constexpr ConsultaNomeada Q_MarcarSegundaVia{"Q_MarcarSegundaVia", textoMarcarSegundaVia, "",
                                                    "segunda_via numero_caixa"};
inline constexpr ConsultaNomeada Q_InsereSegundaVia{
    "Q_InsereSegundaVia", textoInsereSegundaVia, "",
    "ID_LOTE_ENTRADA ID_MOTIVO_SEGUNDA_VIA ESTACAO"};

} // namespace korva::labels::ConsultasRegistroCaixa
