#include "reading/registro_producao.h"

#include "reading/ciclo_caixa.h"

void RegistroProducao::CriarRegistroProducao() {}
void RegistroProducao::validarPecas() {}
void RegistroProducao::definirPesoGravar() {}
void RegistroProducao::validarPecasRestantes() {}
QString RegistroProducao::GeraNumeroCaixa() { return {}; }
void RegistroProducao::inserirLoteEntrada(const QString&) {}
void RegistroProducao::gravarLinhaSucesso() {}
