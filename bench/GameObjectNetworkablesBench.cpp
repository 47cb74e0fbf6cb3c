// Bits per update of the projectile and control point networkables on the
// sending side: a flying projectile (raw and against the packet's reference
// point) and a control point being captured, each against the same changed
// fields sent as raw values (floats and integers in 32 bits, flags as
// single bits).
//
// bench-links: networkables replication WorldObjTemplVehicle world bitstream io console core

#include <bit>
#include <cmath>

#include <benchmark/benchmark.h>

#include "NetworkableBench.h"

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ControlPointNetworkable.h"
#include "net/networkables/ProjectileNetworkable.h"
#include "net/networkables/tests/GameObjectFaceDoubles.h"
#include "net/networkables/tests/WorldDoubles.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

using networkablebench::startPools;

template <typename N>
void measure(benchmark::State& state, N* networkable, unsigned mask, unsigned rawBits,
             const Vec3* reference = nullptr)
{
    networkablebench::measure(state, networkable, mask, rawBits, reference, "raw_bits");
}

// One frame of flight: the pose changes, the visible bit goes along.
void flyingProjectile(benchmark::State& state, const Vec3* reference)
{
    startPools();
    nettest::StillTemplate t;
    nettest::FakeProjectile projectile(&t);
    auto* n = nettest::attachNetworkable<ProjectileNetworkable>(&projectile);
    Mat4 m;
    const Quat pitch(std::sin(0.1f), 0.0f, 0.0f, std::cos(0.1f));
    pitch.toMat(m);
    m.setPosition(Vec3(120.5f, 30.0f, -64.25f));
    projectile.setAbsoluteTransformation(m);
    unsigned mask = 0;
    n->updateStateMask(&mask);
    const Quat lower(std::sin(0.12f), 0.0f, 0.0f, std::cos(0.12f));
    lower.toMat(m);
    m.setPosition(Vec3(126.75f, 29.5f, -60.0f));
    projectile.setAbsoluteTransformation(m);
    mask = 0;
    n->updateStateMask(&mask);
    // Position (3 floats), rotation (4 floats), the visible flag.
    const unsigned raw = (mask & ProjectileNetworkable::kPosition ? 96 : 0) +
                         (mask & ProjectileNetworkable::kRotation ? 128 : 0) + (mask & ProjectileNetworkable::kVisible ? 1 : 0);
    measure(state, n, mask, raw, reference);
}
void BM_FlyingProjectileRaw(benchmark::State& state)
{
    flyingProjectile(state, nullptr);
}
void BM_FlyingProjectileReferencePoint(benchmark::State& state)
{
    const Vec3 reference(100.0f, 28.0f, -60.0f);
    flyingProjectile(state, &reference);
}
BENCHMARK(BM_FlyingProjectileRaw);
BENCHMARK(BM_FlyingProjectileReferencePoint);

// A frame of a capture: the meter moves and the attacker and margin are set.
void BM_ControlPointBeingCaptured(benchmark::State& state)
{
    startPools();
    nettest::StillTemplate t;
    nettest::FakeControlPoint point(&t);
    point.team = 1;
    point.held = true;
    point.captureMeter = 1800.0f;
    auto* n = nettest::attachNetworkable<ControlPointNetworkable>(&point);
    point.captureMeter = 1712.5f;
    point.playerMargin = 3;
    point.underAttack = 2;
    unsigned mask = 0;
    n->updateStateMask(&mask);
    // The meter as a float, margin and attacker as 32-bit integers.
    measure(state, n, mask, unsigned(std::popcount(mask)) * 32);
}
BENCHMARK(BM_ControlPointBeingCaptured);

} // namespace
