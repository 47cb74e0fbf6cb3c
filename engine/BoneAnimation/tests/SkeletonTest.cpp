// Bone names, skeleton files (both versions, pools, the files refused),
// transform with its depth limit, collapsed subtrees and extra rotations,
// IK handles, collision bones and copies.

#include "AnimTestSupport.h"
#include "engine/BoneAnimation/BoneManager.h"

namespace {

using namespace animtest;
using vorn::anim::BoneManager;

std::int16_t nameIndex(const std::string& name)
{
    return BoneManager::getInstance().getBoneNameIndex(name);
}

TEST(BoneNames, OneIndexPerNameInAnyCase)
{
    // A registry of its own, not getInstance(), so numbering starts at 0 whatever other tests have
    // loaded.
    BoneManager names;
    const std::int16_t first = names.addBoneName("Bip01 Spine");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(names.addBoneName("BIP01 SPINE"), first);
    EXPECT_EQ(names.getBoneNameIndex("bip01 spine"), first);
    EXPECT_EQ(names.getBoneName(first), "Bip01 Spine") << "the first spelling is kept";
    EXPECT_EQ(names.addBoneName("Bip01 Head"), 1);
    EXPECT_EQ(names.getBoneNameIndex("nothing"), -1);
    // With two names stored, 2 is the first index past the end, and 40000 does not fit a signed
    // 16-bit index. The answer is a fixed text, so a caller cannot tell failure by an empty
    // string.
    for (int bad : {-1, 2, 40000})
        EXPECT_EQ(names.getBoneName(bad), "Invalid bone name index") << bad;
}

TEST(BoneNames, TheRegistryStopsBeforeTheIndexWraps)
{
    BoneManager names;
    for (int i = 0; i < BoneManager::kMaxNames; ++i)
        ASSERT_EQ(names.addBoneName("b" + std::to_string(i)), i);
    EXPECT_EQ(names.addBoneName("one more"), -1);
    EXPECT_EQ(names.getBoneNameIndex("one more"), -1);
    // A full registry refuses new names only: the lookup, which ignores case, finds "b17" before
    // the limit matters.
    EXPECT_EQ(names.addBoneName("B17"), 17) << "known names still answer";
}

TEST(BoneNames, FileNamesAreCutTrimmedAndLowerCased)
{
    // The cut at the zero byte has to come before the trimming, or the blanks in front of it would
    // not be at the end. sizeof counts the literal's own closing zero, hence the - 1 below.
    const char stored[] = "Bip01 R Hand  \0junk";
    EXPECT_EQ(vorn::anim::normalizeBoneName(stored, sizeof stored - 1), "bip01 r hand");
    EXPECT_EQ(vorn::anim::normalizeBoneName("ABC", 3), "abc") << "no zero byte";
}

using SkeletonFiles = Fixtures;

TEST_F(SkeletonFiles, BothVersionsReadTheSameArm)
{
    for (const char* file : {"arm_v1.skl", "arm_v2.skl"}) {
        Skeleton arm;
        ASSERT_TRUE(loadSkeleton(file, arm)) << file;
        ASSERT_EQ(arm.getBoneCount(), 5);
        EXPECT_EQ(arm.getBoneIndex(nameIndex("shoulder")), 0) << "trailing blanks trimmed";
        EXPECT_EQ(arm.getBoneIndex(nameIndex("upperarm")), 1);
        EXPECT_EQ(arm.getBoneIndex(nameIndex("FOREARM")), 2);
        EXPECT_EQ(BoneManager::getInstance().getBoneName(arm.bone(1).nameIndex), "upperarm");
        EXPECT_EQ(arm.bone(4).depth, 4);
        expectNear(arm.bone(3).absolute.getPosition(), Vec3(2, 1, 0), 1e-6f, file);
        // The inverse bind transform takes the bone's bind position home.
        expectNear(arm.bone(3).inverseBind.transformPoint(Vec3(2, 1, 0)), Vec3(0, 0, 0), 1e-6f, file);
    }
}

TEST_F(SkeletonFiles, VersionTwoRotationsCarryTheChildren)
{
    Skeleton turned;
    ASSERT_TRUE(loadSkeleton("turned_v2.skl", turned));
    // A quarter turn about y: the child's x step lands on -z (or +z).
    const Vec3 child = turned.bone(1).absolute.getPosition();
    EXPECT_NEAR(child.x, 5.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(child.z), 1.0f, 1e-6f);
    expectNear(turned.bone(1).inverseBind.transformPoint(child), Vec3(0, 0, 0), 1e-5f);
}

TEST_F(SkeletonFiles, PoolsBySizeAndRefusedFiles)
{
    struct Case {
        const char* file;
        bool ok;
        int bones;
        bool large;
    };
    // The bone count picks the pool: 10 bones fit the small one, 11 to 80 take the large one, 81
    // are refused. An empty skeleton is accepted with 0 bones, the same count a refused file
    // leaves, so ok is what tells the two apart.
    const Case cases[] = {
        {"bones10.skl", true, 10, false},
        {"bones11.skl", true, 11, true},
        {"bones80.skl", true, 80, true},
        {"empty.skl", true, 0, false},
        {"name256.skl", true, 1, false},
        {"bones81.skl", false, 0, false},
        {"self_parent.skl", false, 0, false},
        {"later_parent.skl", false, 0, false},
        {"version3.skl", false, 0, false},
        {"name257.skl", false, 0, false},
        {"count_past_end.skl", false, 0, false},
        {"truncated.skl", false, 0, false},
    };
    for (const Case& c : cases) {
        io::IMemStream* stream = memoryStream(bytes(c.file));
        // Starts as the wrong answer, so the constructor has to write it for the check to pass.
        bool ok = !c.ok;
        Skeleton s(c.file, ok, stream);
        stream->release();
        EXPECT_EQ(ok, c.ok) << c.file;
        EXPECT_EQ(s.getBoneCount(), c.bones) << c.file << ": a refused file leaves the skeleton empty";
        EXPECT_EQ(s.usesLargePool(), c.large) << c.file;
    }
    ASSERT_NE(Skeleton::m_largeBoneMemoryPool, nullptr);
    ASSERT_NE(Skeleton::m_smallBoneMemoryPool, nullptr);
}

TEST_F(SkeletonFiles, MissingFilesGiveNoSkeleton)
{
    TempDir dir;
    geomtest::ScopedFileManager files;
    bool ok = true;
    Skeleton missing("skeletons/none.skl", ok);
    EXPECT_FALSE(ok);
    TempDir::put("skeletons/arm.skl", bytes("arm_v1.skl"));
    Skeleton arm("skeletons/arm.skl", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(arm.getBoneCount(), 5);
    EXPECT_EQ(arm.getName(), "skeletons/arm.skl");
}

// At rest the bones stand at shoulder (0, 0, 0), upperarm (0, 1, 0), forearm (1, 1, 0), hand (2,
// 1, 0) and finger (2.25, 1, 0), each the child of the one before. The expected numbers below are
// worked from these.
struct ArmPoses : Fixtures {
    Skeleton arm;
    void SetUp() override
    {
        Fixtures::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(loadSkeleton("arm_v1.skl", arm));
    }
    Vec3 at(int bone) const { return arm.bone(bone).absolute.getPosition(); }
    // The rows are where the axes go: x to +y and y to -x, so a point (0, 1, 0) lands on (-1, 0,
    // 0).
    static Mat4 quarterTurnZ()
    {
        Mat4 m;
        m.setRow(0, Vec3(0, 1, 0));
        m.setRow(1, Vec3(-1, 0, 0));
        return m;
    }
};

TEST_F(ArmPoses, DepthLimitTurnsOnlyTheShallowBones)
{
    Quat turn;
    turn.fromMat(quarterTurnZ());
    arm.setRelativeBoneTransform(0, turn, nullptr, 1.0f);
    arm.setRelativeBoneTransform(2, turn, nullptr, 1.0f);
    Mat4 placed;
    placed.setPosition(Vec3(10, 0, 0));
    // The upperarm's (0, 1, 0) turns to (-1, 0, 0) and is added to the root at (10, 0, 0), giving
    // (9, 0, 0). The turn of bone 2 lies beyond limit 1 and is left out.
    arm.transform(&placed, 1);
    expectNear(at(0), Vec3(10, 0, 0), 1e-6f, "the root is placed");
    expectNear(at(1), Vec3(9, 0, 0), 1e-6f, "depth 1 turns with the root");
    // Deeper bones only take their parent's new position.
    expectNear(at(2), at(1), 1e-6f);
    expectNear(at(3), at(1), 1e-6f);

    // No placement and no limit. The local transforms survived the limited pass: the forearm's
    // step (1, 0, 0) becomes (0, 1, 0) after one quarter turn, the hand's becomes (-1, 0, 0) after
    // two.
    arm.transform(nullptr, -1);
    expectNear(at(1), Vec3(-1, 0, 0), 1e-6f);
    expectNear(at(2), Vec3(-1, 0, 0) + Vec3(0, 1, 0), 1e-6f);
    expectNear(at(3), Vec3(-2, 1, 0), 1e-6f, "the forearm's own turn bends the hand");
}

TEST_F(ArmPoses, BlendedTransformsMeetHalfWay)
{
    const Vec3 goal(0, 3, 0);
    arm.setRelativeBoneTransform(2, Quat(), &goal, 0.5f);
    expectNear(arm.bone(2).local.getPosition(), Vec3(0.5f, 1.5f, 0), 1e-6f);
    // Bones -1 and 5 lie just outside the five. There is nothing to compare afterwards; the calls
    // must simply be ignored and not write beyond the bones.
    arm.setRelativeBoneTransform(-1, Quat(), &goal, 1.0f);
    arm.setRelativeBoneTransform(5, Quat(), &goal, 1.0f);
}

TEST_F(ArmPoses, DisabledSubtreeFollowsItsRoot)
{
    arm.disableBoneTree(nameIndex("forearm"));
    EXPECT_EQ(arm.getDisabledRoot(), 2);
    // Ignored while one is disabled.
    arm.disableBoneTree(nameIndex("hand"));
    EXPECT_EQ(arm.getDisabledRoot(), 2);
    arm.transform(nullptr, -1);
    expectNear(at(2), Vec3(1, 1, 0), 1e-6f, "the root itself moves normally");
    // Bones below the disabled one shrink onto its place; the hand would otherwise stand at (2, 1,
    // 0).
    expectNear(at(3), Vec3(1, 1, 0), 1e-6f);
    expectNear(at(4), Vec3(1, 1, 0), 1e-6f);

    arm.resetDisableBoneTree();
    arm.transform(nullptr, -1);
    expectNear(at(4), Vec3(2.25f, 1, 0), 1e-6f);
    arm.disableBoneTree(nameIndex("no such bone"));
    EXPECT_EQ(arm.getDisabledRoot(), -1);
}

TEST_F(ArmPoses, PostAbsoluteRotationsTurnTheBoneNotItsPlace)
{
    // The rotation comes after the bone's place is worked out, so its axes turn while (1, 1, 0)
    // stays. The hand's step (1, 0, 0) then turns to (0, 1, 0) and gives (1, 2, 0).
    arm.setPostAbsoluteBoneTransform(2, quarterTurnZ());
    arm.transform(nullptr, -1);
    expectNear(at(2), Vec3(1, 1, 0), 1e-6f);
    expectNear(arm.bone(2).absolute.getRow(0), Vec3(0, 1, 0), 1e-6f);
    expectNear(at(3), Vec3(1, 2, 0), 1e-6f, "children follow the turned bone");

    // On a root the whole extra transform applies, position included.
    Mat4 shift = quarterTurnZ();
    shift.setPosition(Vec3(0, 0, 4));
    arm.setPostAbsoluteBoneTransform(0, shift);
    arm.transform(nullptr, -1);
    expectNear(at(0), Vec3(0, 0, 4), 1e-6f);

    arm.removeAllPostAbsoluteBoneTransforms();
    arm.transform(nullptr, -1);
    expectNear(at(3), Vec3(2, 1, 0), 1e-6f);
}

TEST_F(ArmPoses, IkHandlesPullTheHandToTheTarget)
{
    // The chain hangs from the upperarm at (0, 1, 0) and has a reach of 1 + 1 = 2. The targets are
    // about 1.41, 1.5 and 0.5 away from there, all within it.
    const struct {
        Vec3 target;
        float tolerance;
    } cases[] = {
        {Vec3(1, 1, 1), 1e-4f},       // bend sideways
        {Vec3(0, 2.5f, 0), 1e-4f},    // bend up
        {Vec3(0.5f, 1.0f, 0), 1e-4f}, // fold in
    };
    Mat4 orientation;
    // Rows 0 and 2 change while row 1 keeps the y axis, which leaves a proper rotation. The
    // finger's step (0.25, 0, 0) turns into (0, 0, 0.25).
    orientation.setRow(0, Vec3(0, 0, 1));
    orientation.setRow(2, Vec3(-1, 0, 0));
    for (const auto& c : cases) {
        Skeleton posed = arm;
        posed.applyIk(3, c.target, orientation);
        posed.transform(nullptr, -1);
        expectNear(posed.bone(3).absolute.getPosition(), c.target, c.tolerance, "hand on the target");
        EXPECT_NEAR((posed.bone(2).absolute.getPosition() - posed.bone(1).absolute.getPosition()).length(), 1.0f,
                    1e-5f)
            << "bone lengths kept";
        expectNear(posed.bone(3).absolute.getRow(0), Vec3(0, 0, 1), 1e-6f, "the handle's orientation");
        expectNear(posed.bone(4).absolute.getPosition(), c.target + Vec3(0, 0, 0.25f), 1e-4f, "the finger follows");
    }
    // Out of reach: the chain points straight at the target.
    Skeleton far = arm;
    far.applyIk(3, Vec3(5, 5, 0), orientation);
    far.transform(nullptr, -1);
    // From the upperarm the target lies along (5, 4, 0), of length sqrt(41), about 6.4. The hand
    // stops after the reach of 2, at about (1.56, 2.25, 0).
    const Vec3 along = Vec3(5, 4, 0) * (2.0f / std::sqrt(41.0f));
    expectNear(far.bone(3).absolute.getPosition(), Vec3(0, 1, 0) + along, 1e-4f);

    // Straight above the middle joint the look-at has no side axis: the
    // forearm keeps a proper rotation instead of a collapsed one.
    Skeleton above = arm;
    above.applyIk(3, Vec3(0, 11, 0), orientation);
    above.transform(nullptr, -1);
    expectNear(above.bone(2).absolute.getPosition(), Vec3(0, 2, 0), 1e-5f);
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(above.bone(2).absolute.getRow(row).length(), 1.0f, 1e-5f) << row;
    EXPECT_NEAR(above.bone(2).absolute.getRow(0).dot(above.bone(2).absolute.getRow(1)), 0.0f, 1e-5f);
}

TEST_F(ArmPoses, IkHandlesNeedAParentAndGrandparentChain)
{
    const Mat4 none;
    // A handle needs two bones above its own, so bones 0 and 1 are too close to the root, and bone
    // 9 does not exist.
    arm.applyIk(0, Vec3(1, 1, 1), none);
    arm.applyIk(1, Vec3(1, 1, 1), none);
    arm.applyIk(9, Vec3(1, 1, 1), none);
    EXPECT_TRUE(arm.getIkHandles().empty());

    // A skeleton whose bones 0 and 1 are both roots: bone 2's chain is broken.
    Skeleton loose;
    ASSERT_TRUE(loadSkeleton("bones10.skl", loose));
    loose.bone(1).parent = -1;
    loose.applyIk(2, Vec3(1, 1, 1), none);
    EXPECT_TRUE(loose.getIkHandles().empty());

    arm.applyIk(3, Vec3(1, 1, 1), none);
    arm.applyIk(3, Vec3(0, 2, 0), none);
    ASSERT_EQ(arm.getIkHandles().size(), 1u) << "one handle per bone";
    EXPECT_EQ(arm.getIkHandles()[0].target, Vec3(0, 2, 0));
    arm.clearAllIk();
    EXPECT_TRUE(arm.getIkHandles().empty());
    // The bone's own handle number has to be reset with the list, or it would point into an empty
    // one.
    EXPECT_EQ(arm.bone(3).ikHandle, -1);
}

TEST_F(ArmPoses, CollisionBonesNeedAParent)
{
    arm.setSkeletonCollisionBone(nameIndex("shoulder"), 0.5f, 0.0f, 1);
    arm.setSkeletonCollisionBone(nameIndex("no such bone"), 0.5f, 0.0f, 1);
    EXPECT_TRUE(arm.getCollisionBones().empty());
    EXPECT_EQ(arm.bone(0).collisionRadius, -1.0f);
    arm.setSkeletonCollisionBone(nameIndex("hand"), 0.2f, 0.5f, 7);
    // The second call overwrites the bone's own values, so part 7 is lost, but the list gains
    // another 3. Code that walks the list meets the hand twice.
    arm.setSkeletonCollisionBone(nameIndex("hand"), 0.3f, 0.5f, 8);
    EXPECT_EQ(arm.getCollisionBones(), (std::vector<int>{3, 3})) << "declared twice, listed twice";
    EXPECT_EQ(arm.bone(3).collisionPart, 8);
}

TEST_F(ArmPoses, CopiesTakeTheirOwnBonesAndKeepEverySetting)
{
    arm.setSkeletonCollisionBone(nameIndex("hand"), 0.2f, 0.5f, 7);
    arm.applyIk(3, Vec3(1, 1, 1), Mat4());
    arm.disableBoneTree(nameIndex("hand"));
    // Comes from create(), so it goes back through destroy() at the end and not through delete.
    Skeleton* copy = Skeleton::create();
    *copy = arm;
    EXPECT_EQ(copy->getBoneCount(), 5);
    EXPECT_NE(&copy->bone(0), &arm.bone(0));
    EXPECT_EQ(copy->getCollisionBones(), arm.getCollisionBones());
    EXPECT_EQ(copy->getIkHandles().size(), 1u);
    EXPECT_EQ(copy->getDisabledRoot(), 3);
    EXPECT_EQ(copy->getName(), arm.getName());
    copy->bone(2).local.setPosition(Vec3(7, 7, 7));
    EXPECT_EQ(arm.bone(2).local.getPosition(), Vec3(1, 0, 0));

    Skeleton big;
    // Assigning over a copy in use has to change pools: it held 5 bones and now needs 80 from the
    // large one.
    ASSERT_TRUE(loadSkeleton("bones80.skl", big));
    *copy = big;
    EXPECT_TRUE(copy->usesLargePool());
    EXPECT_EQ(copy->bone(79).parent, 78);
    Skeleton::destroy(copy);
}

} // namespace
