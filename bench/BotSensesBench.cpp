// A bot's senses: one sense call per stage of the near ring's sweep with
// 200 enemy soldiers in view (gather, sort, and the line tests of all 200
// with nothing in between, line tests per second); updateMemory of a bot
// that remembers 50 visible objects and hears 20 moving ones (time per
// call); a fighting bot told of the 40 sources it tracks and asked for 50
// remembered objects by handle (time per frame). The environment is the
// tests' double: its frustum query walks the 200 objects and its line test
// answers at once, so the figures are the bot's own work.
//
// bench-links: AIBot AIKnowledge GeomPatchTerrain objects world core

#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/tests/SenseWorld.h"

using namespace vorn::qz::ai;
using sensetest::Thing;
using vorn::mox2::Vec3;

namespace {

// Spread over the near ring of a 100 m view: 5 to 45 m ahead, within 40
// degrees of the view.
Vec3 spot(int i, int n)
{
    const float d = 5.0f + 40.0f * static_cast<float>(i % 20) / 20.0f;
    const float a = (-40.0f + 80.0f * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180.0f;
    return Vec3(d * std::sin(a), 0.0f, d * std::cos(a));
}

struct Scene {
    explicit Scene(int enemies)
    {
        clock.gameTime = 100.0f;
        for (int i = 0; i < enemies; ++i) {
            things.push_back(world.enemy(spot(i, enemies)));
            things.back()->body.radius = 1.0f;
            things.back()->makeRoot();
        }
    }
    sensetest::SenseWorld world;
    bottest::WallTimer clock; // the published clock from here on
    std::vector<std::unique_ptr<Thing>> things;
};

// Brings the bot to the start of the stage, then times one sense call.
void BM_SenseStage(benchmark::State& state)
{
    const int stage = static_cast<int>(state.range(0));
    Scene scene(200);
    BotMain& bot = *scene.world.bot;
    scene.world.sensing.blocked = [](const Vec3&) { return true; };
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bot.reset();
        for (int i = 0; i < stage; ++i)
            bot.sense(0.0);
        scene.world.sensing.lines.clear();
        state.ResumeTiming();
        bot.sense(stage == 2 ? 1.0 : 0.0);
        lines += scene.world.sensing.lines.size();
    }
    state.counters["candidates"] = static_cast<double>(bot.getSensingCandidates().size());
    if (stage == 2)
        state.counters["lineTests/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SenseStage)->Arg(0)->Arg(1)->Arg(2)->ArgName("stage")->Unit(benchmark::kMicrosecond);

// 50 remembered objects in view re-checked (one line test each), 20 heard
// sources re-heard, and the incoming-fire pass.
void BM_UpdateMemory(benchmark::State& state)
{
    Scene scene(0);
    sensetest::SenseWorld& w = scene.world;
    // Held here: the plug-ins' references never free the templates.
    AITemplateMobile listener;
    listener.addRef();
    listener.m_maxSpeed = 5.0f;
    w.own.body.plugIns[AIOMobile] = std::make_unique<AIObjectMobile>(&w.own.body, &listener);
    AITemplateMobile emitter;
    emitter.addRef();
    emitter.setSoundSphereRadius(60.0f, 100.0f);
    std::vector<std::unique_ptr<Thing>> seen, heard;
    for (int i = 0; i < 50; ++i) {
        seen.push_back(std::make_unique<Thing>(w.pool, 0, spot(i, 50), 2));
        seen.back()->makeRoot();
        w.bot->event_SpottedEnemyObject(seen.back()->handle, Vec3(), 0, &seen.back()->record);
    }
    w.bot->sense(1.0); // the vision frustum
    for (int i = 0; i < 20; ++i) {
        heard.push_back(std::make_unique<Thing>(w.pool, 0, spot(i, 20), 2));
        Thing& t = *heard.back();
        t.body.plugIns[AIOMobile] = std::make_unique<AIObjectMobile>(&t.body, &emitter);
        t.addView(new test::MobileViewStub());
        w.bot->event_soundEmitter(t.handle);
    }
    for (auto _ : state)
        w.bot->updateMemory(1.0);
    state.counters["remembered"] = static_cast<double>(w.bot->getSpottedEnemyObjects().size());
    state.counters["sounds"] = static_cast<double>(w.bot->getSoundEmittingEnemyObjects().size());
    w.own.body.plugIns[AIOMobile].reset(); // before its template
}
BENCHMARK(BM_UpdateMemory)->Unit(benchmark::kMicrosecond);

// A bot in a fight, once a frame: told again of 40 sources it tracks
// already, and asked by its plan for each of 50 remembered objects by
// handle (time per frame).
void BM_HearingAndLookups(benchmark::State& state)
{
    Scene scene(0);
    sensetest::SenseWorld& w = scene.world;
    AITemplateMobile emitter;
    emitter.addRef();
    emitter.setSoundSphereRadius(60.0f, 100.0f);
    std::vector<std::unique_ptr<Thing>> seen, heard;
    std::vector<AIHandle> seenHandles, heardHandles;
    for (int i = 0; i < 50; ++i) {
        seen.push_back(std::make_unique<Thing>(w.pool, 0, spot(i, 50), 2));
        w.bot->event_SpottedEnemyObject(seen.back()->handle, Vec3(), 0, &seen.back()->record);
        seenHandles.push_back(seen.back()->handle);
    }
    for (int i = 0; i < 40; ++i) {
        heard.push_back(std::make_unique<Thing>(w.pool, 0, spot(i, 40), 2));
        Thing& t = *heard.back();
        t.body.plugIns[AIOMobile] = std::make_unique<AIObjectMobile>(&t.body, &emitter);
        t.addView(new test::MobileViewStub());
        heardHandles.push_back(t.handle);
    }
    // Heard by chance: told until every source is tracked.
    for (int tries = 0; tries < 10000 && w.bot->getSoundEmittingEnemyObjects().size() < heard.size(); ++tries) {
        for (AIHandle handle : heardHandles)
            w.bot->event_soundEmitter(handle);
        w.bot->updateHearingMemory(1.0);
    }
    // Spread as the handles of a level are, not in the order they were made.
    std::reverse(heardHandles.begin(), heardHandles.end());
    std::rotate(seenHandles.begin(), seenHandles.begin() + 17, seenHandles.end());
    std::size_t found = 0;
    for (auto _ : state) {
        for (AIHandle handle : heardHandles)
            w.bot->event_soundEmitter(handle);
        for (AIHandle handle : seenHandles)
            found += w.bot->getSpottedObjectFromHandle(handle) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.counters["sounds"] = static_cast<double>(w.bot->getSoundEmittingEnemyObjects().size());
    state.counters["remembered"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HearingAndLookups)->Unit(benchmark::kMicrosecond);

} // namespace
