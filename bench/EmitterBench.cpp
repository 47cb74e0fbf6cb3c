// Emitters on the host: 100 parentless emitters that play on the host at
// 100 particles a second each, run for 60 simulated seconds at 30 ticks a
// second through the object manager's update. Reports the time per tick
// (against the 1/30 s a tick may take) and the chunks the "Emitter" and
// "Particle" pools added beyond their first.
//
// bench-links: effects WorldObjTemplBase WorldObjTemplVehicle world geometry io

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PhysicsModules.h"
#include "core/classes/ClassManager.h"
#include "core/memory/MemoryPool.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/effects/particles/Particle.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr int kEmitters = 100;
constexpr int kTicksPerSecond = 30;
constexpr int kSeconds = 60;

// Chunks of the pool's chain; a pool takes its first chunk at its first block.
int chunksOf(const PhysicsPool& pool)
{
    auto* standard = dynamic_cast<MemoryPool*>(pool.pool());
    return standard ? standard->getChunkCount() : 0;
}

// Chunks beyond the first that the run added.
int chunksAdded(int before, int after)
{
    return after - (before > 0 ? before : 1) > 0 ? after - (before > 0 ? before : 1) : 0;
}

void BM_Emitters100At100PerSecond(benchmark::State& state)
{
    static bool started = [] {
        bench::startPhysicsModules();
        classManager->registerServer(new ObjTemplBaseModule());
        Emitter::initMemory();
        Particle::initMemory();
        return true;
    }();
    (void)started;
    objectManager =
        static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    objectTemplateManager = static_cast<IObjectTemplateManager*>(
        classManager->createInstance(CID_ObjectTemplateManager, IID_IObjectTemplateManager, nullptr));

    // Particles live half a second: about 5,000 at a time.
    auto* particle = new ParticleTemplate();
    particle->setName("BenchParticle");
    particle->setTimeToLive(RandomDistribution{CRDNone, 0.5f, 0.0f, false});
    auto* emitter = new EmitterTemplate();
    emitter->setName("BenchEmitter");
    emitter->setTemplate("BenchParticle");
    emitter->setForceHostPlay(true);
    emitter->setLooping(true);
    emitter->setTimeToLive(RandomDistribution{CRDNone, 5.0f, 0.0f, false});
    emitter->setIntensity(RandomDistribution{CRDNone, 100.0f, 0.0f, false});
    emitter->setPositionalSpeedInUp(CRDUniform, 1.0f, 3.0f, false);
    emitter->setRelativePositionInRight(CRDNormal, 0.0f, 0.5f, false);

    const int emitterChunks = chunksOf(Emitter::mMemoryPool);
    const int particleChunks = chunksOf(Particle::mMemoryPool);
    for (int i = 0; i < kEmitters; ++i) {
        IObject* e = emitter->createObject();
        e->setAbsolutePosition(Vec3(static_cast<float>(i % 10) * 10.0f, 0.0f, static_cast<float>(i / 10) * 10.0f));
        e->init();
        e->handleMessage(static_cast<TemplateMessage>(0), nullptr);
    }

    const float dt = 1.0f / static_cast<float>(kTicksPerSecond);
    long ticks = 0;
    for (auto _ : state) {
        for (int t = 0; t < kTicksPerSecond * kSeconds; ++t)
            objectManager->updateObjects(dt, UFT_DEFAULT, 3);
        ticks += kTicksPerSecond * kSeconds;
    }
    // Seconds a tick took, beside the seconds a tick may take.
    state.counters["tick_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tick_budget_s"] = 1.0 / kTicksPerSecond;
    state.counters["particles_alive"] = Particle::mNoParticlesDebug;
    state.counters["emitter_chunks_added"] = chunksAdded(emitterChunks, chunksOf(Emitter::mMemoryPool));
    state.counters["particle_chunks_added"] = chunksAdded(particleChunks, chunksOf(Particle::mMemoryPool));

    objectManager->release();
    objectManager = nullptr;
    objectTemplateManager->deleteAll();
    objectTemplateManager->release();
    objectTemplateManager = nullptr;
    particle->release();
    emitter->release();
}
BENCHMARK(BM_Emitters100At100PerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
