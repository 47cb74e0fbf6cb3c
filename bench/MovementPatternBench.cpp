// The movement patterns' plan requests for 64 bots, each pattern on its
// keep path (the bot's valid plan handed back; heap requests per plan request
// are counted, 0 expected) and on a rebuild (the plan invalidated before each
// request, the old tree deleted): idle (aircraft), roam (aircraft), scout
// (turnable vehicle), ground and aircraft waypoints. Time per request: the
// time per iteration over 64.
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge objects world core

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/memory/AllocationRouting.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"
#include "game/ai/AIBotBehaviour/tests/PatternWorld.h"

namespace {

using namespace patterntest;

// Measures how one shared pattern object serves plan requests from many bots. Scene creates the
// bots, initialises the pattern chosen by the benchmark argument for each of them and installs
// their first plans. The keep run then asks again while those plans are valid, whereas the rebuild
// run invalidates each plan and installs its replacement. Both read the global allocation counter
// before and after the loop and divide the rise by the number of requests.
constexpr int kBots = 64;

// The values are the benchmark arguments and are cast back in each run. kinds() loops from the
// first to the last and names them in this order, so a new kind has to be added there too.
enum Kind { kIdle3d, kRoam3d, kScout, kWaypoint2d, kWaypoint3d };

struct Scene {
    explicit Scene(Kind kind)
    {
        world.settings.maxBots = kBots;
        Vehicle& target = world.vehicle(Vec3(500, 0, 0));
        for (int i = 0; i < kBots; ++i) {
            PlanBot& b = world.bot(Vec3(static_cast<float>(i), 100, 0), kAll, i);
            world.own(b).mobileTemplate->m_isTurnable = true;
            world.own(b).mobile->speed = Vec3(5, 0, 0);
            bots.push_back(&b);
        }
        std::list<Vec3> ground{Vec3(300, 0, 300)};
        std::list<Vec3> air{Vec3(300, 80, 300)};
        moveTo = std::make_unique<WPMoveTo>(6.0f, 0, ground, -1);
        altitude = std::make_unique<WPAltitudeMoveTo>(6.0f, 1.0f, 30.0f, 0, air);
        switch (kind) {
        case kIdle3d: {
            // Kept as the concrete type because init takes different arguments in each pattern;
            // ownership passes to the base pointer once the bots are initialised.
            auto* p = new BBPIdle3d(1);
            for (PlanBot* b : bots)
                p->init(50.0f, b);
            pattern.reset(p);
            break;
        }
        case kRoam3d: {
            auto* p = new BBPRoam3d(1);
            for (PlanBot* b : bots)
                p->init(target.handle, b);
            pattern.reset(p);
            break;
        }
        case kScout: {
            auto* p = new BBPScout(1);
            for (PlanBot* b : bots)
                p->init(Vec3(0, 0, 1), b);
            pattern.reset(p);
            break;
        }
        case kWaypoint2d:
        case kWaypoint3d: {
            // The cast gives both branches the same type; two pointers to different derived
            // classes have no common type in a conditional expression.
            BBPGotoWaypoint* p = kind == kWaypoint2d ? static_cast<BBPGotoWaypoint*>(new BBPGotoWaypoint2d(1))
                                                     : new BBPGotoWaypoint3d(1);
            for (PlanBot* b : bots) {
                b->waypoints = kind == kWaypoint2d ? static_cast<WaypointList*>(moveTo.get()) : altitude.get();
                p->init(b);
            }
            pattern.reset(p);
            break;
        }
        }
        // Gives every bot a plan up front, so the keep run has something to keep from its first
        // request.
        for (PlanBot* b : bots)
            install(b);
        // Done after the first plans are made, so both lists count as unchanged when the timed
        // loop starts.
        moveTo->m_changed = altitude->m_changed = false;
    }
    void install(PlanBot* b)
    {
        // The old plan is still in place during the call, since the pattern may return that same
        // plan. It is deleted only when a different one comes back; otherwise the bot would be
        // left holding a freed plan.
        BotScript* next = pattern->createPlan(b);
        if (b->plan && b->plan != next)
            delete b->plan;
        b->plan = next;
    }

    // Declared first and so destroyed last: the pattern and the waypoint lists go before the world
    // that made the bots.
    PatternWorld world;
    std::vector<PlanBot*> bots;
    std::unique_ptr<WaypointList> moveTo, altitude;
    std::unique_ptr<PlanGenerator> pattern;
};

void BM_PatternKeep(benchmark::State& state)
{
    Scene scene(static_cast<Kind>(state.range(0)));
    // Read after the scene is built, so set-up allocations are not counted.
    const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
    for (auto _ : state)
        for (PlanBot* b : scene.bots)
            benchmark::DoNotOptimize(scene.pattern->createPlan(b));
    const auto requests = static_cast<double>(state.iterations() * kBots);
    state.counters["heap_allocs_per_request"] = (vorn::mox2::g_memAllocatedCnt.load() - before) / requests;
    state.SetItemsProcessed(state.iterations() * kBots);
}

void BM_PatternRebuild(benchmark::State& state)
{
    Scene scene(static_cast<Kind>(state.range(0)));
    const unsigned before = vorn::mox2::g_memAllocatedCnt.load();
    for (auto _ : state)
        for (PlanBot* b : scene.bots) {
            b->planInvalid = true;
            // Deleting the old plan happens inside install, so its cost is part of the time
            // measured.
            scene.install(b);
        }
    const auto requests = static_cast<double>(state.iterations() * kBots);
    // For example, 1000 iterations make 64000 requests, and a rise of 192000 in the counter would
    // give 3 per request.
    state.counters["heap_allocs_per_request"] = (vorn::mox2::g_memAllocatedCnt.load() - before) / requests;
    state.SetItemsProcessed(state.iterations() * kBots);
}

void kinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("idle3d_roam3d_scout_wp2d_wp3d");
    for (int k = kIdle3d; k <= kWaypoint3d; ++k)
        b->Arg(k);
}

BENCHMARK(BM_PatternKeep)->Apply(kinds);
BENCHMARK(BM_PatternRebuild)->Apply(kinds);

} // namespace
