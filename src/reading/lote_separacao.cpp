#include "reading/lote_separacao.h"

#include "reading/ciclo_caixa.h"

void LoteSeparacao::executar() {}
