// A deliberate fault for ./test --asan only: a signed integer overflow in our
// own code, which UBSan finds. The build makes every UBSan finding stop the
// program (-fno-sanitize-recover=all) and ./test asks the same of the run
// (UBSAN_OPTIONS halt_on_error=1), so a test that meets one fails instead of
// printing a warning nobody reads. The test passes only when UBSan stopped
// this program with its report.
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::noinline]] int somarPesos(int a, int b) {
    return a + b; // overflows for the values below
}

} // namespace

int main(int argc, char**) {
    // From the arguments, so the compiler cannot fold it away.
    const int pesado = INT_MAX - 1 + (argc > 5 ? 1 : 0);
    const int total = somarPesos(pesado, 2 + argc);
    std::printf("canario_ubsan: no report; total=%d\n", total);
    return EXIT_SUCCESS;
}
