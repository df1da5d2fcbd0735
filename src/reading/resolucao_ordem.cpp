#include "reading/resolucao_ordem.h"

#include "reading/ciclo_caixa.h"

void ResolucaoOrdem::BuscaProduto(const QString&) {}
void ResolucaoOrdem::BuscaOrdemProducao(const QString&) {}
void ResolucaoOrdem::BuscaOrdemPrioridade() {}
void ResolucaoOrdem::DefineDataProducao() {}
void ResolucaoOrdem::CalculaTara() {}
void ResolucaoOrdem::VerificaQuantidadeProduzida() {}
double ResolucaoOrdem::SugerePesoPadrao(const QVariant&) { return 0; }
QDate ResolucaoOrdem::diaProducao(const QDateTime& agora, const QString&, const QString&) { return agora.date(); }
