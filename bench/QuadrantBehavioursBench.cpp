// The quadrant behaviours' full steps for 64 soldier bots, each with 10
// incoming shots, 10 heard enemies and 30 spotted ones (a third of them
// lost, the armed ones occupied cars), among 20 two-portal houses: the
// scout's step and the soldier take-cover step (time per bot; once more with
// every other spotted car 150 m out, beyond its rifle's range). Then the
// decision step of a soldier's set (infantry fire, scout, take cover) and
// of a tank's set (fire, scout, roam) for 64 bots each: every behaviour's
// full score, then the winner's plan (time per bot and frame, against the
// 190 us a deciding bot has of a frame's decision time, 0.12 x 6.33 ms / 4).
//
// bench-links: AIBotBehaviour AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase objects world core gtest

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIBotBehaviour/behaviours/BBFire.h"
#include "game/ai/AIBotBehaviour/behaviours/BBRoam.h"
#include "game/ai/AIBotBehaviour/behaviours/BBScout.h"
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCoverInfantry.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIBotBehaviour/tests/QuadrantWorld.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"

using namespace vorn::qz::ai;
using namespace infantrytest;

namespace {

// Builds one crowded battlefield and times how long bots need to score behaviours on it. Field
// creates the houses, the enemies and the bots, and fills each bot's memory of shots, sounds and
// sightings directly. The benchmarks then put their behaviours on top, and perBot runs a step for
// every bot in each iteration and turns the total into time per bot. The decision benchmarks go
// through decide, which also builds and replaces plans, so bots carry their plan from one
// iteration to the next. Field sets the global AI environment and clears it again, so only one may
// exist at a time.
constexpr int kBots = 64;
constexpr int kShots = 10;
constexpr int kHeard = 10;
constexpr int kSpotted = 30;
constexpr int kCovers = 20;

// Gives the j-th point of a flat spiral about a centre: each step turns 0.61 rad and goes 1.5 m
// further out, so no two points coincide. With r0 = 40, point 0 lies 40 m away and point 29 lies
// 83.5 m away.
Vec3 around(const Vec3& at, int j, float r0)
{
    const float angle = 0.61f * static_cast<float>(j);
    const float r = r0 + 1.5f * static_cast<float>(j);
    return at + Vec3(r * std::cos(angle), 0.0f, r * std::sin(angle));
}

struct Field {
    // far: every other spotted car 150 m out, beyond the rifle's 100 m.
    explicit Field(bool far = false)
    {
        IAIEnvironment::instance = &scene;
        // The clock stands still at 100 during the runs, and the times below are set against it:
        // sounds at 95 are 5 s old, and sightings lost at 96 are 4 s old. Moving it means moving
        // them too.
        world.timer.gameTime = 100.0f;
        for (int c = 0; c < kCovers; ++c) {
            houses.push_back(std::make_unique<House>(world.pool, around(Vec3(), c, 15.0f)));
            auto* physical = new Physical();
            physical->radius = 5.0f;
            physical->box.min = Vec3(-5, 0, -5);
            physical->box.max = Vec3(5, 3, 5);
            houses.back()->record.addPlugIn(physical);
            scene.covers.push_back(houses.back()->handle);
        }
        for (int j = 0; j < kSpotted; ++j) {
            // The condition groups as (far && j % 2), so without far every car uses 40 m. With
            // far, car 3 stands 154.5 m from the centre instead of 44.5 m. The nearest far car is
            // at 151.5 m, still over 120 m from the bot furthest from the centre.
            knowledgetest::ScoutCar car = fleet.build(1, around(Vec3(), j, far && j % 2 ? 150.0f : 40.0f));
            fleet.occupy(car.driver);
            auto* armament = new Fired(car.record);
            weapons.push_back(std::make_unique<Arm>(&world.kit.rifle));
            // The armament gets only a raw pointer; the weapons vector owns the rifle and keeps it
            // alive.
            armament->last = weapons.back().get();
            car.record->addPlugIn(armament);
            cars.push_back(car);
            scene.enemies.push_back(car.handle());
        }
        for (int j = 0; j < kHeard; ++j) {
            heard.push_back(std::make_unique<Thing>(world.pool, 2, 1u << ITSoldier, around(Vec3(), j, 30.0f)));
            auto* unit = new IPIUnit(&heard.back()->record);
            unit->m_battleStrengths = {0.0f, 0.0f, 0.5f};
            heard.back()->record.addPlugIn(unit);
            scene.enemies.push_back(heard.back()->handle);
        }
        for (int k = 0; k < kBots; ++k) {
            // The bots stand 3 m apart in an 8 by 8 block, from the centre out to (21, 0, 21).
            const Vec3 at(3.0f * static_cast<float>(k % 8), 0.0f, 3.0f * static_cast<float>(k / 8));
            soldiers.push_back(std::make_unique<Soldier>(world.pool, at));
            Soldier& s = *soldiers.back();
            s.physical->box.min = Vec3(-0.3f, 0.0f, -0.3f);
            s.physical->box.max = Vec3(0.3f, 1.8f, 0.3f);
            s.ai.plugIns[AIOControlInfo] = new AIObjectControlInfo(&s.ai, s.controls);
            auto* unit = new IPIUnit(&s.record);
            unit->m_battleStrengths = {0.0f, 0.0f, 5.0f};
            s.record.addPlugIn(unit);
            s.arm(world.kit.rifle);
            // Set after arm, since the armament is reached through the soldier here.
            s.armament->active = 0;
            bots.push_back(world.world.makeBot<QuadrantBot>(static_cast<unsigned>(k)));
            QuadrantBot& bot = *bots.back();
            bot.setCurrentEquipment(s.handle);
            bot.setInvAttention(1.0f);
            // The shots are placed about the bot itself and not about the centre, from 25 m out to
            // 38.5 m.
            for (int j = 0; j < kShots; ++j) {
                float strengths[3] = {0.0f, 0.0f, 0.3f};
                // The list holds plain pointers to these shots, and the destructor deletes them.
                bot.getIncommingFire().emplace_back(
                    new FireObject(around(at, j, 25.0f), at, strengths, j % 3 == 0, 99.0f - 0.2f * j, 0.1f, false),
                    kNoHandle);
            }
            for (auto& t : heard) {
                sounds.push_back(std::make_unique<Bot::SoundEmittingObject>());
                sounds.back()->handle = t->handle;
                sounds.back()->position = t->record.getPosition();
                // The count includes the object just added, so the flag runs false, true, false
                // and so on. With ten sounds for each bot, every bot starts on false again and has
                // five of each.
                sounds.back()->heard = (sounds.size() % 2) == 0;
                sounds.back()->time = 95.0f;
                bot.sounds.push_back(sounds.back().get());
            }
            for (int j = 0; j < kSpotted; ++j) {
                const knowledgetest::ScoutCar& car = cars[static_cast<std::size_t>(j)];
                // The event has to come first: the lookup below is used without a null check and
                // relies on the bot knowing the car by then.
                bot.event_SpottedEnemyObject(car.handle(), Vec3(), 0, car.record);
                Bot::SpottedObject* o = bot.getSpottedObjectFromHandle(car.handle());
                // Cars 0, 3, 6 up to 27 are lost, ten of the thirty. In the far field, five of
                // these (3, 9, 15, 21 and 27) are also among the distant ones.
                o->lostSight = j % 3 == 0;
                o->lostSightTime = 96.0f;
                bot.getSpottedEnemyObjects().push_back(o);
            }
        }
        // Covers the car's own record and its first seat's record. A record without a unit plug-in
        // gives a null cast and is left as it is, temperature included.
        for (auto& car : cars)
            for (Information* r : {car.record, car.seatRecords[0]})
                if (auto* unit = dynamic_cast<IPIUnit*>(r->getPlugIn(IPTUnit))) {
                    unit->m_battleStrengths = {0.0f, 0.0f, 1.0f};
                    r->m_temperature = 1.0f;
                }
    }
    ~Field()
    {
        // Plans and shots are held by raw pointer, so they are freed here while the bots still
        // exist. Clearing the plan and the list leaves no bot with a dangling pointer when it is
        // destroyed.
        for (auto& bot : bots) {
            delete bot->getPlan();
            bot->setPlan(nullptr);
            for (auto& [shot, shooter] : bot->getIncommingFire())
                delete shot;
            bot->getIncommingFire().clear();
        }
        IAIEnvironment::instance = nullptr;
    }

    // Members are destroyed in reverse order, so the bots go before the sounds, soldiers and cars
    // they point to, and the world goes last.
    InfantryWorld world;
    Scene scene;
    Radio radio;
    knowledgetest::ScoutCars fleet{2, 1};
    std::vector<std::unique_ptr<House>> houses;
    std::vector<knowledgetest::ScoutCar> cars;
    std::vector<std::unique_ptr<Thing>> heard;
    std::vector<std::unique_ptr<Arm>> weapons;
    std::vector<std::unique_ptr<Soldier>> soldiers;
    std::vector<std::unique_ptr<Bot::SoundEmittingObject>> sounds;
    std::vector<std::unique_ptr<QuadrantBot>> bots;
    // Behaviours receive this array by pointer, so a Field has to be declared before them, as each
    // benchmark does.
    float weights[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};

template <class Step>
void perBot(benchmark::State& state, Field& field, Step step)
{
    std::int64_t calls = 0;
    for (auto _ : state) {
        for (auto& bot : field.bots)
            benchmark::DoNotOptimize(step(bot.get()));
        // Matches the number of bots the field creates. Ten iterations count 640 calls, and the
        // inverted rate then gives elapsed time divided by 640.
        calls += kBots;
    }
    state.counters["time_per_bot"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ScoutStep(benchmark::State& state)
{
    Field field;
    BBPScoutInfantery pattern{5};
    BBScout scout{5, 0, &pattern, {}, nullptr, field.weights};
    perBot(state, field, [&](Bot* bot) { return scout.calculateUrgency(bot, true, 1.0f); });
}
BENCHMARK(BM_ScoutStep)->Unit(benchmark::kMicrosecond);

void BM_TakeCoverInfantryStep(benchmark::State& state)
{
    Field field;
    BBPTakeCoverInfantry pattern{6};
    BBTakeCoverInfantry cover{6, 0, &pattern, {}, nullptr, field.weights};
    perBot(state, field, [&](Bot* bot) {
        cover.unInit(bot); // every step a new danger: the full path
        return cover.calculateUrgency(bot, true, 1.0f);
    });
}
BENCHMARK(BM_TakeCoverInfantryStep)->Unit(benchmark::kMicrosecond);

// The same with half the spotted enemies out of their weapons' range.
void BM_TakeCoverInfantryStepHalfOutOfRange(benchmark::State& state)
{
    Field field(true);
    BBPTakeCoverInfantry pattern{6};
    BBTakeCoverInfantry cover{6, 0, &pattern, {}, nullptr, field.weights};
    perBot(state, field, [&](Bot* bot) {
        cover.unInit(bot);
        return cover.calculateUrgency(bot, true, 1.0f);
    });
}
BENCHMARK(BM_TakeCoverInfantryStepHalfOutOfRange)->Unit(benchmark::kMicrosecond);

// Every behaviour scores fully; the winner's pattern builds (or keeps) the
// bot's plan.
void decide(benchmark::State& state, Field& field, std::initializer_list<BotBehaviour*> set)
{
    perBot(state, field, [&](Bot* bot) {
        BotBehaviour* best = nullptr;
        float top = 0.0f;
        for (BotBehaviour* b : set) {
            const float u = b->calculateUrgency(bot, true, 1.0f);
            // A score has to be above zero to win, and on a tie the behaviour listed first keeps
            // the lead: 0.4, 0.4, 0.2 picks the first.
            if (u > top) {
                top = u;
                best = b;
            }
        }
        // The old plan is still alive here, because the pattern may return that same plan to keep
        // it. With no winner the plan is null, and the bot loses the one it had.
        BotScript* plan = best ? best->generatePlan(bot) : nullptr;
        // Without this test, a plan that was kept would be deleted and then set again.
        if (plan != bot->getPlan()) {
            delete bot->getPlan();
            bot->setPlan(plan);
        }
        return top;
    });
}

void BM_SoldierDecisionStep(benchmark::State& state)
{
    Field field;
    BBPFireInfantery firing{3};
    BBPScoutInfantery looking{5};
    BBPTakeCoverInfantry hiding{6};
    BBFireInfantery fire{3, 0, &firing, {}, nullptr, field.weights};
    BBScout scout{5, 0, &looking, {}, nullptr, field.weights};
    BBTakeCoverInfantry cover{6, 0, &hiding, {}, nullptr, field.weights};
    decide(state, field, {&fire, &scout, &cover});
}
BENCHMARK(BM_SoldierDecisionStep)->Unit(benchmark::kMicrosecond);

// The tank's set runs on the same soldier records.
void BM_TankDecisionStep(benchmark::State& state)
{
    Field field;
    BBPFire2d firing{3};
    BBPScout looking{5};
    BBPRoam2d roaming{4};
    BBFire fire{3, 0, &firing, {}, nullptr, field.weights};
    BBScout scout{5, 0, &looking, {}, nullptr, field.weights};
    // Listed last, so roaming wins only with a score above both others.
    BBRoam roam{4, 0, &roaming, {}, nullptr, field.weights};
    decide(state, field, {&fire, &scout, &roam});
}
BENCHMARK(BM_TankDecisionStep)->Unit(benchmark::kMicrosecond);

} // namespace
