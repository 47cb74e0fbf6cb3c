// Bone animation files (what is read, what is refused), decoding of the
// runs, the choice of frames, playback onto a skeleton, and the manager
// with its names-only cache.

#include <cmath>
#include <memory>

#include "AnimTestSupport.h"
#include "engine/BoneAnimation/AnimationManager.h"
#include "engine/BoneAnimation/BoneAnimation.h"
#include "engine/BoneAnimation/BoneManager.h"

namespace {

using namespace animtest;
using vorn::anim::AnimationManager;
using vorn::anim::BoneAnimation;
using vorn::anim::BoneManager;

// Hands back the animation even when reading fails, so a test can look at what a refused file
// leaves behind; the verdict is in ok.
std::unique_ptr<BoneAnimation> parse(const std::string& file, bool& ok)
{
    bool unused = false;
    // The stream constructor is the cache form; the file form parses.
    auto animation = std::make_unique<BoneAnimation>(file, unused, nullptr);
    io::IMemStream* stream = memoryStream(bytes(file));
    ok = animation->readFile(stream);
    stream->release();
    return animation;
}

using AnimationFiles = Fixtures;

TEST_F(AnimationFiles, RefusedFilesHoldNoTracks)
{
    // Limits stand beside the first value past them: 255 tracks load, 256 do not. A refused file
    // ends at 0 tracks and 0 frames, so nothing remains of tracks read before the fault was found.
    const struct {
        const char* file;
        bool ok;
        int tracks, frames;
    } cases[] = {
        {"count10.baf", true, 2, 10},
        {"tracks255.baf", true, 255, 1},
        {"high_frames.baf", true, 1, 2}, // only the low 16 bits count
        {"version2.baf", false, 0, 0},
        {"tracks256.baf", false, 0, 0},
        {"name257.baf", false, 0, 0},
        {"no_frames_run.baf", false, 0, 0},
        {"zero_distance.baf", false, 0, 0},
        {"leaves_channel.baf", false, 0, 0},
        {"short_runs.baf", false, 0, 0},
        {"words_past_total.baf", false, 0, 0},
        {"words_past_file.baf", false, 0, 0},
        {"precision0.baf", false, 0, 0},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        auto animation = parse(c.file, ok);
        EXPECT_EQ(ok, c.ok) << c.file;
        EXPECT_EQ(animation->getTrackCount(), c.tracks) << c.file;
        EXPECT_EQ(animation->getFrameCount(), c.frames) << c.file;
    }
}

TEST_F(AnimationFiles, RunsDecodeToFractionsOfThePrecision)
{
    bool ok = false;
    auto constant = parse("const127.baf", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(BoneManager::getInstance().getBoneName(constant->trackBoneNames()[0]), "bone1")
        << "capitals and trailing blanks dropped";
    for (int frame = 0; frame < 127; ++frame) {
        // Decoded values are fractions of the precision, 32767 here: 32767 gives 1.0, 16384 about
        // 0.5 and -32767 gives -1.0. Since the precision is the divisor, a file where it is 0 has
        // to be refused.
        ASSERT_EQ(constant->keys().GetValue(0, frame, 3), 1.0f) << frame;
        ASSERT_FLOAT_EQ(constant->keys().GetValue(0, frame, 4), 16384.0f / 32767.0f) << frame;
        ASSERT_EQ(constant->keys().GetValue(0, frame, 5), -1.0f) << frame;
    }
    EXPECT_EQ(constant->keys().GetValue(0, 127, 3), 0.0f) << "past the frames";

    auto mixed = parse("mixed.baf", ok);
    ASSERT_TRUE(ok);
    const float expected[] = {1000 / 32767.0f, 2000 / 32767.0f, 3000 / 32767.0f, -1.0f, -1.0f, 1.0f};
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_FLOAT_EQ(mixed->keys().GetValue(0, frame, 4), expected[frame]) << frame;
    vorn::mox2::Quat q;
    mixed->keys().GetQuat(0, 4, q);
    EXPECT_EQ(q.w, 1.0f);
}

TEST_F(AnimationFiles, TimeChoosesTwoFramesAndAFraction)
{
    bool ok = false;
    auto ten = parse("count10.baf", ok);
    auto one = parse("one_frame.baf", ok);
    // Looping time keeps its fractional part and spans all ten frames: 1.25 becomes 0.25 * 10 =
    // 2.5, so frames 2 and 3 at 0.5, and 0.95 gives 9.5, between frame 9 and frame 0. Without
    // looping the span is one less, as nothing follows the last frame: 0.5 * 9 = 4.5. Past the end
    // it holds frame 9, reached as frame 8 with fraction 1.
    const struct {
        BoneAnimation* animation;
        bool looping;
        float time;
        int a, b;
        float f;
    } cases[] = {
        {ten.get(), true, 1.25f, 2, 3, 0.5f},
        {ten.get(), false, 1.25f, 8, 9, 1.0f},
        {ten.get(), false, 1.0f, 0, 1, 0.0f}, // exactly 1.0 wraps to frame 0
        {ten.get(), false, -0.5f, 0, 1, 0.0f},
        {ten.get(), false, 0.5f, 4, 5, 0.5f},
        {ten.get(), true, -0.25f, 7, 8, 0.5f},
        {ten.get(), true, 0.95f, 9, 0, 0.5f},
        {one.get(), false, 1.5f, 0, 0, 1.0f},
        {one.get(), false, -1.0f, 0, 0, 0.0f},
        {one.get(), true, 0.5f, 0, 0, 0.5f},
        {ten.get(), true, NAN, 0, 1, 0.0f},
    };
    for (const auto& c : cases) {
        c.animation->looping = c.looping;
        int a = -9, b = -9;
        float f = -9;
        c.animation->chooseFrames(c.time, a, b, f);
        EXPECT_EQ(a, c.a) << c.time << " looping " << c.looping;
        EXPECT_EQ(b, c.b) << c.time << " looping " << c.looping;
        EXPECT_NEAR(f, c.f, 1e-5f) << c.time << " looping " << c.looping;
    }
}

struct Playback : Fixtures {
    Skeleton arm;
    std::unique_ptr<BoneAnimation> pose;
    const float step = 3000.0f / 32767.0f;
    void SetUp() override
    {
        Fixtures::SetUp();
        // A skip in the base SetUp returns from that function only; without this test the loading
        // below would still run.
        if (IsSkipped())
            return;
        ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm));
        bool ok = false;
        pose = parse("arm_pose.baf", ok);
        ASSERT_TRUE(ok);
    }
    Vec3 local(int bone) const { return arm.bone(bone).local.getPosition(); }
};

TEST_F(Playback, TracksFollowBonesByName)
{
    pose->applyOnSkeleton(arm, 2.0f, 1.0f, -1); // past the end: the last frame
    // The first play ties tracks to bones: a name becomes a bone index, a name the skeleton lacks
    // becomes kMissingBone, and the names are dropped. Later plays reuse these indexes.
    EXPECT_EQ(pose->trackBones(), (std::vector<std::uint16_t>{1, 2, BoneAnimation::kMissingBone}));
    EXPECT_TRUE(pose->trackBoneNames().empty());
    expectNear(local(1), Vec3(step, 0, 0), 1e-6f);
    expectNear(local(2), Vec3(step, 0, 0), 1e-6f);
    expectNear(local(0), Vec3(0, 0, 0), 0.0f, "no track, no change");

    // Builds on the pose left by the first call, so the order matters: the bone is at step, the
    // animation says step * 0.5, and half of each gives step * 0.75.
    pose->applyOnSkeleton(arm, 0.5f, 0.5f, -1); // halfway, blended halfway
    expectNear(local(1), Vec3(step * 0.75f, 0, 0), 1e-6f);
}

TEST_F(Playback, DepthLimitAndDirectMode)
{
    pose->applyOnSkeleton(arm, 2.0f, 1.0f, 1);
    expectNear(local(1), Vec3(step, 0, 0), 1e-6f, "depth 1 plays");
    expectNear(local(2), Vec3(1, 0, 0), 0.0f, "depth 2 does not");

    // Direct mode writes frame A whatever the weight.
    pose->applyOnSkeleton(arm, 0.0f, 0.0f, BoneAnimation::kDirectMode | 2);
    expectNear(local(2), Vec3(0, 0, 0), 0.0f);
    // The bit counts only with a positive limit.
    arm.bone(2).local.setPosition(Vec3(1, 0, 0));
    // -1 & ~0xffff is -65536: the bits above the low 16 are all set but the number is negative, so
    // it means no limit, and blending by weight.
    pose->applyOnSkeleton(arm, 0.0f, 0.0f, -1 & ~0xffff);
    expectNear(local(2), Vec3(1, 0, 0), 0.0f, "weight 0 leaves the bone");
}

TEST_F(Playback, ALaterSkeletonWithFewerBonesIsLeftAlone)
{
    // Ties the tracks to bones 1 and 2 of the arm. The small skeleton has bone 0 alone, so those
    // indexes have to be checked against its bone count before use.
    pose->applyOnSkeleton(arm, 0.0f, 1.0f, -1);
    Skeleton small;
    ASSERT_TRUE(loadSkeleton("name256.skl", small));
    pose->applyOnSkeleton(small, 1.5f, 1.0f, -1);
    expectNear(small.bone(0).local.getPosition(), Vec3(0, 0, 0), 0.0f);

    bool ok = false;
    io::IMemStream* nothing = memoryStream("");
    BoneAnimation empty("cached", ok, nothing); // the cache form: no frames
    nothing->release();
    EXPECT_TRUE(ok);
    // An animation without frames has nothing to choose from, so playing it must change nothing;
    // the test asks only that the call comes back.
    empty.applyOnSkeleton(arm, 0.5f, 1.0f, -1);
}

struct AnimationCache : Fixtures {
    // Declared before the file manager so that it is built first and destroyed last; the manager
    // then does not outlive its directory.
    TempDir dir;
    geomtest::ScopedFileManager files;
};

TEST_F(AnimationCache, FilesLoadOnceByExactName)
{
    TempDir::put("animations/walk.baf", bytes("count10.baf"));
    AnimationManager manager;
    AnimationManager::LoadedAnimationInfo* walk = manager.getAnimation("animations/walk.baf");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->animation->getFrameCount(), 10);
    EXPECT_EQ(manager.getAnimation("animations/walk.baf"), walk);
    EXPECT_EQ(manager.getAnimation("animations/none.baf"), nullptr);
    TempDir::put("animations/old.baf", bytes("version2.baf"));
    EXPECT_EQ(manager.getAnimation("animations/old.baf"), nullptr);
    EXPECT_EQ(manager.animations().size(), 1u);
}

TEST_F(AnimationCache, CachedNamesStillReadTheirFiles)
{
    TempDir::put("cache/animationcache.dat", bytes("two.cache"));
    TempDir::put("animations/walk.baf", bytes("count10.baf"));
    TempDir::put("animations/jump.baf", bytes("one_frame.baf"));
    AnimationManager manager;
    // No loadCache here: the first getAnimation reads the cache by itself. The size of 2 shows
    // that the name, capital included, matched a cached entry and was not added as a third.
    AnimationManager::LoadedAnimationInfo* walk = manager.getAnimation("Animations/walk.baf");
    EXPECT_TRUE(vorn::anim::cacheLoaded);
    ASSERT_EQ(manager.animations().size(), 2u);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->animation->getFrameCount(), 10) << "the frames come from the file";
    // A cached name without a file keeps its empty entry.
    AnimationManager::LoadedAnimationInfo* run = manager.getAnimation("Animations/run.baf");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->animation->getFrameCount(), 0);
    // A name the cache lacks is read too.
    AnimationManager::LoadedAnimationInfo* jump = manager.getAnimation("Animations/jump.baf");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->animation->getFrameCount(), 1);
}

TEST_F(AnimationCache, SavedCachesHoldTheNamesInTheirFormat)
{
    TempDir::put("cache/animationcache.dat", bytes("two.cache"));
    {
        AnimationManager manager;
        manager.loadCache();
        ASSERT_EQ(manager.animations().size(), 2u);
        // Both go so that saveCache has to make the directory again and the comparison cannot pass
        // on the old file. The file goes first because remove deletes a directory only when it is
        // empty.
        std::filesystem::remove("cache/animationcache.dat");
        std::filesystem::remove("cache");
        manager.saveCache();
    }
    EXPECT_EQ(TempDir::get("cache/animationcache.dat"), bytes("two.cache"));
}

TEST_F(AnimationCache, DamagedCachesStopAtTheFirstBadEntry)
{
    for (const char* file : {"count_past_end.cache", "negative_count.cache", "length_past_end.cache"}) {
        // A new manager per file, so entries from one cannot hide the result of another.
        AnimationManager manager;
        io::IMemStream* stream = memoryStream(bytes(file));
        EXPECT_FALSE(manager.readCache(stream)) << file;
        stream->release();
        EXPECT_TRUE(manager.animations().empty()) << file;
    }
}

} // namespace
