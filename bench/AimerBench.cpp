// The ballistic aimer: one firing-direction search against a target
// crossing at 60 m (time per call), at the precisions the plans use, with
// and without drag; and the aim of an object aim action for each of 64 bots
// in turn at soldiers crossing 50 to 113 m away, the clock a frame on after
// every round (time per bot and frame).
//
// bench-links: AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/Aimer.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;

namespace {

void BM_AimerFiringDirection(benchmark::State& state)
{
    const float precision = static_cast<float>(state.range(0)) / 100.0f;
    Aimer aimer;
    aimer.m_drag = state.range(1) ? 0.05f : 0.0f;
    aimer.m_inverseDrag = state.range(1) ? 20.0f : 0.0f;
    aimer.m_gravity = -9.81f * 0.9f;
    aimer.m_exitVelocity = 80.0f;
    float now = 1.0f;
    Vec3 direction, aimPoint;
    float impact = 0.0f;
    for (auto _ : state) {
        now += 0.01f;
        aimer.addTargetSample(Vec3(60, 2, 0), Vec3(0, 0, 8), now);
        benchmark::DoNotOptimize(aimer.getFiringDirection(now, precision, false, direction, aimPoint, &impact));
        benchmark::DoNotOptimize(direction);
    }
}
BENCHMARK(BM_AimerFiringDirection)->ArgNames({"precision%", "drag"})->ArgsProduct({{50, 75}, {0, 1}});

class Walking : public test::MobileViewStub {
public:
    using MobileViewStub::MobileViewStub;
    Vec3 getSpeed() override { return Vec3(0, 0, 1.5f); }
};

void BM_AimAtMovingTargets(benchmark::State& state)
{
    constexpr unsigned kBots = 64;
    bottest::BotWorld world(1);
    std::vector<std::unique_ptr<BotMain>> bots;
    std::vector<std::unique_ptr<bottest::Vehicle>> targets;
    std::vector<std::unique_ptr<BAPAAimAtObject>> aims;
    for (unsigned i = 0; i < kBots; ++i) {
        bots.push_back(world.makeBot(i));
        targets.push_back(std::make_unique<bottest::Vehicle>(world.pool, 1u << ITSoldier, 0));
        bottest::Vehicle& target = *targets.back();
        target.record.addPlugIn(new Walking(&target.record));
        target.ai.position = Vec3(50.0f + static_cast<float>(i), 0, 0);
        aims.push_back(std::make_unique<BAPAAimAtObject>(bots.back().get(), target.handle, Vec3(), nullptr, 0, 1,
                                                         false, true, nullptr, nullptr));
    }
    Mat4 weapon;
    weapon.setPosition(Vec3(0, 1.5f, 0));
    unsigned next = 0;
    for (auto _ : state) {
        Vec3 aimVec;
        benchmark::DoNotOptimize(aims[next]->getAimVec(weapon, Vec3(0, 0, 0.5f), Vec3(), aimVec, 0.75f, 0.0f, 400.0f,
                                                       1.0f, false, bots[next].get()));
        benchmark::DoNotOptimize(aimVec);
        if (++next == kBots) {
            next = 0;
            world.timer.gameTime += 1.0f / 30.0f;
            for (auto& target : targets)
                target->ai.position.z += 1.5f / 30.0f;
        }
    }
    aims.clear();
}
BENCHMARK(BM_AimAtMovingTargets);

} // namespace
