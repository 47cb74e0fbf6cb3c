// bench-links: QZMainNewRend
// A level-sized template script of 120,000 lines: 20,000 templates cycling
// through every game template type the module offers, each created and
// given "radius" and "team" twice (names bound for up to five template
// classes, found by the active template's class) and one base-template
// flag. Timed against the same script with the radius and team lines
// replaced by two base-template flags, names with a single binding; the
// base-template script of TemplateScriptBench is the floor of both.
// The counter per_line is the time of one script line; types, how many
// template types the script cycles through.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "core/module/ModuleStartup.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/QZMainNewRend/driver/Setup.h"

using namespace vorn;
using namespace vorn::mox2::world;

namespace {

constexpr int kTemplates = 20000;
constexpr int kLinesPerTemplate = 6;
constexpr int kLines = kTemplates * kLinesPerTemplate;
static_assert(kLines == 120000);

struct Bench {
    Bench()
    {
        mox2::startModules(qz::driverModules(), {}, {});
        for (const GameTemplateClass& c : gameTemplateClasses())
            types.push_back(c.typeName);
        for (int i = 0; i < kTemplates; ++i) {
            const std::string create =
                "ObjectTemplate.create " + types[i % types.size()] + " r" + std::to_string(i) + "\n";
            shared += create +
                      "ObjectTemplate.radius 3\n"
                      "ObjectTemplate.team 1\n"
                      "ObjectTemplate.radius 4.5\n"
                      "ObjectTemplate.team 2\n"
                      "ObjectTemplate.isNotSaveable 1\n";
            single += create +
                      "ObjectTemplate.createNotInGrid 1\n"
                      "ObjectTemplate.hasMap 0\n"
                      "ObjectTemplate.createNotInGrid 0\n"
                      "ObjectTemplate.hasMap 1\n"
                      "ObjectTemplate.isNotSaveable 1\n";
        }
    }

    std::vector<std::string> types;
    std::string shared;
    std::string single;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void runScript(benchmark::State& state, const std::string& script)
{
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(script, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    if (objectTemplateManager->getTemplateList().size() != kTemplates)
        state.SkipWithError("the script did not create every template");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
    state.counters["per_line"] = benchmark::Counter(
        kLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["types"] = static_cast<double>(bench().types.size());
}

void BM_LevelScriptRadiusAndTeam(benchmark::State& state) { runScript(state, bench().shared); }
BENCHMARK(BM_LevelScriptRadiusAndTeam)->Unit(benchmark::kMillisecond);

void BM_LevelScriptSingleBindingNames(benchmark::State& state) { runScript(state, bench().single); }
BENCHMARK(BM_LevelScriptSingleBindingNames)->Unit(benchmark::kMillisecond);

} // namespace
