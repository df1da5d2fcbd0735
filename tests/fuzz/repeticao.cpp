// The corpus replay of a fuzz harness in the plain build (no libFuzzer): runs
// the harness once on every file of the folders and files given, in name
// order, so ./test checks the saved inputs on every change without fuzzing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> entradas;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    entradas.push_back(e.path());
        } else if (fs::is_regular_file(p)) {
            entradas.push_back(p);
        } else {
            std::fprintf(stderr, "repeticao: %s does not exist\n", argv[i]);
            return 2;
        }
    }
    // An empty corpus would replay nothing and pass.
    if (entradas.empty()) {
        std::fprintf(stderr, "repeticao: no inputs to replay\n");
        return 2;
    }
    std::sort(entradas.begin(), entradas.end());
    for (const fs::path& p : entradas) {
        // Named before it runs: a failing input is the last one shown.
        std::printf("%s\n", p.c_str());
        std::fflush(stdout);
        std::ifstream f(p, std::ios::binary);
        const std::vector<char> b((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    }
    std::printf("repeticao: %zu inputs replayed\n", entradas.size());
    return 0;
}
