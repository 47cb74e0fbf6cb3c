// The plane's flight controller: one call of the shared control law
// (`towardsDirection`), and one step of the move-to entry (the lift near the
// point, the airborne test, the terrain look-ahead, the law), for 16 bots
// in turn flying planes at 500 over flat ground, banked and turning at
// different rates, towards directions and points all round (time per bot
// and tick).
//
// bench-links: AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneControl.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneEntries.h"
#include "game/ai/AIPlanInterpreter/tests/PlaneWorld.h"

using namespace planetest;

namespace {

constexpr int kBots = 16;

struct Fleet : PlaneWorld {
    Fleet()
    {
        for (int i = 1; i < kBots; ++i) {
            BotMain& b = addBot(kPlane);
            makePlane(heli(static_cast<std::size_t>(i)));
            b.event_airborn();
        }
        bot().event_airborn();
        for (int i = 0; i < kBots; ++i) {
            const float a = 0.3927f * static_cast<float>(i); // a sixteenth of a turn apart
            const Vec3 heading(std::sin(a), 0.0f, std::cos(a));
            const float bank = 0.05f * static_cast<float>(i % 5);
            Helicopter& p = heli(static_cast<std::size_t>(i));
            p.ai.position = Vec3(20.0f * static_cast<float>(i), 500.0f, 0.0f);
            const Vec3 right(heading.z, 0.0f, -heading.x);
            const Vec3 up(0.0f, 1.0f, 0.0f);
            p.frame(right * std::cos(bank) - up * std::sin(bank), up * std::cos(bank) + right * std::sin(bank),
                    heading);
            p.ai.transformation.setRow(3, p.ai.position);
            p.view->velocity = 40.0f * heading;
            p.view->rotation = Vec3(0.05f, 0.1f * static_cast<float>(i % 3), 0.02f);
            // Every other one wants to go off its heading.
            const Vec3 wanted = i % 2 ? Vec3(heading.z, 0.2f, -heading.x) : heading;
            directions.push_back(wanted);
            targets.push_back(p.ai.position + 1500.0f * wanted);
        }
    }
    std::vector<Vec3> directions;
    std::vector<Vec3> targets;
};

void BM_TowardsDirection(benchmark::State& state)
{
    Fleet fleet;
    int i = 0;
    for (auto _ : state) {
        const auto n = static_cast<std::size_t>(i);
        Helicopter& p = fleet.heli(n);
        PlaneControl::towardsDirection(fleet.directions[n], &fleet.bot(n).getInput(), p.ai.transformation, -100.0f,
                                       50.0f, false, p.view, static_cast<IPIControlInfo*>(p.record.getPlugIn(IPTControlInfo)),
                                       1.0f, 40.0f, false);
        i = (i + 1) % kBots;
    }
    benchmark::DoNotOptimize(fleet.drive(0));
}
BENCHMARK(BM_TowardsDirection);

void BM_PlaneMoveToStep(benchmark::State& state)
{
    Fleet fleet;
    std::vector<std::unique_ptr<BAPAMoveTo3d>> moves;
    for (int i = 0; i < kBots; ++i)
        moves.push_back(std::make_unique<BAPAMoveTo3d>(&fleet.bot(static_cast<std::size_t>(i)),
                                                       fleet.targets[static_cast<std::size_t>(i)], Vec3(), 60.0f,
                                                       30.0f, new BAPConFalse(), 0, 50.0f, 1));
    EntryPlaneMoveTo entry;
    int i = 0;
    for (auto _ : state) {
        const auto n = static_cast<std::size_t>(i);
        bool success = true, finished = false;
        entry.execute(moves[n].get(), &fleet.bot(n), success, finished);
        i = (i + 1) % kBots;
    }
    benchmark::DoNotOptimize(fleet.drive(0));
}
BENCHMARK(BM_PlaneMoveToStep);

} // namespace
