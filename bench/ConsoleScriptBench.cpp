// bench-links: console
// A level script of 10,000 lines (assignments, arithmetic through a command,
// conditionals, loops and command calls) run by the console, and the same
// logic with the same calls run by Lua 5.4 when the "lua5.4" interpreter is
// installed. Time is milliseconds per 10,000-line run; "lua_ms" is Lua's
// time for the same run (its chunk compiled each run, as the console reads
// its script each run) and "ratio_to_lua" the console's time over Lua's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "console/ConsoleHooks.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleClass.h"
#include "core/diagnostics/Debug.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

using enum vorn::mox2::ConsoleName;

constexpr int kBlocks = 1000; // ten lines each

std::list<ConsoleObject*>& benchList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

int add(int a, int b)
{
    return a + b;
}

SetConsoleClassDefaults BenchSetConsoleClassDefaults("Bench", endUserAccess);
ConsoleMethod<int(int, int), add> cmdAdd{benchList(), Static, "add"};

const char* const kConsoleBlock = "Bench.add v_sum 3 -> v_sum\n"
                                  "if v_sum > 1000\n"
                                  "v_flag = 1\n"
                                  "else\n"
                                  "v_flag = 0\n"
                                  "endIf\n"
                                  "v_i = 0\n"
                                  "while v_i < 3\n"
                                  "Bench.add v_i 1 -> v_i\n"
                                  "endWhile\n";

const char* const kLuaBlock = "sum = Bench.add(sum, 3)\n"
                              "if sum > 1000 then\n"
                              "flag = 1\n"
                              "else\n"
                              "flag = 0\n"
                              "end\n"
                              "i = 0\n"
                              "while i < 3 do\n"
                              "i = Bench.add(i, 1)\n"
                              "end\n";

std::string consoleScript()
{
    std::string text = "var v_sum = 0\nvar v_flag = 0\nvar v_i = 0\n";
    for (int i = 0; i < kBlocks; ++i)
        text += kConsoleBlock;
    return text + "echo v_sum v_i\n";
}

struct MemoryScripts : ScriptFileSource {
    std::string script = consoleScript();
    Result readScript(const std::string&, std::string& text, std::string& realName, bool& fromArchive) override
    {
        text = script;
        realName = "level.con";
        fromArchive = false;
        return Result::Ok;
    }
};

// Lua's milliseconds per run of the same logic, or a negative number when
// the interpreter is missing.
double luaMilliseconds(int runs)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gamehost-console-bench";
    std::filesystem::create_directories(folder);
    std::string body = "sum = 0\nflag = 0\ni = 0\n";
    for (int i = 0; i < kBlocks; ++i)
        body += kLuaBlock;
    std::ofstream(folder / "level.lua") << body;
    std::ofstream(folder / "driver.lua")
        << "Bench = { add = function(a, b) return a + b end }\n"
           "local file = io.open(arg[1]); local source = file:read('a'); file:close()\n"
           "local runs = tonumber(arg[2])\n"
           "local start = os.clock()\n"
           "for _ = 1, runs do load(source)() end\n"
           "io.write(string.format('%.6f', (os.clock() - start) * 1000 / runs))\n";
    const std::string command = "lua5.4 " + (folder / "driver.lua").string() + " " + (folder / "level.lua").string() +
                                " " + std::to_string(runs) + " 2>/dev/null";
    double ms = -1.0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char text[64] = {};
        if (std::fgets(text, sizeof text, pipe))
            ms = std::strtod(text, nullptr);
        if (::pclose(pipe) != 0)
            ms = -1.0;
    }
    std::filesystem::remove_all(folder);
    return ms;
}

void BM_LevelScript10000Lines(benchmark::State& state)
{
    for (int kind = 0; kind < kDebugTypeCount; ++kind)
        setDebugCallback(static_cast<DebugType>(kind), nullptr);
    static const bool registered = mainConsoleObjects().registerConsoleObjects(benchList());
    (void)registered;
    MemoryScripts scripts;
    ScriptFileSource* previous = setScriptFileSource(&scripts);
    OldConsole console;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string result;
        const bool ran = console.run("level.con", false, "", "", "", "", "", "", "", "", result);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ran) {
            state.SkipWithError("script did not run");
            break;
        }
    }
    setScriptFileSource(previous);
    // The script's last line shows the sums: a run cut short would not.
    std::vector<std::string> lines;
    console.getLines(3, lines);
    const std::string expected = std::to_string(3 * kBlocks) + "3";
    bool shown = false;
    for (const std::string& line : lines)
        shown |= line.size() >= expected.size() && line.compare(line.size() - expected.size(), expected.size(), expected) == 0;
    if (!shown)
        state.SkipWithError("the script did not reach its end");
    const double consoleMs = seconds * 1e3 / static_cast<double>(state.iterations());
    const double luaMs = luaMilliseconds(50);
    if (luaMs > 0) {
        state.counters["lua_ms"] = luaMs;
        state.counters["ratio_to_lua"] = consoleMs / luaMs;
    }
}
BENCHMARK(BM_LevelScript10000Lines)->Unit(benchmark::kMillisecond);

} // namespace
