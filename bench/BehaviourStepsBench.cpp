// Full steps of the idle, move, medic and take-cover behaviours for each of
// 64 bots, each with 20 wounded friends within healing range, 20 cover
// objects around it and two shots aimed at it (time per bot: the time per
// iteration over 64).
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotBehaviour/behaviours/BBIdle.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMedicAssist.h"
#include "game/ai/AIBotBehaviour/behaviours/BBMoveTo.h"
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCover.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypointSea.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIBotBehaviour/tests/AvoidWorld.h"
#include "game/ai/AIBotBehaviour/tests/ListedEnvironment.h"
#include "game/ai/AIBotBehaviour/tests/MedicKit.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec3;

namespace {

constexpr int kBots = 64;
constexpr int kFriends = 20;
// With the bots this makes 64 * (1 + 20 + 20) = 2624 cars in the world.
constexpr int kCovers = 20;

// Every trace reaches its end.
class OpenTraces : public avoidtest::OpenGround {
public:
    // Answers at once without looking at any ground, so next to no trace cost enters the measured
    // steps.
    bool traceValidPoint(int, const Pos2&, const Pos2& end, Pos2& out) override
    {
        out = end;
        return true;
    }
    bool isValidPosition(int, const vorn::mox2::Vec2&) override { return true; }
};

// Point k of n evenly spaced on a level circle, at the centre's height. With n = 20, k = 5 is a
// quarter turn and lands at centre + (0, 0, radius).
Vec3 around(const Vec3& centre, int k, int n, float radius)
{
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
    return centre + Vec3(radius * std::cos(a), 0.0f, radius * std::sin(a));
}

// Owns everything the behaviours look at. The environment's lists hold handles and raw pointers,
// so the scene has to outlive the behaviours and their steps.
struct Scene {
    Scene() : world(kBots, 1000.0f)
    {
        // The global points at this scene's own member, so a second live scene would take it over
        // from the first.
        IAIEnvironment::instance = &environment;
        for (int b = 0; b < kBots; ++b) {
            // An 8 by 8 field of bots, 100 apart.
            const Vec3 centre(-350.0f + 100.0f * static_cast<float>(b % 8), 0.0f,
                              -350.0f + 100.0f * static_cast<float>(b / 8));
            // Bot 10, for example, is in column 2 of row 1 and stands at (-150, 0, -250).
            avoidtest::Car& own = world.car(centre, Vec3());
            auto* kit = new medictest::Kit(&own.record);
            own.record.addPlugIn(kit);
            // The kit gets a raw pointer while the scene keeps ownership. Held by unique_ptr, a
            // pack stays at its address when the vector grows.
            packs.push_back(std::make_unique<medictest::MedicPack>(5.0f, 10.0f, vorn::mox2::io::PIMenuSelect4));
            kit->weapons.push_back(packs.back().get());
            const auto id = static_cast<unsigned>(b);
            for (int k = 0; k < kFriends; ++k) {
                avoidtest::Car& wounded = world.car(around(centre, k, kFriends, 5.0f), Vec3());
                wounded.physical->health = 0.5f;
                // Friends, covers and shots are filed under the same id that the bot is created
                // with below.
                environment.friends[id].push_back(wounded.handle);
            }
            // A radius of 30 keeps the rings of neighbouring bots apart, as their centres are 100
            // from each other.
            for (int k = 0; k < kCovers; ++k) {
                avoidtest::Car& cover = world.car(around(centre, k, kCovers, 30.0f), Vec3());
                cover.record.addPlugIn(new IPICover(&cover.record));
                cover.aiTemplate.addPlugIn(new AITemplateCover());
                environment.covers[id].push_back(cover.handle);
            }
            // One shot comes from 80 along x and one from 60 along negative z; both end at the
            // centre, where the bot's car was placed.
            for (const Vec3& from : {centre + Vec3(80, 0, 0), centre + Vec3(0, 0, -60)}) {
                float strengths[3] = {0.5f, 0.0f, 0.0f};
                shots.push_back(std::make_unique<FireObject>(from, centre, strengths, true, 0.0f, 1.0f, false));
                environment.fire[id].emplace_back(shots.back().get(), kNoHandle);
            }
            bots.push_back(world.driving(own, id));
            // Gives the move behaviour a route: 50 along x, then 50 along z.
            std::list<Vec3> points{centre + Vec3(50, 0, 0), centre + Vec3(50, 0, 50)};
            bots.back()->setWaypoints(new WPMoveTo(2.0f, 0, points, -1));
        }
    }

    avoidtest::AvoidWorld world;
    OpenTraces traces;
    behaviourtest::ListedEnvironment environment;
    std::vector<std::unique_ptr<medictest::MedicPack>> packs;
    std::vector<std::unique_ptr<FireObject>> shots;
    // Members are destroyed in reverse order, so the bots go first, while the shots, packs,
    // environment and world still exist.
    std::vector<std::unique_ptr<BotMain>> bots;
};

// The scene comes first: the behaviours size their arrays by its bots.
template <class Step>
void run(benchmark::State& state, Scene& scene, Step step)
{
    // One iteration steps each bot once. The step's result goes to DoNotOptimize so that the call
    // is not dropped.
    for (auto _ : state)
        for (auto& bot : scene.bots)
            benchmark::DoNotOptimize(step(bot.get()));
    // Items are bots, so the reported rate is bot steps per second.
    state.SetItemsProcessed(state.iterations() * kBots);
}

void BM_IdleAndMoveFullStep(benchmark::State& state)
{
    // Built before the timed loop and anew for each call, so no benchmark inherits state from
    // another. The pattern is declared before the behaviour that keeps its address.
    Scene scene;
    BBPIdle2d idlePattern(0);
    BBIdle idle(0, 0, &idlePattern, nullptr, nullptr);
    BBPGotoWaypoint2d movePattern(1);
    BBMoveTo move(1, 0, &movePattern, {}, nullptr, nullptr);
    // The sum only keeps both results alive; the time covers the two behaviours together and
    // cannot be split between them.
    run(state, scene, [&](Bot* bot) { return idle.calculateUrgency(bot, true, 0.5f) + move.calculateUrgency(bot, true, 1.0f); });
}
BENCHMARK(BM_IdleAndMoveFullStep)->Unit(benchmark::kMicrosecond);

void BM_MedicFullStep(benchmark::State& state)
{
    Scene scene;
    BBPMedicAssist pattern(2);
    BBMedicAssist medic(2, 0, &pattern, nullptr, nullptr);
    // Measures the urgency alone; no plan is requested from the pattern.
    run(state, scene, [&](Bot* bot) { return medic.calculateUrgency(bot, true, 1.0f); });
}
BENCHMARK(BM_MedicFullStep)->Unit(benchmark::kMicrosecond);

void BM_TakeCoverFullStep(benchmark::State& state)
{
    Scene scene;
    BBPTakeCover pattern(3);
    BBTakeCover takeCover(3, 0, &pattern, {}, nullptr, nullptr);
    run(state, scene, [&](Bot* bot) { return takeCover.calculateUrgency(bot, true, 1.0f); });
}
BENCHMARK(BM_TakeCoverFullStep)->Unit(benchmark::kMicrosecond);

void BM_TakeCover3dFullStep(benchmark::State& state)
{
    // Same scene as the 2D take-cover benchmark, so the two times can be compared directly.
    Scene scene;
    BBPTakeCover3d pattern(4);
    BBTakeCover3d takeCover(4, 0, &pattern, {}, nullptr, nullptr);
    run(state, scene, [&](Bot* bot) { return takeCover.calculateUrgency(bot, true, 1.0f); });
}
BENCHMARK(BM_TakeCover3dFullStep)->Unit(benchmark::kMicrosecond);

} // namespace
