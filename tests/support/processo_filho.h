#pragma once
// Child processes of a test (simulators, the host) die with the test: a test
// ended by a sanitizer report or a crash must not leave them running, holding
// the output pipe that ctest waits on until its timeout.
#include <QProcess>

namespace korva::test {

// Call before `processo.start()`: the child gets SIGKILL when the test's
// process (the thread that starts it) ends, however it ends.
void encerrarComOTeste(QProcess& processo);

} // namespace korva::test
