// bench-links: AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge GeomPatchTerrain objects world geometry io core
// One step of the car's driver for a bot rolling over rolling hills (a
// 1024 x 1024 height map over 1024 world units): the regulated branch,
// which reads the terrain normal 42 times ahead of both sides, beside the
// full-lock branch, which reads nothing. 64 cars in turn at spread
// positions and headings; time per bot and tick.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/RollingHillsTerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIPlanInterpreter/CarControl.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

using namespace groundtest;

namespace {

constexpr int kSide = 1024;
constexpr float kWorld = 1024.0f;
constexpr int kCars = 64;

void startTerrain() { bench::startRollingHillsTerrain(kWorld, kSide); }

struct Fleet {
    knowledgetest::PoolScope pool;
    std::vector<std::unique_ptr<Car>> cars;
    io::PlayerInput input;

    Fleet()
    {
        input.setEnabled(io::PIYaw, true);
        input.setEnabled(io::PIThrottle, true);
        for (int i = 0; i < kCars; ++i) {
            const float a = 0.0982f * static_cast<float>(i); // 64 headings over the circle
            const Vec3 forward(std::sin(a), 0.0f, std::cos(a));
            const float x = 100.0f + 12.0f * static_cast<float>(i % 8) * 8.0f;
            const float z = 100.0f + 12.0f * static_cast<float>(i / 8) * 8.0f;
            cars.push_back(std::make_unique<Car>(pool, Vec3(x, 0.0f, z)));
            Car& car = *cars.back();
            car.heading(forward);
            car.motion->velocity = 8.0f * forward;
            car.motion->rotation = Vec3(0.02f, 0.1f, 0.01f);
        }
    }

    // One step of car i with the given steering angle.
    bool step(std::size_t i, float steering)
    {
        Car& car = *cars[i];
        return CarControl::controlTowardsDirection(
            &car.record, static_cast<IPIControlInfo*>(car.record.getPlugIn(IPTControlInfo)), car.motion, car.body,
            &input, Vec2(0.0f, 1.0f), 12.0f, 1.0f, steering, 1.0f);
    }
};

void run(benchmark::State& state, float steering)
{
    startTerrain();
    Fleet fleet;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fleet.step(i, steering));
        i = (i + 1) % kCars;
    }
    benchmark::DoNotOptimize(fleet.input.value(io::PIThrottle));
}

// Within the 30 degree window: bumpiness, yaw and roll damping, throttle.
void BM_CarStepRegulated(benchmark::State& state) { run(state, 0.2f); }
BENCHMARK(BM_CarStepRegulated);

// Outside it: full lock and creep, no terrain read.
void BM_CarStepFullLock(benchmark::State& state) { run(state, 1.0f); }
BENCHMARK(BM_CarStepFullLock);

} // namespace
