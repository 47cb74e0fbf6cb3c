// bench-links: QZMainNewRend
// A level's template script: 10,000 lines that create 1,000 templates and
// set their flags, run by the console through the template commands, against
// the same registry calls made directly. A second script of 13,000 lines
// defines 1,000 bundles the way object scripts do (mass, geometry, hit
// points, three children placed and turned), against the template
// accessors called directly. Items are script lines.

#include <benchmark/benchmark.h>

#include <string>

#include "console/Console.h"
#include "core/ModuleStartup.h"
#include "engine/world/Bundle.h"
#include "engine/world/IObjectTemplate.h"
#include "engine/world/ObjectFlags.h"
#include "game/QZMainNewRend/Setup.h"

using namespace vorn;
using namespace vorn::mox2::world;

namespace {

constexpr int kTemplates = 1000;
constexpr int kLinesPerTemplate = 10;
constexpr int kBundleLinesPerTemplate = 13;

const char* const kClasses[] = {"SimpleObject", "Bundle", "FreeCamera", "SpawnPoint"};
// Classes that take child entries.
const char* const kBundleClasses[] = {"Bundle", "RotationalBundle", "FreeCamera"};
const char* const kChildren[] = {"hull", "turret", "wheel"};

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
            bundleScript += "ObjectTemplate.create " + std::string(kBundleClasses[i % 3]) + " b" + std::to_string(i) +
                            "\n"
                            "ObjectTemplate.mass 40.5\n"
                            "ObjectTemplate.geometry crate_mesh\n"
                            "ObjectTemplate.hitPoints 7.2\n";
            for (int c = 0; c < 3; ++c)
                bundleScript += "ObjectTemplate.addTemplate " + std::string(kChildren[c]) +
                                "\n"
                                "ObjectTemplate.position 1.5/0/-2\n"
                                "ObjectTemplate.rotation 90/0/15\n";
        }
    }

    std::string script;
    std::string bundleScript;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void countLines(benchmark::State& state, int linesPerTemplate = kLinesPerTemplate)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTemplates * linesPerTemplate);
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

void BM_BundleScriptThroughConsole(benchmark::State& state)
{
    Bench& b = bench();
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(b.bundleScript, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    const auto* last = static_cast<const BundleTemplate*>(objectTemplateManager->getTemplate("b999"));
    if (objectTemplateManager->getTemplateList().size() != kTemplates || !last || last->getNoTemplates() != 3 ||
        last->getMass() != 40.5f)
        state.SkipWithError("the script did not define every bundle");
    countLines(state, kBundleLinesPerTemplate);
}
BENCHMARK(BM_BundleScriptThroughConsole)->Unit(benchmark::kMillisecond);

// The template calls the bundle lines make, without the console.
void BM_SameBundleCallsDirectly(benchmark::State& state)
{
    bench();
    const mox2::Vec3 position(1.5f, 0.0f, -2.0f);
    const mox2::Vec3 angles(90.0f, 0.0f, 15.0f);
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        for (int i = 0; i < kTemplates; ++i) {
            IObjectTemplate* made =
                objectTemplateManager->createTemplate(kBundleClasses[i % 3], "b" + std::to_string(i));
            made->release();
            auto* t = static_cast<BundleTemplate*>(made->queryImplementation(CID_BundleTemplate));
            t->setMass(40.5f);
            t->setGeometry("crate_mesh");
            t->setHitPoints(7.2f);
            for (const char* child : kChildren) {
                t->addTemplate(child);
                t->setPosition(position, BundleTemplate::mActiveMemberId);
                t->setRotation(angles, BundleTemplate::mActiveMemberId);
            }
            benchmark::DoNotOptimize(t);
        }
    }
    countLines(state, kBundleLinesPerTemplate);
}
BENCHMARK(BM_SameBundleCallsDirectly)->Unit(benchmark::kMillisecond);

} // namespace
