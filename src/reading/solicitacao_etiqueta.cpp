#include "reading/solicitacao_etiqueta.h"

#include "reading/ciclo_caixa.h"

void SolicitacaoEtiqueta::SolicitaEtiqueta(int, const QString&) {}
double SolicitacaoEtiqueta::BuscaLayoutEtiqueta() { return 0; }
korva::labels::TEtiqueta SolicitacaoEtiqueta::montarEtiqueta(int, const QString&) { return {}; }
