#pragma once
// A handler installed from above this library (by the user interface) and
// called from any thread: replacing it and taking a copy to call are guarded,
// the call itself runs unlocked.
#include <mutex>
#include <utility>

namespace korva::labels {

template <class Funcao>
class TratadorInstalado {
public:
    // Returns the previous handler.
    Funcao trocar(Funcao novo) {
        std::lock_guard lock(m_mutex);
        std::swap(m_funcao, novo);
        return novo;
    }
    Funcao atual() const {
        std::lock_guard lock(m_mutex);
        return m_funcao;
    }

private:
    mutable std::mutex m_mutex;
    Funcao m_funcao;
};

} // namespace korva::labels
