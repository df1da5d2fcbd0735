/*
 * Keeps a per-thread chain of stop checks through constructor and destructor, so instances must be
 * destroyed in reverse order on the thread that created them.
 */
#include "labels/parada_impressao.h"

namespace korva::labels {

namespace {

thread_local const ParadaImpressao* t_atual = nullptr;

} // namespace

ParadaImpressao::ParadaImpressao(std::function<bool()> solicitada)
    : m_solicitada(std::move(solicitada)), m_anterior(t_atual) {
    t_atual = this;
}

ParadaImpressao::~ParadaImpressao() {
    t_atual = m_anterior;
}

bool ParadaImpressao::solicitada() {
    // Outer checks count too: a nested print stops when an enclosing run is asked to.
    for (const ParadaImpressao* p = t_atual; p; p = p->m_anterior)
        if (p->m_solicitada && p->m_solicitada())
            return true;
    return false;
}

} // namespace korva::labels
