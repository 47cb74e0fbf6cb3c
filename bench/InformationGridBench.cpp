// The AI's information grid: circle and frustum queries over 10,000
// records in a 32 x 32 grid on a 4096 x 4096 world (records returned per
// query as a counter), resolving record handles, and moving 1,000 records a
// frame through addAndUpdatePosition.
//
// bench-links: AIKnowledge

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/Information.h"

using namespace vorn::qz::ai;
using vorn::mox2::Frustum;
using vorn::mox2::Mat4;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

namespace {

// Times four uses of one shared grid of records: circle queries, frustum queries, handle lookups
// and position updates. All four take their data from scene(), which builds the records, their
// handles and the grid on first use. Inputs come from generators with fixed seeds and are drawn
// before the timed loops. The move benchmark writes to the shared records and leaves them where
// they end up, so whatever runs after it sees a changed layout.
constexpr int kRecords = 10000;
constexpr int kMoving = 1000;
constexpr float kWorld = 4096.0f;
// A cell is 4096 / 32 = 128 units a side, so a circle of radius 10 fits within one cell's width,
// while one of radius 500 spans about eight cells each way.
constexpr int kCells = 32;

class Radius : public vorn::qz::ai::test::PhysicalViewStub {
public:
    explicit Radius(float r) : m_radius(r) {}
    float getRadius() override { return m_radius; }
    vorn::mox2::Vec3 getSphereLocalOffset() const override { return {}; }
    float getSmallestRadius() const override { return m_radius; }

private:
    float m_radius;
};

// The record pool and a grid of records spread over the world with radii
// of 0.5 to 10.
struct Scene {
    Scene() : grid(1, kCells, kCells, Vec2(0, 0), Vec2(kWorld, kWorld))
    {
        // The manager must be in place before the loop, which takes each handle from its pool.
        informationManager = new InformationManager();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> where(0.0f, kWorld);
        std::uniform_real_distribution<float> size(0.5f, 10.0f);
        for (int i = 0; i < kRecords; ++i) {
            auto* record = new InformationDummy(Vec3(where(random), 0.0f, where(random)), 1, 0);
            // The plug-in goes on before addInfo gets the handle, so the record already has its
            // radius by then.
            record->addPlugIn(new Radius(size(random)));
            const std::uint32_t handle = informationManager->m_pool->allocateHandle(record);
            // Both vectors grow in step: index i means the same record in each, and BM_MoveRecords
            // relies on that.
            records.push_back(record);
            handles.push_back(handle);
            grid.addInfo(handle);
        }
    }
    ~Scene()
    {
        // The scene owns the records and deletes them while the manager that issued their handles
        // still exists.
        for (InformationDummy* record : records)
            delete record;
        delete informationManager;
        informationManager = nullptr;
    }

    AIInformationGrid grid;
    std::vector<InformationDummy*> records;
    std::vector<std::uint32_t> handles;
};

Scene& scene()
{
    // Built by the first caller, ahead of its timed loop, and kept until the program exits.
    static Scene s;
    return s;
}

void BM_CircleQuery(benchmark::State& state)
{
    Scene& s = scene();
    const float radius = static_cast<float>(state.range(0));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> where(0.0f, kWorld);
    // The count is a power of two so that "& 255" can wrap the index: query 256 uses centre 0
    // again.
    std::vector<Vec2> centres(256);
    for (Vec2& c : centres)
        c = Vec2(where(random), where(random));
    std::vector<std::uint32_t> out;
    std::size_t found = 0, k = 0;
    for (auto _ : state) {
        // Clearing keeps the capacity, so the buffer's growth costs time only in the early
        // queries.
        out.clear();
        s.grid.getInformationWithinCircle(centres[k++ & 255], radius, out, nullptr);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // Mean hits per query: 600 handles found in 200 iterations give 3.
    state.counters["returned"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CircleQuery)->Arg(10)->Arg(50)->Arg(200)->Arg(500);

void BM_FrustumQuery(benchmark::State& state)
{
    Scene& s = scene();
    const float depth = static_cast<float>(state.range(0));
    std::mt19937 random(13);
    std::uniform_real_distribution<float> where(0.0f, kWorld);
    std::uniform_real_distribution<float> turn(0.0f, 2.0f * std::numbers::pi_v<float>);
    // A bot's view: 90 degrees wide, from 1 to depth.
    std::vector<Frustum> views(64);
    for (Frustum& f : views) {
        f.setupFrustum(std::numbers::pi_v<float> / 2, 1.0f, 1.0f, depth);
        const float a = turn(random);
        Mat4 m;
        // Rows 0 and 2 turn the view about the y axis. They stay perpendicular unit vectors for
        // any angle: 0 gives (1,0,0) and (0,0,1), a quarter turn gives (0,0,-1) and (1,0,0).
        m.setRow(0, Vec3(std::cos(a), 0.0f, -std::sin(a)));
        m.setRow(2, Vec3(std::sin(a), 0.0f, std::cos(a)));
        m.setPosition(Vec3(where(random), 2.0f, where(random)));
        f.transform(m);
        // Comes after transform, so that the points belong to the placed frustum.
        f.calculatePoints();
    }
    std::vector<std::uint32_t> out;
    std::size_t found = 0, k = 0;
    for (auto _ : state) {
        out.clear();
        s.grid.getInformationWithinFrustum(views[k++ & 63], out, nullptr);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["returned"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrustumQuery)->Arg(150)->Arg(400);

void BM_ResolveHandle(benchmark::State& state)
{
    Scene& s = scene();
    std::mt19937 random(17);
    // Shuffles a copy, because the scene's own handles must stay aligned with its records. The
    // shuffle keeps lookups from following allocation order.
    std::vector<std::uint32_t> order(s.handles);
    std::shuffle(order.begin(), order.end(), random);
    std::size_t k = 0;
    for (auto _ : state) {
        Information* record = resolveInformation(order[k++ % order.size()]);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ResolveHandle);

// One frame: 1,000 records take a step of up to 5 in x and z each and are
// moved in the grid; a record changes cells now and then.
void BM_MoveRecords(benchmark::State& state)
{
    Scene& s = scene();
    std::mt19937 random(19);
    std::uniform_real_distribution<float> step(-5.0f, 5.0f);
    std::vector<Vec3> steps(kMoving);
    for (Vec3& v : steps)
        v = Vec3(step(random), 0.0f, step(random));
    for (auto _ : state) {
        for (int i = 0; i < kMoving; ++i) {
            Vec3& p = s.records[static_cast<std::size_t>(i)]->m_position;
            // Changes only the record; the grid is told by addAndUpdatePosition below.
            p += steps[static_cast<std::size_t>(i)];
            // A record that leaves the world turns back on both axes. With x = 4094 and a step of
            // 3 it reaches 4097, the step becomes -3, and the next frame returns it to 4094. The
            // grid is still given the outside position for that one frame.
            if (p.x < 0.0f || p.x > kWorld || p.z < 0.0f || p.z > kWorld)
                steps[static_cast<std::size_t>(i)] = -steps[static_cast<std::size_t>(i)];
            s.grid.addAndUpdatePosition(s.handles[static_cast<std::size_t>(i)]);
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kMoving, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoveRecords);

} // namespace
