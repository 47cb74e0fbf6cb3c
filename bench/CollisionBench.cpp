// bench-links: GeomCollision geometry io core
// Swept segment tests against collision meshes of a 20,000-triangle ground
// over a 500-unit square: the simple mesh's box-rejected and tree paths,
// the tree's build, and long segments through the grid mesh; each against
// testing every triangle of the mesh.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/GeomCollision/GridCollisionMesh.h"
#include "engine/GeomCollision/SimpleCollisionMesh.h"
#include "engine/geometry/math/CollisionMath.h"
#include "io/streams/MemStream.h"
#include "io/streams/StreamIO.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

constexpr int kQuads = 100;          // per side: 2 * 100 * 100 = 20,000 triangles
constexpr float kSize = 500.0f;      // the square's side
constexpr float kStep = kSize / kQuads;

float height(float x, float z)
{
    // The waves add at most 30 and 10 to the base of 50, so the ground stays between 10 and 90.
    // The segments above the box and the long segments rely on that range.
    return 50.0f + 30.0f * std::sin(x * 0.031f) * std::cos(z * 0.023f) + 10.0f * std::sin((x + z) * 0.11f);
}

struct Ground {
    std::vector<Vec3> vertices;
    // With A = (0,0,0), B = (5,0,0) and C = (5,0,5) on flat ground, (C - A) x (B - A) is (0,25,0),
    // which points up.
    std::vector<unsigned> triangles; // three per triangle, upward under (C - A) x (B - A)
    std::vector<Vec3> normals;

    Ground()
    {
        // The bounds are inclusive: 100 quads need 101 vertices per side, 10,201 in all. Vertices
        // are stored x row by x row, and the index lambda below must keep that order.
        for (int i = 0; i <= kQuads; ++i)
            for (int j = 0; j <= kQuads; ++j)
                vertices.emplace_back(i * kStep, height(i * kStep, j * kStep), j * kStep);
        auto at = [](int i, int j) { return static_cast<unsigned>(i * (kQuads + 1) + j); };
        for (int i = 0; i < kQuads; ++i)
            for (int j = 0; j < kQuads; ++j) {
                // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind the
                // same way, so both normals point up.
                for (unsigned v : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)})
                    triangles.push_back(v);
            }
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const Vec3& a = vertices[triangles[t]];
            const Vec3& b = vertices[triangles[t + 1]];
            const Vec3& c = vertices[triangles[t + 2]];
            Vec3 n = (c - a).cross(b - a);
            n.normalize();
            normals.push_back(n);
        }
    }
    std::size_t triangleCount() const { return triangles.size() / 3; }

    // Nearest hit over every triangle: what the meshes save us from.
    bool bruteForce(const Vec3& from, const Vec3& to) const
    {
        bool hit = false;
        float best = 1e9f;
        for (std::size_t t = 0; t < triangleCount(); ++t) {
            Vec3 point;
            float depth, distance;
            // The distance is compared only after a reported hit, so it is not read when the test
            // fails. There is no early exit, since a later triangle may be nearer.
            if (checkFaceAndEdgeCollision(vertices[triangles[3 * t]], vertices[triangles[3 * t + 1]],
                                          vertices[triangles[3 * t + 2]], normals[t], from, to, point, depth,
                                          distance, false) &&
                distance < best) {
                best = distance;
                hit = true;
            }
        }
        return hit;
    }
};

const Ground& ground()
{
    // Built on the first call and then shared, so the meshes and the brute-force test work on the
    // same triangles.
    static const Ground g;
    return g;
}

// Returns a new mesh that the caller has to release. Vertices go in before the faces, whose
// indices refer to their order, and all of it between beginCreation and endCreation.
SimpleCollisionMesh* buildSimpleMesh()
{
    const Ground& g = ground();
    SimpleCollisionMesh* mesh = new SimpleCollisionMesh();
    mesh->beginCreation();
    for (const Vec3& v : g.vertices)
        mesh->addVertex(v);
    for (std::size_t t = 0; t < g.triangleCount(); ++t)
        mesh->addFace(g.triangles[3 * t], g.triangles[3 * t + 1], g.triangles[3 * t + 2], t % 7);
    mesh->endCreation();
    return mesh;
}

SimpleCollisionMesh& simpleMesh()
{
    // Kept until the process ends. The benchmarks fetch it as an argument of runSweeps, so its
    // build falls outside the timed loop.
    static SimpleCollisionMesh* mesh = buildSimpleMesh();
    return *mesh;
}

// Fixed sequence of uniform numbers in [0, 1).
class Uniform {
public:
    explicit Uniform(std::uint32_t seed) : m_state(seed) {}
    float getUniform()
    {
        // The 32-bit state wraps on overflow by design. Only its upper 24 bits are used: a float
        // holds them exactly, and the largest result, 16777215 / 16777216, stays below 1.
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 16777216.0f;
    }

private:
    std::uint32_t m_state;
};

struct Segment {
    Vec3 from, to;
};

// Shots and falls of 20 units through the ground at random places.
const std::vector<Segment>& crossingSegments()
{
    static const std::vector<Segment> segments = [] {
        Uniform random(1234);
        std::vector<Segment> out;
        for (int i = 0; i < 1024; ++i) {
            // Starts lie from 5 to 495 and the sideways drift is at most 4, so a segment never
            // leaves the 500-unit square. It starts 10 above the ground and ends 10 below the
            // ground height of its starting place.
            const float x = 5.0f + random.getUniform() * 490.0f;
            const float z = 5.0f + random.getUniform() * 490.0f;
            const Vec3 from(x, height(x, z) + 10.0f, z);
            const Vec3 dir(random.getUniform() * 8.0f - 4.0f, -20.0f, random.getUniform() * 8.0f - 4.0f);
            out.push_back({from, from + dir});
        }
        return out;
    }();
    return segments;
}

// Segments above the mesh's box.
const std::vector<Segment>& outsideSegments()
{
    static const std::vector<Segment> segments = [] {
        std::vector<Segment> out;
        // The different offsets cancel the fall of 20: both ends lie at the ground height plus
        // 210. That is at least 220, while the mesh ends at 90 or lower.
        for (const Segment& s : crossingSegments())
            out.push_back({s.from + Vec3(0, 200, 0), s.to + Vec3(0, 220, 0)});
        return out;
    }();
    return segments;
}

// From one edge of the square to the other, descending from 120 to -20:
// each crosses the ground somewhere along its way.
const std::vector<Segment>& longSegments()
{
    static const std::vector<Segment> segments = [] {
        Uniform random(99);
        std::vector<Segment> out;
        for (int i = 0; i < 256; ++i) {
            const float z0 = random.getUniform() * kSize, z1 = random.getUniform() * kSize;
            // The line falls 140 over 520 units of x. It enters the square at about 117, above the
            // highest ground, and leaves it at about -17, below the lowest.
            out.push_back({Vec3(-10, 120, z0), Vec3(kSize + 10, -20, z1)});
        }
        return out;
    }();
    return segments;
}

// The mesh takes a start and a direction, not an end point as bruteForce does. The details of the
// hit are dropped; only hit or miss counts here.
bool sweep(const IVectorCollider& mesh, const Segment& s)
{
    Vec3 normal, point;
    float normalDot, endDistance, hitDistance;
    int material = 1;
    return mesh.getDistanceToGeometry(false, Mat4(), s.from, s.to - s.from, normal, point, normalDot, endDistance,
                                      hitDistance, &material);
}

// Tests of `test` per second over the segments, with the share that hit.
template <class Test>
void runSegments(benchmark::State& state, const std::vector<Segment>& segments, Test&& test)
{
    // Each iteration tests one segment and wraps around at the end of the list. Counting the hits
    // also keeps the compiler from dropping the tests, and hitRatio lets a mesh be compared with
    // the brute-force run over the same segments.
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += test(segments[i++ % segments.size()]);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hitRatio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void runSweeps(benchmark::State& state, const IVectorCollider& mesh, const std::vector<Segment>& segments)
{
    runSegments(state, segments, [&](const Segment& s) { return sweep(mesh, s); });
}

void runBruteForce(benchmark::State& state, const std::vector<Segment>& segments)
{
    runSegments(state, segments, [](const Segment& s) { return ground().bruteForce(s.from, s.to); });
}

void BM_SimpleMeshBoxRejected(benchmark::State& state)
{
    runSweeps(state, simpleMesh(), outsideSegments());
}
BENCHMARK(BM_SimpleMeshBoxRejected);

void BM_SimpleMeshTreePath(benchmark::State& state)
{
    runSweeps(state, simpleMesh(), crossingSegments());
}
BENCHMARK(BM_SimpleMeshTreePath);

void BM_SimpleMeshEveryTriangle(benchmark::State& state)
{
    runBruteForce(state, crossingSegments());
}
BENCHMARK(BM_SimpleMeshEveryTriangle);

void BM_TreeBuild20000Triangles(benchmark::State& state)
{
    // Builds the shared ground first, so that the first timed iteration does not pay for it.
    ground();
    for (auto _ : state) {
        SimpleCollisionMesh* mesh = buildSimpleMesh();
        state.counters["treeNodes"] = mesh->getBsp().getNodeCount();
        // Each iteration drops its own mesh, so the time covers filling, building and releasing
        // it.
        mesh->release();
    }
}
BENCHMARK(BM_TreeBuild20000Triangles)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ground as a grid block: 16 x 16 top cells, one leaf per top cell
// with 8 x 8 cells of 16-bit triangle lists.
GridCollisionMesh* buildGridMesh()
{
    constexpr std::uint32_t top = 16, fine = 8;
    // A leaf is 31.25 units wide and a cell 3.90625, which makes 128 cells per side of the square.
    constexpr float leafSize = kSize / top, cellSize = leafSize / fine;
    const Ground& g = ground();
    std::vector<std::vector<std::uint16_t>> cells(top * top * fine * fine); // [leaf][cell]
    for (std::size_t t = 0; t < g.triangleCount(); ++t) {
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = g.vertices[g.triangles[3 * t + k]];
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
        }
        // A triangle is listed in every cell its bounding box touches, so a cell may list one that
        // misses it, but none is left out. For x from 5 to 10 these are cells 1 and 2. The far
        // edge gives 500 / 3.90625 = 128, which is held to the last cell, 127.
        const int x0 = static_cast<int>(minX / cellSize), x1 = std::min<int>(top * fine - 1, static_cast<int>(maxX / cellSize));
        const int z0 = static_cast<int>(minZ / cellSize), z1 = std::min<int>(top * fine - 1, static_cast<int>(maxZ / cellSize));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                // Leaves and cells are both ordered by x first, then z. Cell x = 10, z = 3 falls
                // in leaf 1 * 16 + 0 = 16 as cell 3 + 2 * 8 = 19. The leaf bounds written further
                // down use the same order.
                const std::size_t leaf = (x / fine) * top + z / fine;
                const std::size_t cell = (z % fine) + (x % fine) * fine;
                // 0xFFFF ends a list, so the remainder keeps it from appearing as a triangle
                // number. With 20,000 triangles the number itself is unchanged.
                cells[leaf * fine * fine + cell].push_back(static_cast<std::uint16_t>(t % 0xFFFF));
            }
    }
    // The mesh is filled through its loader, so the order and width of each write below must match
    // what load reads. The casts choose the width.
    io::IMemStream* stream = new io::MemStream();
    auto vec = [&](const Vec3& v) {
        io::write(stream, v.x);
        io::write(stream, v.y);
        io::write(stream, v.z);
    };
    io::write(stream, 2u);
    for (float f : {0.0f, 0.0f, kSize, kSize})
        io::write(stream, f);
    io::write(stream, top);
    io::write(stream, top * top);
    // Each list takes two entries, the leaf and the marker, so cell 5 starts at entry 10.
    for (std::uint32_t c = 0; c < top * top; ++c)
        io::write(stream, 2 * c); // cell c lists leaf c, then the end marker
    io::write(stream, 2 * top * top);
    for (std::uint32_t c = 0; c < top * top; ++c) {
        io::write(stream, static_cast<std::uint16_t>(c));
        io::write(stream, static_cast<std::uint16_t>(0xFFFF));
    }
    io::write(stream, static_cast<std::uint32_t>(g.vertices.size()));
    for (const Vec3& v : g.vertices)
        vec(v);
    io::write(stream, static_cast<std::uint32_t>(g.triangles.size()));
    for (unsigned i : g.triangles)
        io::write(stream, i);
    io::write(stream, static_cast<std::uint32_t>(g.normals.size()));
    for (const Vec3& n : g.normals)
        vec(n);
    io::write(stream, static_cast<std::uint32_t>(g.triangles.size()));
    // There is one normal per triangle, so its three corners share it: corners 6, 7 and 8 all
    // refer to normal 2.
    for (std::size_t i = 0; i < g.triangles.size(); ++i)
        io::write(stream, static_cast<std::uint32_t>(i / 3));
    io::write(stream, static_cast<std::uint32_t>(g.triangleCount()));
    for (std::size_t t = 0; t < g.triangleCount(); ++t)
        io::write(stream, static_cast<std::uint8_t>(t % 7));
    io::write(stream, static_cast<std::uint32_t>(g.normals.size()));
    for (const Vec3& n : g.normals)
        vec(n);
    io::write(stream, top * top);
    for (std::uint32_t leaf = 0; leaf < top * top; ++leaf) {
        // Top cell c = z + x * top holds leaf c, which covers that cell.
        const float x = static_cast<float>(leaf / top) * leafSize, z = static_cast<float>(leaf % top) * leafSize;
        for (float f : {x, z, x + leafSize, z + leafSize, 1.0f / cellSize})
            io::write(stream, f);
        io::write(stream, fine);
        io::write(stream, true);
        std::vector<std::uint16_t> lists;
        io::write(stream, fine * fine);
        for (std::uint32_t c = 0; c < fine * fine; ++c) {
            // The start of a cell's list is written while the lists are still being gathered; the
            // entries follow after all 64 starts. If the first cell holds 3 triangles, the second
            // starts at 4, past the marker. An empty cell still gets its marker.
            io::write(stream, static_cast<std::uint32_t>(lists.size()));
            const std::vector<std::uint16_t>& list = cells[leaf * fine * fine + c];
            lists.insert(lists.end(), list.begin(), list.end());
            lists.push_back(0xFFFF);
        }
        io::write(stream, static_cast<std::uint32_t>(lists.size()));
        for (std::uint16_t i : lists)
            io::write(stream, i);
        io::write(stream, 0u);
    }
    // Writing left the position at the end, so the stream is rewound before the mesh reads it.
    stream->seek(io::SOBegin, 0);
    GridCollisionMesh* mesh = new GridCollisionMesh();
    // A mesh that failed to load would give meaningless times, so the whole run stops here.
    if (!mesh->load(stream))
        std::abort();
    stream->release();
    return mesh;
}

GridCollisionMesh& gridMesh()
{
    static GridCollisionMesh* mesh = buildGridMesh();
    return *mesh;
}

void BM_GridMeshLongSegments(benchmark::State& state)
{
    runSweeps(state, gridMesh(), longSegments());
}
BENCHMARK(BM_GridMeshLongSegments);

void BM_GridMeshLongSegmentsEveryTriangle(benchmark::State& state)
{
    runBruteForce(state, longSegments());
}
BENCHMARK(BM_GridMeshLongSegmentsEveryTriangle);

} // namespace
