// Times the suffix array of an old-STRUCT text, built by the program's own
// construction or (for comparison, where the library is installed) by
// libdivsufsort, and reports the process's peak memory. One construction per
// process, so that the peaks compare.
//
// Usage: bench_suffix_array_bench own|divsufsort realistic|repeats|run SIZE_MIB [STRUCT_FILE]
//   realistic: the lines of STRUCT_FILE (bench data's struct.old), repeated up to the size
//   repeats:   one item line over and over (the case the old-STRUCT index falls back on)
//   run:       a single byte repeated
// Prints: construction input seconds peak-KiB

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "repairs/suffix_array.h"
#ifdef TARVEL_HAVE_DIVSUFSORT
#include <divsufsort.h>
#endif

namespace {

std::string Input(const std::string& kind, size_t size, const char* structFile)
{
    std::string text;
    text.reserve(size + 256);
    if (kind == "run") return std::string(size, '\t');
    std::string unit = "\t\t\t\t\xCC\xEE\xED\xE8\xF2\xEE\xF0 Samsung S24F350 \xB9" "1017\r";
    if (kind == "realistic") {
        std::ifstream in(structFile ? structFile : "", std::ios::binary);
        unit.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        for (char& c : unit)
            if (c == '\n') c = '\r';  // lines joined by CR, as the index joins them
        if (unit.empty()) {
            std::fprintf(stderr, "no STRUCT file to read\n");
            std::exit(2);
        }
    }
    while (text.size() < size) text += unit;
    text.resize(size);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s own|divsufsort realistic|repeats|run SIZE_MIB [STRUCT_FILE]\n", argv[0]);
        return 2;
    }
    const std::string construction = argv[1], kind = argv[2];
    const size_t size = static_cast<size_t>(std::atof(argv[3]) * 1024 * 1024);
    const std::string text = Input(kind, size, argc > 4 ? argv[4] : nullptr);

    const auto start = std::chrono::steady_clock::now();
    std::vector<int32_t> suffixes;
    if (construction == "own") {
        suffixes = tarvel::BuildSuffixArray(text);
    } else if (construction == "divsufsort") {
#ifdef TARVEL_HAVE_DIVSUFSORT
        suffixes.resize(text.size());
        divsufsort(reinterpret_cast<const sauchar_t*>(text.data()), suffixes.data(), static_cast<saidx_t>(text.size()));
#else
        std::fprintf(stderr, "built without libdivsufsort\n");
        return 2;
#endif
    } else {
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %s %.3f %ld\n", construction.c_str(), kind.c_str(), seconds, usage.ru_maxrss);
    return suffixes.size() == text.size() ? 0 : 1;
}
