// The animated bundle: the editor writers against an independent reference,
// the skeleton copy, bones following child parts, bound children, the
// texture scroll, the skeleton as the bundle's placement and its geometry.
#include <gtest/gtest.h>

#include <filesystem>

#include "BundleTestSupport.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/physics/PhysicsNode.h"
#include "game/objects/items/AnimatedBundle.h"

namespace bundletest {
namespace {

// Compares the three axis rows and the position row, 12 values in all; the fourth column is not
// looked at. The checks are non-fatal, so one call can report several wrong cells, and the message
// names the cell because the reported source position is the same for each.
void expectMat(const Mat4& got, const Mat4& want)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(got(r, c), want(r, c)) << "row " << r << " column " << c;
}

// Rows 0 to 2 are the axes and row 3 is the position, the row-vector layout that the expected
// products below rely on.
Mat4 rows(Vec3 a, Vec3 b, Vec3 c, Vec3 p)
{
    Mat4 m;
    m.setRow(0, a);
    m.setRow(1, b);
    m.setRow(2, c);
    m.setRow(3, p);
    return m;
}

Mat4 translation(Vec3 p)
{
    Mat4 m;
    m.setPosition(p);
    return m;
}

// Returns borrowed pointers in sibling order. The tests index the result by the order in which the
// child templates were added, so [2] is the third part.
std::vector<IObject*> childrenOf(IObject* o)
{
    std::vector<IObject*> out;
    for (IObject* c = o->m_firstChild; c; c = c->m_nextSibling)
        out.push_back(c);
    return out;
}

using AnimatedBundleTest = BundleTest;

// Writes a skeleton and a skin from four child parts, compares both files with the reference
// bytes, then reads the skeleton back. The part names, matrices and offsets have to stay in step
// with the script that produces the reference.
TEST_F(AnimatedBundleTest, WritersMatchTheReferenceByteForByte)
{
    // The synthetic template of bundle_files.py.
    auto* t = makeTemplate<AnimatedBundleTemplate>("gun");
    // Entry 0 belongs to part0, which never becomes a bone; entries 1 to 3 are the bones'
    // matrices. The last one also scales by 0.5 and 2, so the files hold more than pure rotations.
    const Mat4 children[4] = {
        rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {50.0f, 50.0f, 50.0f}),
        rows({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1.5f, 2.0f, -3.25f}),
        rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0.0f, 1.0f, 0.0f}),
        rows({0.5f, 0, 0}, {0, 2, 0}, {0, 0, 1}, {-2.0f, 0.25f, 4.0f}),
    };
    t->setBoneOriginOffset(Vec3(9, 9, 9)); // no bone yet: nothing happens
    t->addTemplate("part0");
    t->addTemplate("part1");
    t->useAsBone(Vec3(0.0f, 0.0f, 2.0f));
    // part1 and part2 each take an offset right after becoming a bone while part3 takes none, so
    // the writers meet both kinds.
    t->setBoneOriginOffset(Vec3(0.0f, -1.0f, 0.0f));
    t->addTemplate("part2");
    t->useAsBone(Vec3(0.0f, 0.5f, 0.0f));
    t->setBoneOriginOffset(Vec3(0.0f, 0.25f, 0.0f));
    t->addTemplate("part3");
    t->useAsBone(Vec3(1.0f, 0.0f, 0.0f));
    // The index is the child's position in the order of the addTemplate calls, so this has to come
    // after all four.
    for (int i = 0; i < 4; ++i)
        t->setTransformation(children[i], i);
    // Measured from the bone children's positions, five of the vertices below lie within 0.5: (0,
    // 0.75, 0.25) is about 0.354 from part2 at (0, 1, 0). The vertex (10, 10, 10) is far from them
    // all.
    t->setCheckBoneDistance(0.5f);

    std::filesystem::create_directories("out");
    ASSERT_TRUE(t->buildSkeleton("out/gun.skl"));
    EXPECT_EQ(TempDir::get("out/gun.skl"), reference("expected.skl"));

    const std::vector<Vec3> vertices = {
        {0.0f, 1.0f, 0.0f}, {0.0f, 0.75f, 0.25f}, {10.0f, 10.0f, 10.0f},
        {-2.0f, 0.5f, 4.0f}, {1.5f, 2.0f, -3.0f}, {1.5f, 1.75f, -3.25f},
    };
    ASSERT_TRUE(t->writeSkin(vertices, "gun.skn"));
    EXPECT_EQ(TempDir::get("gun.skn"), reference("expected.skn"));

    // The skeleton reader rebuilds each child's matrix.
    bool ok = false;
    const vorn::anim::Skeleton read("out/gun.skl", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(read.getBoneCount(), 3);
    // Bone b comes from child b + 1 because part0 is no bone. Parent -1 on each shows that the
    // bones are written side by side and not as a chain.
    for (int b = 0; b < 3; ++b) {
        expectMat(read.bone(b).local, children[b + 1]);
        EXPECT_EQ(read.bone(b).parent, -1);
    }

    // Paths typed at a console stay below the game folder; a geometry that
    // is not there writes nothing.
    for (const char* refused : {"../gun.skl", "/tmp/gamehost-gun-outside.skl", "a/../../gun.skl", ""}) {
        // "a/../../gun.skl" begins with an ordinary folder, but a and the first .. cancel out and
        // the second .. climbs above the game folder, so looking at the start of a path is not
        // enough to refuse it.
        EXPECT_FALSE(t->buildSkeleton(refused)) << refused;
        EXPECT_FALSE(t->writeSkin(vertices, refused)) << refused;
    }
    // Both climbing paths would end up in the parent folder. A false result alone would not prove
    // that nothing was written, so the disk is checked too.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "gun.skl"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/gamehost-gun-outside.skl"));
    EXPECT_FALSE(t->buildSkin("noSuchMesh", "none.skn"));
    EXPECT_FALSE(std::filesystem::exists("none.skn"));
}

// Follows one template from skeleton and bindings to a built object, then through posing and
// skeleton replacement. base and arm are bone parts 0 and 1, matching the two bones of the file,
// which is what lets them drive the skeleton.
TEST_F(AnimatedBundleTest, ObjectsCopyTheSkeletonAndChildPartsDriveItsBones)
{
    for (const char* name : {"base", "arm", "barrel"})
        makeTemplate<SimpleObjectTemplate>(name);
    auto* t = makeTemplate<AnimatedBundleTemplate>("mount");
    t->createSkeleton("two_bones.skl");
    ASSERT_NE(t->getSkeleton(), nullptr);
    EXPECT_EQ(t->getSkeletonFileName(), "two_bones.skl");
    t->addTemplate("base");
    t->useAsBone(Vec3());
    t->addTemplate("arm");
    t->useAsBone(Vec3());
    t->setPosition(Vec3(0.0f, 2.0f, 3.0f), 1);
    t->addTemplate("barrel");
    t->bindToSkeletonPart("ARM");      // case does not matter
    t->bindToSkeletonPart("no_such");  // ignored
    // One binding is left from two calls: child 2 is the barrel, the part added last before the
    // call, and bone 1 is the arm.
    ASSERT_EQ(t->getSkeletonBindings().size(), 1u);
    EXPECT_EQ(t->getSkeletonBindings()[0].childIndex, 2);
    EXPECT_EQ(t->getSkeletonBindings()[0].boneIndex, 1);

    auto* gun = build<AnimatedBundle>(t);
    ASSERT_NE(gun->getSkeleton(), nullptr);
    // The object has to own a copy, or posing one gun would also move the template's skeleton.
    EXPECT_NE(gun->getSkeleton(), t->getSkeleton());
    EXPECT_EQ(gun->getSkeleton()->getBoneCount(), 2);
    EXPECT_TRUE(gun->m_flags & 0x1000);
    const auto children = childrenOf(gun);
    ASSERT_EQ(children.size(), 3u);
    ASSERT_EQ(gun->getBoneBoundChildren().size(), 1u);
    EXPECT_EQ(gun->getBoneBoundChildren()[0].child, children[2]);

    // The arm's child part places bone 1; the barrel follows bone 1 only
    // while it is shown (0x2) and not switched off (0x1).
    struct Case {
        unsigned set, clear;
        bool follows;
    };
    // Each case starts again from this placement, so a result left by the case before cannot pass
    // for the present one.
    const Mat4 barrelStart = children[2]->getRelativeTransformation();
    for (const Case& c : {Case{0, 0x2, false}, Case{0x3, 0, false}, Case{0x2, 0x1, true}}) {
        children[2]->setRelativeTransformation(barrelStart);
        children[2]->updateFlags(c.set, c.clear);
        gun->updateAnimations(1.0f / 30.0f);
        // Bone 1 takes the arm's position in all three cases, whatever the barrel's flags are. For
        // the barrel, A x A cancels to the identity and (0, 2, 3) x A gives (0, 2, -3).
        expectMat(gun->getSkeleton()->bone(1).local, translation(Vec3(0.0f, 2.0f, 3.0f)));
        // A x bone x A with A = diag(-1, 1, -1).
        expectMat(children[2]->getRelativeTransformation(),
                  c.follows ? translation(Vec3(0.0f, 2.0f, -3.0f)) : barrelStart);
    }

    // Bones outside the skeleton are ignored.
    gun->setRelativeBoneTransform(2, translation(Vec3(1, 1, 1)));
    // With two bones the valid indexes are 0 and 1, so the calls cover the first index past the
    // end, a negative one and one far outside. The call on bone 0 then shows that a valid index
    // does take effect.
    gun->setRelativeBoneTransform(-1, translation(Vec3(1, 1, 1)));
    gun->setPostAbsoluteBoneTransform(5, translation(Vec3(1, 1, 1)));
    gun->setRelativeBoneTransform(0, translation(Vec3(4, 0, 0)));
    expectMat(gun->getSkeleton()->bone(0).local, translation(Vec3(4, 0, 0)));

    // A second skeleton replaces the first.
    t->createSkeleton("soldier.skl");
    EXPECT_EQ(t->getSkeleton()->getBoneCount(), 5);
    t->createSkeleton("missing.skl");
    // A failed load drops the old skeleton instead of keeping it, yet the new file name is
    // recorded. The bind that follows then has no skeleton to search, so the earlier binding
    // remains the only one.
    EXPECT_EQ(t->getSkeleton(), nullptr);
    EXPECT_EQ(t->getSkeletonFileName(), "missing.skl");
    t->bindToSkeletonPart("arm");
    EXPECT_EQ(t->getSkeletonBindings().size(), 1u);
}

// Three bone parts face a skeleton of two bones, and on such a mismatch no part drives a bone. The
// parts sit at (7, 7, 7), so a bone that followed one anyway would show it.
TEST_F(AnimatedBundleTest, BonesFollowChildPartsOnlyWhenTheCountsMatch)
{
    for (const char* name : {"a", "b", "c"})
        makeTemplate<SimpleObjectTemplate>(name);
    auto* t = makeTemplate<AnimatedBundleTemplate>("three");
    t->createSkeleton("two_bones.skl");
    for (const char* name : {"a", "b", "c"}) {
        t->addTemplate(name);
        t->useAsBone(Vec3());
        // getNoTemplates() - 1 is the index of the part just added: 0, 1 and 2 in turn.
        t->setPosition(Vec3(7, 7, 7), t->getNoTemplates() - 1);
    }
    auto* gun = build<AnimatedBundle>(t);
    const Mat4 before = gun->getSkeleton()->bone(1).local;
    gun->updateAnimations(0.0f);
    expectMat(gun->getSkeleton()->bone(1).local, before);

    // Without a skeleton nothing is posed and nothing is bound.
    auto* plain = makeTemplate<AnimatedBundleTemplate>("plain");
    plain->addTemplate("a");
    plain->bindToSkeletonPart("arm");
    EXPECT_TRUE(plain->getSkeletonBindings().empty());
    auto* bare = build<AnimatedBundle>(plain);
    EXPECT_EQ(bare->getSkeleton(), nullptr);
    EXPECT_FALSE(bare->m_flags & 0x1000);
    // These two calls have no expectation after them; they check that a bundle without a skeleton
    // gets through both updates.
    bare->updateAnimations(0.0f);
    bare->handleVisualUpdate(0.0f, 0.0f);
}

TEST_F(AnimatedBundleTest, TheSkeletonCanPlaceTheBundleItself)
{
    auto* t = makeTemplate<AnimatedBundleTemplate>("hatch");
    t->createSkeleton("two_bones.skl");
    t->useSkeletonPartAsMain("ignored");
    auto* parent = build<AnimatedBundle>(makeTemplate<AnimatedBundleTemplate>("hull"));
    auto* hatch = build<AnimatedBundle>(t);
    parent->addChild(hatch);
    hatch->setRelativeBoneTransform(0, translation(Vec3(0, 1, 0)));
    hatch->setRelativeBoneTransform(1, rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {2, 0, 0}));
    // Bone 1 x bone 0 keeps bone 1's axes and moves (2, 0, 0) by (0, 1, 0) to (2, 1, 0).
    // Multiplying by A = diag(-1, 1, -1) from the left then negates rows 0 and 2 and leaves the
    // position alone.
    hatch->updateAnimations(0.0f);
    // A x (bone 1 x bone 0).
    expectMat(hatch->getRelativeTransformation(), rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}));

    // setAnimationState goes to the levels of detail of the first child
    // (there are none here); the bundle gets no instance of its own.
    hatch->setAnimationState(0, true);
    EXPECT_EQ(hatch->getInstance(), nullptr);
}

// An engine node: ratio 2, differential speed 3 on every side.
class FakeEngineNode : public PhysicsNode, public IEngineDrive {
public:
    // Both bases declare the counting methods; sending them to PhysicsNode gives the node one
    // count whichever interface is held.
    int addRef() override { return PhysicsNode::addRef(); }
    int release() override { return PhysicsNode::release(); }
    // Answers for the drive interface itself and leaves other ids to PhysicsNode. The static_cast
    // matters, since with two bases the IEngineDrive part has its own address.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IEngineDrive)
            return static_cast<IEngineDrive*>(const_cast<FakeEngineNode*>(this));
        return PhysicsNode::queryInterface(iid);
    }
    float getCurrentRatio() override { return 2.0f; }
    float getCurrentDifferentialRPM(float side) override
    {
        // Keeps each requested side so that the test can see which x the bundle asked with.
        sides.push_back(side);
        return 3.0f;
    }
    float feedbackLoop(Vec3, const Vec3&) override { return 0.0f; }
    bool getBraking() override { return false; }
    float getGearChangeTimer() override { return 0.0f; }

    std::vector<float> sides;
};

TEST_F(AnimatedBundleTest, TheTextureScrollReachesTheMeshEvenWithoutAnEngine)
{
    auto* t = makeTemplate<AnimatedBundleTemplate>("tracks");
    t->setAnimatedTextureSpeed(0.5f, 2.0f);
    auto* tracks = build<AnimatedBundle>(t);
    FakeAnimatedMesh* mesh = attachMesh(tracks);
    tracks->updateAnimations(0.1f);
    EXPECT_EQ(mesh->textureCalls, 0); // no parent: no scroll
    auto* hull = build<AnimatedBundle>(makeTemplate<AnimatedBundleTemplate>("hull"));
    hull->addChild(tracks);
    tracks->updateAnimations(0.1f);
    // A parent that is no engine still leads to one call, with an unchanged transform.
    EXPECT_EQ(mesh->textureCalls, 1);
    expectMat(mesh->texture, Mat4());

    // On an engine the scroll grows by speed x ratio x differential speed
    // at the bundle's own x.
    auto* engineTemplate = new templatetest::ClassTemplate(CID_EngineTemplate);
    engineTemplate->setName("engine");
    engineTemplate->release();
    auto* engine = new Object(engineTemplate);
    auto* node = new FakeEngineNode();
    node->setCompositeObject(engine);
    engine->setComponent(IID_IPhysicsNode, static_cast<IPhysicsNode*>(node));
    // Gives up the test's own reference; the engine's component keeps the node alive, so it may be
    // read until the engine is released.
    node->release();
    engine->addChild(tracks);
    tracks->setRelativePosition(Vec3(-1.5f, 0, 0));
    tracks->updateAnimations(0.1f);
    tracks->updateAnimations(0.1f);
    EXPECT_EQ(node->sides, (std::vector<float>{-1.5f, -1.5f}));
    // One update adds 0.5 x 2 x 3 = 3 and 2 x 2 x 3 = 12, so two give (6, 24). The 0.1 passed as
    // time does not enter.
    expectMat(mesh->texture, translation(Vec3(6.0f, 24.0f, 0.0f)));
    // Detached before the engine is released, because tracks is still used below.
    engine->removeChild(tracks);
    engine->release();

    // setGeometry("") only hides the bundle; a name hands the skeleton on.
    tracks->setGeometry("");
    EXPECT_TRUE(tracks->m_flags & OF_DISABLED);
    EXPECT_EQ(mesh->skeletonCalls, 0);
    tracks->setGeometry("tracksMesh");
    EXPECT_FALSE(tracks->m_flags & OF_DISABLED);
    // The tracks template never got a skeleton, so the count, and not the pointer, shows that the
    // hand-over took place.
    EXPECT_EQ(mesh->skeletonCalls, 1);
}

} // namespace
} // namespace bundletest
