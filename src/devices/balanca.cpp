#include "devices/balanca.h"

#include <limits>

namespace korva::devices {

TBalanca::TBalanca() = default;

// A text that cannot be used leaves the reading as it stood before it. (The
// previous weight field lags one reading behind in the bracketed protocol and
// right after a new weighing began, so it is not what was last reported.)
void TBalanca::restaurar(const LeituraAnterior& antes) {
    m_leitura.FPeso = antes.peso;
    m_leitura.FPesoEstavel = antes.estavel;
}

void TBalanca::contarRepeticao(double valor) {
    qint32& repeticoes = m_leitura.QuantidadeVezesPesoVerificado;
    if (valor != m_leitura.FPesoAnterior)
        repeticoes = 0;
    else if (repeticoes < std::numeric_limits<qint32>::max()) // a scale left on for weeks
        ++repeticoes;
}

} // namespace korva::devices
