// The varying values of weapons, plants and effects: one raw step of the
// generator, one draw of each distribution kind (with and without the
// random sign), one curve read, and the console parse of a ten-key curve.
// Then one object-manager update of 10,000 particles, each with a mobile
// physics node, a mesh it scales and fades, and four curves; the counter
// "tick_share" is that update's time over the 1/30 s tick (printed with a
// time suffix: 0.08s reads 8 %).
//
// bench-links: effects WorldObjTemplVehicle world geometry io

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/PhysicsModules.h"
#include "core/classes/ClassManager.h"
#include "core/math/Mat4.h"
#include "core/classes/RefCounted.h"
#include "engine/effects/particles/Particle.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/module/GeometryTemplateManager.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/physics/PhysicsNodeManager.h"
#include "reflection/values/ValueKinds.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Measures random draws and curve reads on their own, then the particle update that runs with such
// values. The small benchmarks each work on local objects and need no modules. The particle
// benchmark starts the modules once per process, but builds its managers, templates and particles
// anew on each call and releases them at the end. BenchMesh and BenchMeshTemplate stand in for
// real geometry there, so that the particles have a mesh to drive without any drawing.
constexpr float kDt = 1.0f / 30.0f;
constexpr int kParticles = 10000;

void BM_RandomGetRaw(benchmark::State& state)
{
    Random r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.getRaw());
}
BENCHMARK(BM_RandomGetRaw);

// Argument 0: the kind; argument 1: the random sign.
void BM_DistributionDraw(benchmark::State& state)
{
    // The first argument is cast straight to the enum, so the values listed at the registration
    // must be valid kinds. ArgsProduct pairs four kinds with two sign settings, giving eight runs.
    const RandomDistribution d{static_cast<ContRandDist>(state.range(0)), 1.0f, 3.0f, state.range(1) != 0};
    Random r;
    for (auto _ : state)
        benchmark::DoNotOptimize(d.draw(r));
    state.SetLabel(std::to_string(state.range(0)) + (state.range(1) ? " signed" : ""));
}
BENCHMARK(BM_DistributionDraw)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_CurveRead(benchmark::State& state)
{
    // Keys are placed on a scale of 0 to 100, while the reads below run over 0 to 1.
    OverTimeDistribution c(1.0f);
    c.setKeyValue(0, 0.0f);
    c.setKeyValue(40, 2.0f);
    c.setKeyValue(100, 0.5f);
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.valueAt(t));
        // The step does not divide 1 evenly: 72 steps reach 0.9864, the 73rd gives about 1.0001
        // and wraps to 0.0001. Subtracting 1 instead of resetting to 0 keeps that remainder, so
        // the next pass reads slightly different points and covers all segments between the keys.
        t += 0.0137f;
        if (t > 1.0f)
            t -= 1.0f;
    }
}
BENCHMARK(BM_CurveRead);

void BM_CurveParseTenKeys(benchmark::State& state)
{
    const std::string text = "0/0|10/0.5|20/0.8|30/1|40/1.2|50/1.1|60/0.9|70/0.6|85/0.3|100/0";
    OverTimeDistribution c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readConsoleArg<OverTimeDistribution>(text, c));
        // Makes the compiler treat the parsed curve as read by someone, so the writes into c
        // cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CurveParseTenKeys);

// A mesh that takes scale and opacity and does nothing with them.
class BenchMesh : public RefCounted<geom::IStandardMesh>, public geom::IScaleable {
public:
    // Both overrides forward to the one counter in RefCounted, so the mesh has a single count
    // whichever of its interfaces is held.
    int addRef() override { return RefCounted<geom::IStandardMesh>::addRef(); }
    int release() override { return RefCounted<geom::IStandardMesh>::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The method is const but hands out a mutable interface, hence the cast.
        auto* self = const_cast<BenchMesh*>(this);
        // The two bases lie at different addresses within the object, so each id must be answered
        // through its own base; a caller that casts the result to the interface it asked for would
        // otherwise get a wrong pointer. No reference is added here.
        if (iid == IID_IBase || iid == geom::IID_IGeometry || iid == geom::IID_IStandardMesh)
            return static_cast<geom::IStandardMesh*>(self);
        if (iid == geom::IID_IScaleable)
            return static_cast<geom::IScaleable*>(self);
        return nullptr;
    }
    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return false; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return m_box; }
    float getRadius() override { return 0.5f; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}
    void reload() override {}
    void setOpacity(float o) override { m_opacity = o; }
    float getOpacity() const override { return m_opacity; }
    // Nothing writes m_transform: setTransformation ignores its argument and setScale stores only
    // the scale, so this stays as constructed.
    const Mat4& getScaledTransform() const override { return m_transform; }
    void setScale(const Vec3& s) override { m_scale = s; }
    const Vec3& getScale() override { return m_scale; }

private:
    LocalBoundingBox m_box;
    Mat4 m_transform;
    Vec3 m_scale;
    float m_opacity = 1.0f;
};

class BenchMeshTemplate : public RefCounted<geom::IGeometryTemplate> {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        // With a single interface base, one pointer answers both ids.
        return iid == IID_IBase || iid == geom::IID_IGeometryTemplate ? const_cast<BenchMeshTemplate*>(this)
                                                                        : nullptr;
    }
    unsigned int getClassID() const override { return 0x7E57EFFBu; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    // Every call makes a separate mesh, so particles do not share scale or opacity.
    geom::IGeometry* createGeometry() override { return new BenchMesh(); }
    bool preCache() override { return true; }

private:
    // Must match the name given to setGeometry in the particle benchmark.
    std::string m_name = "spark";
};

// A curve with just two keys, one at each end of the scale.
OverTimeDistribution ramp(float from, float to)
{
    OverTimeDistribution c(1.0f);
    c.setKeyValue(0, from);
    c.setKeyValue(100, to);
    return c;
}

void BM_ParticleUpdate10000(benchmark::State& state)
{
    // The function may be entered more than once in a process; the static initializer keeps the
    // module start and the particle memory setup to the first entry, ahead of everything built
    // below.
    static bool started = [] {
        bench::startPhysicsModules();
        Particle::initMemory();
        return true;
    }();
    (void)started;
    objectManager =
        static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    physicsNodeManager = new PhysicsNodeManager();
    auto* geometry = new geom::GeometryTemplateManager();
    geom::geometryTemplateManager = geometry;
    auto* mesh = new BenchMeshTemplate();
    geometry->registerTemplate(mesh);
    // Gives up the reference held here once the template is registered; mesh is not used after
    // this.
    mesh->release();

    auto* t = new ParticleTemplate();
    t->setGeometry("spark");
    t->hasMobilePhysics = true;
    // Long enough that none dies during the run.
    t->setTimeToLive(RandomDistribution{CRDUniform, 5000.0f, 6000.0f, false});
    t->setSize(RandomDistribution{CRDNormal, 1.0f, 0.2f, false});
    t->setGravityModifier(RandomDistribution{CRDUniform, 0.5f, 1.0f, false});
    t->setDrag(RandomDistribution{CRDExponential, 0.1f, 0.0f, false});
    t->setSizeModifier(Vec3(1.0f, 1.0f, 0.5f));
    t->setSizeOverTime(ramp(0.5f, 2.0f));
    t->setGravityModifierOverTime(ramp(1.0f, 0.2f));
    t->setDragOverTime(ramp(0.0f, 1.0f));
    t->setAlphaOverTime(ramp(0.9f, 0.0f));
    // The managers and the mesh template are in place before the first particle is created. The
    // returned pointers are not kept; the loop below reaches the particles through the object
    // manager.
    for (int i = 0; i < kParticles; ++i)
        t->createObject()->init();

    for (auto _ : state)
        objectManager->updateObjects(kDt, UFT_DEFAULT, 3);
    // The rate is kDt times iterations over elapsed time, and kInvert flips it to time per update
    // over kDt. An update of 2.67 ms gives 0.00267 / 0.0333, about 0.08.
    state.counters["tick_share"] =
        benchmark::Counter(kDt, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Read before the teardown, while the particles still exist; a value other than 10,000 shows
    // that the timing is for a different load.
    state.counters["particles"] = Particle::mNoParticlesDebug;

    // The object manager goes first, while the physics node manager, the geometry manager and the
    // particle template are still alive, so whatever its release tears down can still use them.
    // The globals are cleared so that none is left pointing at a released manager before the next
    // call sets them again.
    objectManager->release();
    objectManager = nullptr;
    physicsNodeManager->release();
    physicsNodeManager = nullptr;
    geom::geometryTemplateManager = nullptr;
    geometry->release();
    t->release();
}
BENCHMARK(BM_ParticleUpdate10000)->Unit(benchmark::kMicrosecond);

} // namespace
