#pragma once
// Statements of the label layouts: the layout a label prints with, the
// fields of a record-kind layout, the ZPL templates of a current-kind one and
// the station's printer resolution.
#include "labels/consulta_nomeada.h"

namespace korva::labels::ConsultasLayout {

QStringList textoLayoutEtiqueta();
QStringList textoLayoutRegistros();
QStringList textoCamposLayout();
QStringList textoLayoutZpl();
QStringList textoResolucaoEstacao();

// The layout a label names: current (ZPL) or record kind, and its statement.
inline constexpr ConsultaNomeada Q_LayoutEtiqueta{"Q_LayoutEtiqueta", textoLayoutEtiqueta,
                                                  "NOVO_LAYOUT SQL", "ID_LAYOUT"};
inline constexpr ConsultaNomeada Q_LayoutRegistros{
    "Q_LayoutRegistros", textoLayoutRegistros, "ID_LAYOUT_EXP DESCRICAO SQL ATIVO", "ID_LAYOUT"};
// A record-kind layout's fields, record by record.
inline constexpr ConsultaNomeada Q_CamposLayout{
    "Q_CamposLayout", textoCamposLayout,
    "ORDEM_REGISTRO TIPO FORMATO TAMANHO CONTEUDO ELIMINA_ESPACO_VAZIO FIXO", "id_layout_exp"};
// A current-kind layout's statement and its template per printer resolution.
inline constexpr ConsultaNomeada Q_LayoutZpl{
    "Q_LayoutZpl", textoLayoutZpl,
    "SQL LAYOUT_ETIQUETA LAYOUT_ETIQUETA_300dpi LAYOUT_ETIQUETA_600dpi", "ID_LAYOUT_EXP"};
inline constexpr ConsultaNomeada Q_ResolucaoEstacao{"Q_ResolucaoEstacao", textoResolucaoEstacao,
                                                    "RESOLUCAO_IMPRESSORA_ZEBRA", "estacao"};

} // namespace korva::labels::ConsultasLayout
