// bench-links: QZMainNewRend
// An effect script: 10,000 lines that create 1,000 emitter, particle and
// sprite particle templates and set their properties (flags, floats,
// distributions, curves, blend modes) through the effect template commands.
// Items are script lines.

#include <benchmark/benchmark.h>

#include <string>

#include "console/Console.h"
#include "core/module/ModuleStartup.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/QZMainNewRend/driver/Setup.h"

using namespace vorn;
using namespace vorn::mox2::world;

namespace {

// Times the console executing one large prebuilt script that creates templates and sets properties
// on them. The script text is assembled once, when the static Bench is built, and the same string
// is run in every iteration. Templates from the previous iteration are deleted with the clock
// stopped, so each timed run creates the same names again in an emptied manager. The two constants
// tie the text, the final check and the item count together.
constexpr int kTemplates = 1000;
constexpr int kLinesPerTemplate = 10;

// Nine lines, as in the two blocks below; with the create line that makes kLinesPerTemplate. A
// line added to or taken from one block makes the item count wrong unless all three blocks and the
// constant change together.
const char* const kEmitterLines = "ObjectTemplate.template fx_p\n"
                                  "ObjectTemplate.looping 1\n"
                                  "ObjectTemplate.startProbability 0.5\n"
                                  "ObjectTemplate.forceHostPlay 1\n"
                                  "ObjectTemplate.timeToLive CRD_UNIFORM/0.5/2/1\n"
                                  "ObjectTemplate.delay CRD_NONE/0/1/0\n"
                                  "ObjectTemplate.intensityOverTime 0/0|50/1|100/0\n"
                                  "ObjectTemplate.positionalSpeedInUp CRD_NORMAL/1/0.2/0\n"
                                  "ObjectTemplate.lodDistance\n";
const char* const kParticleLines = "ObjectTemplate.geometry smoke_mesh\n"
                                   "ObjectTemplate.hasMobilePhysics 1\n"
                                   "ObjectTemplate.timeToLive CRD_NONE/3/0/0\n"
                                   "ObjectTemplate.size CRD_UNIFORM/1/2/0\n"
                                   "ObjectTemplate.drag CRD_NONE/0.2/0/0\n"
                                   "ObjectTemplate.sizeModifier 1/2/3\n"
                                   "ObjectTemplate.sizeOverTime 0/1|100/3\n"
                                   "ObjectTemplate.alphaOverTime 0/1|80/1|100/0\n"
                                   "ObjectTemplate.forceEmission\n";
const char* const kSpriteLines = "ObjectTemplate.srcBlendMode BMSourceAlpha\n"
                                 "ObjectTemplate.destBlendMode BMOne\n"
                                 "ObjectTemplate.numAnimationFrames 4\n"
                                 "ObjectTemplate.useUVRotation 1\n"
                                 "ObjectTemplate.timeToLive CRD_NONE/2/0/0\n"
                                 "ObjectTemplate.colorRGBAOverTime 0/1/1/1/1|100/1/0.5/0/0\n"
                                 "ObjectTemplate.rotationSpeed CRD_UNIFORM/-1/1/0\n"
                                 "ObjectTemplate.isLooping 1\n"
                                 "ObjectTemplate.size\n";

struct Bench {
    Bench()
    {
        // The modules have to be up before the benchmark touches objectTemplateManager or
        // mainConsole, which is why this sits in the constructor.
        mox2::startModules(qz::driverModules(), {}, {});
        const char* const classes[] = {"Emitter", "Particle", "SpriteParticle"};
        const char* const lines[] = {kEmitterLines, kParticleLines, kSpriteLines};
        // Kinds alternate by i % 3: fx0 is an Emitter, fx1 a Particle, fx2 a SpriteParticle, fx3
        // an Emitter again. Over 1,000 templates that gives 334 emitters and 333 of each other
        // kind.
        for (int i = 0; i < kTemplates; ++i) {
            script += "ObjectTemplate.create " + std::string(classes[i % 3]) + " fx" + std::to_string(i) + "\n";
            script += lines[i % 3];
        }
    }

    std::string script;
};

void BM_EffectScriptThroughConsole(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the modules are started on the first call only.
    static Bench b;
    std::string result;
    for (auto _ : state) {
        state.PauseTiming();
        objectTemplateManager->deleteAll();
        state.ResumeTiming();
        mox2::io::mainConsole->executeLine(b.script, result, false, false, false, true, true);
        benchmark::DoNotOptimize(result);
    }
    // Looks at what the last iteration left behind, since deleteAll runs only at the start of an
    // iteration. A short count turns the result into an error instead of a time.
    if (objectTemplateManager->getTemplateList().size() != kTemplates)
        state.SkipWithError("the script did not create every template");
    // The cast comes first so that the product is computed in 64 bits.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTemplates * kLinesPerTemplate);
}
BENCHMARK(BM_EffectScriptThroughConsole)->Unit(benchmark::kMillisecond);

} // namespace
