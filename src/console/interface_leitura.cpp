// The console's side of the reading thread's interface that is plain state:
// the copies of its rows, the context object, the hand-over and the thread
// flags. Each says which thread it is for; debug builds check it.
#include "console/producao_automatizada.h"
#include "reading/regras_thread.h"

Registro TF_ProducaoAutomatizada::parametros() const {
    KORVA_METODO_UI(this);
    return m_parametros;
}

Registro TF_ProducaoAutomatizada::processoAtual() const {
    KORVA_METODO_UI(this);
    return m_processo;
}

QList<Registro> TF_ProducaoAutomatizada::todasLinhasAplipack() const {
    KORVA_METODO_UI(this);
    return m_todasAplipack;
}

Registro TF_ProducaoAutomatizada::parametrosProducao() const {
    KORVA_METODO_UI(this);
    return m_parametrosProducao;
}

QObject* TF_ProducaoAutomatizada::contexto() {
    KORVA_METODO_UI(this);
    return this;
}

TrocaDispositivos& TF_ProducaoAutomatizada::troca() {
    KORVA_METODO_QUALQUER_THREAD();
    return m_troca;
}

void TF_ProducaoAutomatizada::definirErroThread(bool erro) {
    KORVA_METODO_QUALQUER_THREAD();
    vErroThread = erro;
}

void TF_ProducaoAutomatizada::definirReiniciaThread(bool reinicia) {
    KORVA_METODO_QUALQUER_THREAD();
    vReiniciaThread = reinicia;
}

bool TF_ProducaoAutomatizada::reiniciaThreadMarcado() const {
    KORVA_METODO_QUALQUER_THREAD();
    return m_reiniciaMarcado;
}
