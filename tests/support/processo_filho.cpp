#include "support/processo_filho.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace korva::test {

void encerrarComOTeste(QProcess& processo) {
    const pid_t pai = ::getpid();
    processo.setChildProcessModifier([pai] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have died between the fork and the line above.
        if (::getppid() != pai)
            ::_exit(127);
    });
}

} // namespace korva::test
