// bench-links: QZMainNewRend
// A level's template script: 10,000 lines that create 1,000 templates and
// set their flags, run by the console through the template commands, against
// the same registry calls made directly. Items are script lines.

#include <benchmark/benchmark.h>

#include <string>

#include "console/Console.h"
#include "core/ModuleStartup.h"
#include "engine/world/IObjectTemplate.h"
#include "engine/world/ObjectFlags.h"
#include "game/QZMainNewRend/Setup.h"

using namespace vorn;
using namespace vorn::mox2::world;

namespace {

constexpr int kTemplates = 1000;
constexpr int kLinesPerTemplate = 10;

const char* const kClasses[] = {"SimpleObject", "Bundle", "FreeCamera", "SpawnPoint"};

struct Bench {
    Bench()
    {
        mox2::startModules(qz::driverModules(), {}, {});
        for (int i = 0; i < kTemplates; ++i) {
            script += "ObjectTemplate.create " + std::string(kClasses[i % 4]) + " t" + std::to_string(i) + "\n";
            script += "ObjectTemplate.createNotInGrid 1\n"
                      "ObjectTemplate.createInvisible 0\n"
                      "ObjectTemplate.isNotSaveable 1\n"
                      "ObjectTemplate.removeAtRestart 1\n"
                      "ObjectTemplate.hasMap 0\n"
                      "ObjectTemplate.isBelowGround 1\n"
                      "ObjectTemplate.isEntryPoint 0\n"
                      "ObjectTemplate.saveInSeparateFile 1\n"
                      "ObjectTemplate.name\n";
        }
    }

    std::string script;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void countLines(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTemplates * kLinesPerTemplate);
}

void BM_TemplateScriptThroughConsole(benchmark::State& state)
{
    Bench& b = bench();
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(b.script, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    if (objectTemplateManager->getTemplateList().size() != kTemplates)
        state.SkipWithError("the script did not create every template");
    countLines(state);
}
BENCHMARK(BM_TemplateScriptThroughConsole)->Unit(benchmark::kMillisecond);

// The registry calls the lines make, without the console: the floor.
void BM_SameCallsDirectly(benchmark::State& state)
{
    bench();
    std::string name;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        for (int i = 0; i < kTemplates; ++i) {
            IObjectTemplate* t = objectTemplateManager->createTemplate(kClasses[i % 4], "t" + std::to_string(i));
            t->release();
            t->updateFlags(TF_CREATE_NOT_IN_GRID, 0);
            t->updateFlags(0, TF_CREATE_INVISIBLE);
            t->updateFlags(TF_IS_NOT_SAVEABLE, 0);
            t->updateFlags(TF_REMOVE_AT_RESTART, 0);
            t->updateFlags(0, TF_HAS_MAP);
            t->updateFlags(TF_IS_BELOW_GROUND, 0);
            t->updateFlags(0, TF_IS_ENTRY_POINT);
            t->updateFlags(TF_SAVE_IN_SEPARATE_FILE, 0);
            name = t->getName();
            benchmark::DoNotOptimize(name);
        }
    }
    countLines(state);
}
BENCHMARK(BM_SameCallsDirectly)->Unit(benchmark::kMillisecond);

} // namespace
