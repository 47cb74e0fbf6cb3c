// Cost per call of the math and culling primitives on the hot paths of
// the world, physics and cullers.

#include "core/math/BoundingBox.h"
#include "core/math/Frustum.h"
#include "core/math/MathUtils.h"
#include "core/math/Quat.h"

#include <benchmark/benchmark.h>

using namespace vorn::mox2;

namespace {

// Prepares each benchmark's inputs before its timed loop, so that the loop holds little beyond the
// call being measured. Results go through DoNotOptimize, without which the compiler could drop
// work whose value is never read. The two frustum benchmarks share the turned and shifted frustum
// built here and cycle through fixed placements, so their figures average several outcomes.
Frustum cameraFrustum()
{
    Frustum f;
    f.setupFrustum(1.0471976f, 0.75f, 0.1f, 1000.1f);
    Mat4 m;
    setRotateAboutLine(m, 25.0f, Vec3(0, 1, 0));
    m.setPosition(Vec3(10, 5, -20));
    f.transform(m);
    return f;
}

void BM_Normalize(benchmark::State& state)
{
    Vec3 v(1.5f, -2.0f, 0.25f);
    for (auto _ : state) {
        Vec3 w = v;
        benchmark::DoNotOptimize(w.normalize());
        benchmark::DoNotOptimize(w);
        // Changes the input slightly each time, so the compiler cannot compute the result once and
        // reuse it.
        v.x += 1e-6f;
    }
}
BENCHMARK(BM_Normalize);

void BM_Mult(benchmark::State& state)
{
    Mat4 a, b, out;
    setRotateAboutLine(a, 30.0f, Vec3(1, 2, 3));
    setRotateAboutLine(b, -50.0f, Vec3(0, 1, 0));
    b.setPosition(Vec3(1, 2, 3));
    for (auto _ : state) {
        benchmark::DoNotOptimize(out.mult(a, b));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mult);

void BM_Slerp(benchmark::State& state)
{
    const Quat q1(0.1f, 0.2f, 0.3f, 0.927f);
    const Quat q2(-0.4f, 0.1f, 0.2f, 0.889f);
    Quat out;
    float t = 0.0f;
    for (auto _ : state) {
        out.slerp(q1, q2, t);
        benchmark::DoNotOptimize(out);
        // The test comes before the step, so the last t of a sweep can pass 1 by less than 0.001
        // before it restarts at 0.
        t = t < 1.0f ? t + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_Slerp);

void BM_InsideFrustum(benchmark::State& state)
{
    const Frustum f = cameraFrustum();
    const Vec3 centres[4] = {{10, 5, 30}, {500, 5, 30}, {10, 5, -100}, {12, 7, 200}};
    int i = 0;
    for (auto _ : state) {
        bool centreInside = false;
        benchmark::DoNotOptimize(insideFrustum(f, centres[i & 3], 2.0f, centreInside));
        benchmark::DoNotOptimize(centreInside);
        ++i;
    }
}
BENCHMARK(BM_InsideFrustum);

void BM_LocalBoxInside(benchmark::State& state)
{
    const Frustum f = cameraFrustum();
    LocalBoundingBox box;
    box.expand(-1, -1, -1);
    box.expand(1, 2, 1);
    Mat4 placements[3];
    placements[0].setPosition(Vec3(10, 5, 30));  // inside: first corner clears the mask
    placements[1].setPosition(Vec3(900, 5, 30)); // outside: all eight corners
    placements[2].setPosition(Vec3(25, 5, 10));  // straddling a side plane
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.inside(&f, &placements[i % 3], 0x3f));
        ++i;
    }
}
BENCHMARK(BM_LocalBoxInside);

void BM_BoxIntersect(benchmark::State& state)
{
    LocalBoundingBox l;
    l.expand(-1, -1, -1);
    l.expand(1, 1, 1);
    BoundingBox a, b;
    a.initWithLocalBoundingBox(l);
    b.initWithLocalBoundingBox(l);
    Mat4 m;
    setRotateAboutLine(m, 37.0f, Vec3(1, 1, 0));
    // Each box has half-size 1, so its corners lie about 1.73 from its centre. At x = 4 the
    // centres are more than 2 * 1.73 = 3.46 apart, which separates the boxes under any rotation;
    // at 1.5 the nearest point of a is 0.5 from b's centre, inside b.
    m.setPosition(Vec3(state.range(0) ? 1.5f : 4.0f, 0.5f, 0));
    b.transform(m);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.intersect(b));
}
BENCHMARK(BM_BoxIntersect)->Arg(1)->Arg(0); // overlapping (all 15 axes), separated

} // namespace
