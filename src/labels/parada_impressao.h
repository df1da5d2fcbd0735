#pragma once
// The stop path of a print in progress. A label run installs, for its own
// thread, what says that its caller stopped waiting ("Parar", the console
// closing, the label-wait limit); the printer waits (connect, send, status
// answers, the label leaving the printer) look at it between short slices
// and give up at once. Without one installed nothing stops a print but its
// own time limits.
#include <functional>

namespace korva::labels {

class ParadaImpressao {
public:
    explicit ParadaImpressao(std::function<bool()> solicitada);
    ~ParadaImpressao();
    ParadaImpressao(const ParadaImpressao&) = delete;
    ParadaImpressao& operator=(const ParadaImpressao&) = delete;

    // True when the calling thread's print was asked to stop.
    static bool solicitada();

private:
    std::function<bool()> m_solicitada;
    const ParadaImpressao* m_anterior;
};

} // namespace korva::labels
