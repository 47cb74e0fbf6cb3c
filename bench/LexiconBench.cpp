// bench-links: tools core
// The lexicon reader over a 20,000-row, three-column file: the whole load
// (one pass, one block), and one narrow lookup by a key given in another
// letter case.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/tools/ExcelLexicon.h"

using vorn::mox2::tool::ExcelLexicon;

namespace {

constexpr int kRows = 20000;

void putU32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// ASCII cells as UTF-16LE units ending with unit 0.
void putCell(std::vector<unsigned char>& out, const std::string& text)
{
    for (char c : text) {
        out.push_back(static_cast<unsigned char>(c));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
}

const std::string& lexiconFile()
{
    // Kept for the whole run: the file is removed at exit through it.
    static const std::string* path = new std::string([] {
        std::vector<unsigned char> bytes;
        putU32(bytes, kRows + 1);
        putU32(bytes, 3);
        for (const char* h : {"Key", "English", "German"})
            putCell(bytes, h);
        std::uint32_t sizes[3] = {};
        for (int i = 0; i < kRows; ++i) {
            const std::string cells[3] = {"KEY_" + std::to_string(i), "English text " + std::to_string(i),
                                          "Deutscher Text " + std::to_string(i)};
            for (int c = 0; c < 3; ++c) {
                putCell(bytes, cells[c]);
                sizes[c] += c == 0 ? cells[c].size() + 1 : 2 * (cells[c].size() + 1);
            }
        }
        for (std::uint32_t s : sizes)
            putU32(bytes, s);
        const std::string file = "/tmp/lexicon-bench-" + std::to_string(getpid()) + ".dat";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return file;
    }());
    return *path;
}

struct RemoveFile {
    ~RemoveFile() { std::remove(lexiconFile().c_str()); }
} g_remove;

void LexiconLoad20000Rows(benchmark::State& state)
{
    ExcelLexicon lexicon;
    for (auto _ : state)
        benchmark::DoNotOptimize(lexicon.load(lexiconFile(), "german"));
}
BENCHMARK(LexiconLoad20000Rows)->Unit(benchmark::kMillisecond);

void LexiconNarrowLookup(benchmark::State& state)
{
    ExcelLexicon lexicon;
    if (!lexicon.load(lexiconFile(), "English")) {
        state.SkipWithError("load failed");
        return;
    }
    std::string text;
    for (auto _ : state)
        benchmark::DoNotOptimize(lexicon.getString("key_12345", text));
    if (text != "English text 12345")
        state.SkipWithError("wrong text");
}
BENCHMARK(LexiconNarrowLookup)->Unit(benchmark::kNanosecond);

} // namespace
