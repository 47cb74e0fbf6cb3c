// One soldier bot's infantry control per plan tick: the move entry walking
// toward a point 40 m away and 60 degrees off the view (turning in place
// through the mouse look, the throttle, the pose request), then a turret
// style mouse look and a pose change. Reports ns per tick and the heap
// allocations per tick (expected 0).
//
// bench-links: AIPlanInterpreter AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>

#include <benchmark/benchmark.h>

#include "core/memory/AllocationRouting.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIPlanInterpreter/InfantryControl.h"
#include "game/ai/AIPlanInterpreter/InfantryEntries.h"
#include "game/ai/AIPlanInterpreter/tests/SoldierFixture.h"

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

namespace {

// A move whose one point never comes nearer.
class FarPoint : public BAPAMoveTo {
public:
    bool execute(Bot*, bool& success, bool& finished) override
    {
        success = false;
        finished = true;
        return false;
    }
    Pos2* getFirstPoint() override { return &point; }
    Pos2* getFirstPointAndBox(Pos2&, Pos2&, Bot*) override { return &point; }
    Pos2* getSecondPoint(bool& valid) override
    {
        valid = true;
        return &point;
    }
    float getMaxPointRemovalDistance() const override { return 1.0f; }
    void getNewPoints(Bot*) override {}
    bool usesPathfinding() override { return false; }
    Pos2 point{40.0f * std::sin(1.0471976f), 40.0f * std::cos(1.0471976f)};
};

void BM_SoldierTick(benchmark::State& state)
{
    bottest::BotWorld world(1);
    soldiertest::Soldier soldier(world.pool);
    world.player.setIsAlive(true);
    auto bot = world.makeBot(0);
    bot->setCurrentEquipment(soldier.handle);
    for (int i = 0; i < io::kPlayerInputCount; ++i)
        bot->getInput().setEnabled(i, true);
    FarPoint move;
    EntryInfanteryMoveTo entry;
    const vorn::mox2::Mat4 view;
    const Vec3 aim(0.3f, 0.2f, 0.93f);

    const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        bool success = true;
        bool finished = false;
        entry.execute(&move, bot.get(), success, finished);
        float vertical = 0.0f;
        float horizontal = 0.0f;
        bool onTarget = false;
        mouseControlLookAtDirection(aim, view, vertical, horizontal, 0.01f, soldier.view, &bot->getInput(),
                                    &onTarget);
        infanteryPose(&bot->getInput(), SPStanding, (ticks & 1) ? SPCrouching : SPLying);
        benchmark::DoNotOptimize(finished);
        benchmark::DoNotOptimize(onTarget);
        ++ticks;
    }
    const unsigned allocations = vorn::mox2::g_memAllocatedCnt.load() - before;
    state.counters["ns_per_tick"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["heap_allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
}
BENCHMARK(BM_SoldierTick);

} // namespace
