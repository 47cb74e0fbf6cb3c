// bench-links: BoneAnimation geometry io core
// Posing a skeleton: a 300-frame animation of 80 tracks played onto an
// 80-bone skeleton and transformed, at an early and a late frame (the run
// walk from the channel start grows with the frame), against the same pose
// from an uncompressed key array. And the heap requests made while 64
// skeletons are copied from pools that already hold a chunk (expected 0).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/AllocationRouting.h"
#include "AnimationFiles.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/BoneAnimation/BoneAnimation.h"
#include "engine/BoneAnimation/Skeleton.h"
#include "io/streams/MemStream.h"

using namespace vorn::mox2;
using namespace vorn::anim;

namespace {

using namespace benchanim;

constexpr int kBones = 80;
constexpr int kFrames = 300;

// Maps -1 to 1 onto -32767 to 32767, rounding to nearest: 0.3 gives 9830.1, stored as 9830. A
// value outside that range would not fit 16 bits, so callers pass unit quaternion components or
// small offsets.
std::int16_t quantised(double v)
{
    return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

// Per frame, a small swing about y and z; translations constant.
void rotationAt(int bone, int frame, double out[4])
{
    const double a = 0.3 * std::sin(0.05 * frame + bone);
    const double b = 0.2 * std::cos(0.03 * frame + 2 * bone);
    // Dividing (0, a, b, 1) by its length gives a unit quaternion, which keeps each component
    // within the range quantised can hold.
    const double n = std::sqrt(a * a + b * b + 1.0);
    out[0] = 0.0;
    out[1] = a / n;
    out[2] = b / n;
    out[3] = 1.0 / n;
}

// Runs of at most 127 frames, one value per frame.
std::vector<std::uint16_t> perFrameChannel(int bone, int component)
{
    std::vector<std::uint16_t> words;
    for (int first = 0; first < kFrames; first += 127) {
        const int n = std::min(127, kFrames - first);
        // Header word: the low byte is the number of frames in the run, the high byte the number
        // of words in it, header included. A run of 127 gives 0x807F. The 300 frames split into
        // runs of 127, 127 and 46, so the channel takes 128 + 128 + 47 = 303 words.
        words.push_back(static_cast<std::uint16_t>(n | ((n + 1) << 8)));
        for (int f = first; f < first + n; ++f) {
            double q[4];
            rotationAt(bone, f, q);
            words.push_back(static_cast<std::uint16_t>(quantised(q[component])));
        }
    }
    return words;
}

std::vector<std::uint16_t> constantChannel(double value)
{
    std::vector<std::uint16_t> words;
    for (int first = 0; first < kFrames; first += 127) {
        const int n = std::min(127, kFrames - first);
        // Bit 0x80 of the low byte marks a run that holds one value for all its frames, which
        // leaves seven bits for the length and is why runs stop at 127. The high byte is 2, the
        // header and its value, whatever the length: 46 frames give 0x02AE. The whole channel
        // takes 6 words.
        words.push_back(static_cast<std::uint16_t>(n | 0x80 | (2 << 8)));
        words.push_back(static_cast<std::uint16_t>(quantised(value)));
    }
    return words;
}

std::string animationFile()
{
    std::string out;
    put32(out, 3);
    put16(out, kBones);
    for (int i = 0; i < kBones; ++i)
        putName(out, i);
    put32(out, kFrames);
    out.push_back(15);
    for (int bone = 0; bone < kBones; ++bone) {
        std::vector<std::vector<std::uint16_t>> channels;
        // Channel order within a bone: the four quaternion components, then the translation's x, y
        // and z.
        for (int c = 0; c < 4; ++c)
            channels.push_back(perFrameChannel(bone, c));
        channels.push_back(constantChannel(0.0));
        channels.push_back(constantChannel(0.3));
        channels.push_back(constantChannel(0.0));
        // The sum of the channel lengths goes ahead of them and leaves out the seven length words:
        // 4 * 303 + 3 * 6 = 1230.
        std::size_t total = 0;
        for (const auto& c : channels)
            total += c.size();
        put16(out, static_cast<std::uint16_t>(total));
        for (const auto& c : channels) {
            put16(out, static_cast<std::uint16_t>(c.size()));
            for (std::uint16_t w : c)
                put16(out, w);
        }
    }
    return out;
}

io::IMemStream* streamOf(const std::string& bytes)
{
    auto* stream = new io::MemStream();
    stream->write(bytes.data(), static_cast<unsigned>(bytes.size()));
    // Writing leaves the position at the end, so it goes back to the start for the reader. The
    // caller releases the stream.
    stream->seek(io::SOBegin, 0);
    return static_cast<io::IMemStream*>(stream);
}

void startPools()
{
    // The static's initialiser runs once per process, however often this is called. The module is
    // never deleted, as the class manager goes on using it.
    static const bool done = [] {
        auto* core = new vorn::mox2::Module();
        core->init();
        classManager->registerServer(core);
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        Skeleton::initMemory();
        return true;
    }();
    (void)done;
}

struct Scene {
    Skeleton* skeleton = nullptr;
    BoneAnimation* animation = nullptr;
    // The uncompressed keys: per frame, per bone.
    std::vector<Quat> rotations;
    std::vector<Vec3> translations;

    Scene()
    {
        startPools();
        bool ok = false;
        io::IMemStream* s = streamOf(skeletonFile(kBones));
        skeleton = new Skeleton("bench", ok, s);
        s->release();
        animation = new BoneAnimation("bench", ok, nullptr);
        io::IMemStream* a = streamOf(animationFile());
        ok = animation->readFile(a);
        a->release();
        if (!ok)
            std::abort();
        // Decoded from the animation itself, so both apply benchmarks blend the same quantised
        // keys. Frames are the outer loop, which makes the index frame * kBones + bone: frame 2,
        // bone 5 is at 165.
        for (int f = 0; f < kFrames; ++f)
            for (int b = 0; b < kBones; ++b) {
                Quat q;
                Vec3 t;
                animation->keys().GetQuat(b, f, q);
                animation->keys().GetTrans(b, f, t);
                rotations.push_back(q);
                translations.push_back(t);
            }
        animation->looping = true;
        animation->applyOnSkeleton(*skeleton, 0.0f, 1.0f, -1); // resolves the tracks
    }
};

Scene& scene()
{
    // Built on the first call and shared by the benchmarks here, each of which fetches it before
    // its timed loop.
    static Scene s;
    return s;
}

float timeOf(benchmark::State& state)
{
    return state.range(0) == 0 ? 0.05f : 0.95f;
}

void BM_ApplyCompressed(benchmark::State& state)
{
    Scene& s = scene();
    const float time = timeOf(state);
    for (auto _ : state) {
        s.animation->applyOnSkeleton(*s.skeleton, time, 1.0f, -1);
        s.skeleton->transform(nullptr, -1);
        // Reading a result of the last bone keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(s.skeleton->bone(kBones - 1).absolute.m[3][0]);
    }
}
BENCHMARK(BM_ApplyCompressed)->Arg(0)->Arg(1)->ArgName("late");

void BM_ApplyKeyArray(benchmark::State& state)
{
    Scene& s = scene();
    const float time = timeOf(state);
    for (auto _ : state) {
        int a = 0, b = 0;
        float f = 0.0f;
        // The frame pair and blend factor are found once per pose and serve all bones.
        s.animation->chooseFrames(time, a, b, f);
        for (int bone = 0; bone < kBones; ++bone) {
            Quat q;
            q.slerp(s.rotations[a * kBones + bone], s.rotations[b * kBones + bone], f);
            const Vec3& ta = s.translations[a * kBones + bone];
            const Vec3 t = ta + (s.translations[b * kBones + bone] - ta) * f;
            s.skeleton->setRelativeBoneTransform(bone, q, &t, 1.0f);
        }
        s.skeleton->transform(nullptr, -1);
        benchmark::DoNotOptimize(s.skeleton->bone(kBones - 1).absolute.m[3][0]);
    }
}
BENCHMARK(BM_ApplyKeyArray)->Arg(0)->Arg(1)->ArgName("late");

// 64 soldiers' skeletons: taken from the pools, given the template's bones,
// given back. The counter is the heap requests per round.
void BM_SkeletonCopies64(benchmark::State& state)
{
    Scene& s = scene();
    Skeleton* copies[64];
    auto round = [&] {
        // All 64 are taken before one is given back, so they are alive together; returning each at
        // once could serve the round from a single slot.
        for (Skeleton*& copy : copies) {
            copy = Skeleton::create();
            *copy = *s.skeleton;
        }
        for (Skeleton* copy : copies)
            Skeleton::destroy(copy);
    };
    round(); // the pools take their chunks
    // Read after the warm-up round, so the pools' first chunks stay out of the difference.
    const unsigned before = g_memAllocatedCnt.load();
    for (auto _ : state)
        round();
    state.counters["heap_requests"] = benchmark::Counter(static_cast<double>(g_memAllocatedCnt.load() - before),
                                                         benchmark::Counter::kAvgIterations);
    state.counters["routing_built"] = kAllocationRoutingBuilt ? 1 : 0;
}
BENCHMARK(BM_SkeletonCopies64);

} // namespace
