// Bits per update of the rotational bundle, engine and free camera
// networkables on the sending side: a turning turret, a running engine and
// a moving camera, each against the same changed fields sent as raw 32-bit
// floats (flags as single bits, the gear as a 32-bit integer).
//
// bench-links: networkables replication WorldObjTemplVehicle world bitstream io console core

#include <bit>
#include <cmath>

#include <benchmark/benchmark.h>

#include "NetworkableBench.h"

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/objects/RotationalBundle.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/EngineNetworkable.h"
#include "net/networkables/FreeCameraNetworkable.h"
#include "net/networkables/RotationalBundleNetworkable.h"
#include "net/networkables/tests/WorldDoubles.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

using networkablebench::measure;
using networkablebench::startPools;

void BM_TurningTurret(benchmark::State& state)
{
    startPools();
    RotationalBundleTemplate t;
    nettest::withoutPhysics(t);
    t.setInputToYaw(io::PIYaw);
    t.setInputToPitch(io::PIPitch);
    t.setMaxSpeed(Vec3(2.0f, 1.0f, 0.0f));
    RotationalBundle turret(&t);
    auto* n = nettest::attachNetworkable<RotationalBundleNetworkable>(&turret);
    turret.m_angles = Vec3(40.0f, -5.0f, 0.0f);
    turret.m_angularSpeeds = Vec3(1.5f, 0.25f, 0.0f);
    unsigned mask = 0;
    n->updateStateMask(&mask);
    turret.m_angles = Vec3(41.5f, -4.75f, 0.0f);
    turret.m_angularSpeeds = Vec3(1.75f, 0.5f, 0.0f);
    mask = 0;
    n->updateStateMask(&mask);
    mask &= n->getGhostStateMask() & n->getEnabledFields();
    measure(state, n, mask, unsigned(std::popcount(mask)) * 32);
}
BENCHMARK(BM_TurningTurret);

void BM_RunningEngine(benchmark::State& state)
{
    startPools();
    EngineTemplate t;
    nettest::withoutPhysics(t);
    t.setEngineType(0x02);
    t.setNumberOfGears(5);
    t.setMinRotation(Vec3(-30.0f, 0.0f, -1.0f));
    t.setMaxRotation(Vec3(30.0f, 0.0f, 1.0f));
    Engine engine(&t);
    auto* n = nettest::attachNetworkable<EngineNetworkable>(&engine);
    PhysicsEngine* node = engine.engineNode();
    engine.m_running = true;
    node->m_currentGear = 3;
    unsigned mask = 0;
    n->updateStateMask(&mask);
    engine.m_angles = Vec3(4.0f, 0.0f, 0.75f);
    engine.m_angularSpeeds = Vec3(0.0f, 0.0f, 0.5f);
    node->m_rpm = 0.8f;
    node->m_feedbackRpm = 1.2f;
    node->m_currentGear = 4;
    mask = 0;
    n->updateStateMask(&mask);
    // Gear as 32 bits, roll, yaw, roll speed, RPM and feedback as floats.
    unsigned raw = 0;
    for (unsigned bit = 1; bit < 0x800; bit <<= 1)
        if (mask & bit)
            raw += bit <= EngineNetworkable::kInputAgainstRpm ? 1 : 32;
    measure(state, n, mask, raw);
}
BENCHMARK(BM_RunningEngine);

// Without a reference point the position travels raw; with one (the
// packet's, some metres away) compressed.
void movingCamera(benchmark::State& state, const Vec3* reference)
{
    startPools();
    FreeCameraTemplate t;
    FreeCamera camera(&t);
    auto* n = nettest::attachNetworkable<FreeCameraNetworkable>(&camera);
    Mat4 m;
    Quat turn(0.0f, std::sin(0.2f), 0.0f, std::cos(0.2f));
    turn.toMat(m);
    m.setPosition(Vec3(120.5f, 30.0f, -64.25f));
    camera.setAbsoluteTransformation(m);
    unsigned mask = 0;
    n->updateStateMask(&mask);
    // Position (3 floats) and rotation (4 floats).
    measure(state, n, FreeCameraNetworkable::kPosition | FreeCameraNetworkable::kRotation, 7 * 32, reference);
}
void BM_MovingCameraRaw(benchmark::State& state)
{
    movingCamera(state, nullptr);
}
void BM_MovingCameraReferencePoint(benchmark::State& state)
{
    const Vec3 reference(100.0f, 28.0f, -60.0f);
    movingCamera(state, &reference);
}
BENCHMARK(BM_MovingCameraRaw);
BENCHMARK(BM_MovingCameraReferencePoint);

} // namespace
