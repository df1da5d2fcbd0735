// A deliberate leak for ./test --asan only: a block allocated by our code and
// never freed. LeakSanitizer (on in the address build) must report it when
// the program ends and fail it; the test passes only then, so the leak check
// cannot be switched off, or its suppressions widened, without this test
// failing.
#include <cstdio>
#include <cstring>

namespace {

char* g_perdido = nullptr;

[[gnu::noinline]] char* guardarEtiqueta(const char* texto) {
    char* copia = new char[64];
    std::strncpy(copia, texto, 63);
    copia[63] = 0;
    return copia;
}

} // namespace

int main() {
    g_perdido = guardarEtiqueta("caixa 0000012345");
    std::printf("canario_lsan: %s\n", g_perdido);
    g_perdido = nullptr; // the only pointer to the block is gone
    return 0;
}
