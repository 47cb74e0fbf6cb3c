// The soldier template: its defaults and faces, bones and bindings from a
// skeleton file, part records, and the named states and special templates
// that init resolves once, over a state machine built by the animation
// commands as the level's state script builds it; the animated bundle's
// named states over the same machine.
#include <gtest/gtest.h>

#include <sstream>

#include "BundleTestSupport.h"
#include "console/OldConsole.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace bundletest {
namespace {

using vorn::anim::AnimationStateMachine;
using vorn::anim::Skeleton;
using vorn::mox2::animationTools::AnimModule;
using NS = QZSoldierTemplate;

// Each test starts with no active state machine and with the animation module open, so a script
// that begins with AnimationStateMachine.init builds the machine from nothing. The console and the
// module are members and so are new for each test; the machine is a global and has to be dropped
// by hand.
class SoldierTemplateTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is asked for here
        // before the module is opened.
        if (IsSkipped())
            return;
        // The machine outlives the fixture that built it unless it is deleted, so a leftover is
        // removed before the module opens.
        dropMachine();
        ASSERT_TRUE(module.init());
    }
    void TearDown() override
    {
        // The machine was made while the module was open, so it goes before the module closes.
        dropMachine();
        // The module's close drops the pools; the other tests keep theirs.
        module.close();
        Skeleton::initMemory();
        BundleTest::TearDown();
    }
    static void dropMachine()
    {
        // Deleting null does nothing, and clearing the pointer lets SetUp and TearDown both call
        // this without deleting the same machine twice.
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
    }
    // Runs the lines as a state script; every line must be taken.
    void runScript(const std::string& text)
    {
        // An empty result string counts as acceptance. The check is an EXPECT, so a refused line
        // is printed and the lines after it still run. A trailing line break adds no extra empty
        // line.
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::string result;
            console.handleCommand(line, result, totalAccess);
            EXPECT_EQ(result, "") << line;
        }
    }
    // Needs an active machine, so a script with AnimationStateMachine.init has to run first. Tests
    // compare against this lookup and not against fixed numbers, since the machine hands out the
    // indices.
    int stateIndex(const std::string& name) const
    {
        return AnimationStateMachine::getActiveAnimationStateMachine()->findState(name);
    }

    io::OldConsole console;
    AnimModule module;
};

TEST_F(SoldierTemplateTest, FacesAndDefaults)
{
    auto* t = makeTemplate<QZSoldierTemplate>("soldier");
    EXPECT_EQ(t->getClassID(), 38035u);
    EXPECT_EQ(t->queryImplementation(38035), t);
    EXPECT_NE(t->queryImplementation(CID_BundleTemplate), nullptr);
    // The template has several base faces at different addresses, so the expected value is the
    // pointer converted to that very face.
    EXPECT_EQ(t->queryInterface(IID_IItemContainerTemplate), static_cast<IItemContainerTemplate*>(t));
    EXPECT_EQ(t->queryInterface(IID_IBundleTemplate), static_cast<IBundleTemplate*>(t));
    // A soldier template is a container and a bundle but not an item; a face it lacks is answered
    // with null.
    EXPECT_EQ(t->queryInterface(IID_IItemTemplate), nullptr);
    EXPECT_TRUE(t->getFlags() & 0x400);

    EXPECT_FLOAT_EQ(t->characterHeight, -0.9f);
    EXPECT_FLOAT_EQ(t->getRidingWithDistMod(), 1.0f);
    EXPECT_FLOAT_EQ(t->lodDistance, 500.0f);
    EXPECT_FLOAT_EQ(t->fov1p, 0.45f);
    EXPECT_FLOAT_EQ(t->swimBoost, 5.0f);
    EXPECT_FLOAT_EQ(t->backPitchFactor[0], 0.35f);
    EXPECT_FLOAT_EQ(t->backPitchFactor[1], 0.6f);
    EXPECT_FLOAT_EQ(t->backPitchFactor[2], 1.0f);
    EXPECT_FLOAT_EQ(t->headPitchFactor, 0.65f);
    EXPECT_EQ(t->getItemContainerType(), -1);
    EXPECT_EQ(t->getIventorySize(), 12);
    EXPECT_FLOAT_EQ(t->parachuteDrag, 1.0f);
    EXPECT_FLOAT_EQ(t->parachuteSpeed, 1.0f);
    EXPECT_FLOAT_EQ(t->slowDownMod, 0.4f);
    EXPECT_FLOAT_EQ(t->hitRecoveryTime, 1.0f);
    EXPECT_FLOAT_EQ(t->turnLeftAngle, 0.0f);
    EXPECT_FLOAT_EQ(t->liePointDownAngle, 0.0f);
    EXPECT_FLOAT_EQ(QZSoldierTemplate::latency, 0.1f);
    // -1 means not resolved. The loop runs over the whole enum, and the index is printed to tell
    // which entry failed.
    for (int i = 0; i < QZSoldierTemplate::kNamedStateCount; ++i)
        EXPECT_EQ(t->namedState(static_cast<NS::NamedState>(i)), -1) << i;
    // These two are filled by init, which has not run here.
    EXPECT_EQ(t->expPackProjectileId(), -1);
    EXPECT_EQ(t->spineBone(), -1);

    // Offsets are held by the template and answered by reference.
    t->setNameTagOffset(Vec3(0, 2, 0));
    // Two calls giving one address show that the stored vector itself is returned and not a copy.
    EXPECT_EQ(&t->getNameTagOffset(), &t->getNameTagOffset());
    EXPECT_FLOAT_EQ(t->getNameTagOffset().y, 2.0f);
}

TEST_F(SoldierTemplateTest, BonesBindingsAndPartRecords)
{
    auto* t = makeTemplate<QZSoldierTemplate>("soldier");
    t->bindToSkeletonPart("Bip01_Head", 0); // no skeleton yet
    EXPECT_TRUE(t->getSkeletonBindings().empty());
    t->setIsFirstPersonPart(1); // no child template: nothing
    EXPECT_EQ(t->getActivePartInfo(), nullptr);

    t->createSkeleton("soldier.skl");
    ASSERT_NE(t->getSkeleton(), nullptr);
    // The binding takes the index of the child added last, the child count minus one: 0 - 1 = -1
    // here, and 2 - 1 = 1 once torso and arm are in.
    t->bindToSkeletonPart("Bip01_R_Hand", 0); // before any child: index -1
    t->addTemplate("torso");
    t->addTemplate("arm");
    // The lower-case name still finds bone 1, the index that init reports as the spine. The 3 is
    // kept as the bone count.
    t->bindToSkeletonPart("bip01_spine", 3);
    t->bindToSkeletonPart("Bip01_Tail", 1); // unknown bone
    // Four bind calls were made, but the one without a skeleton and the one with an unknown bone
    // added nothing.
    ASSERT_EQ(t->getSkeletonBindings().size(), 2u);
    EXPECT_EQ(t->getSkeletonBindings()[0].childIndex, -1);
    EXPECT_EQ(t->getSkeletonBindings()[0].boneIndex, 3);
    EXPECT_EQ(t->getSkeletonBindings()[1].childIndex, 1);
    EXPECT_EQ(t->getSkeletonBindings()[1].boneIndex, 1);
    EXPECT_EQ(t->getSkeletonBindings()[1].boneCount, 3);

    // Both setters write to the record of the child added last, arm at index 1; torso keeps the
    // defaults 0 and 1.0.
    t->setLodValue(0.25f);
    t->setIsFirstPersonPart(1);
    ASSERT_EQ(t->getPartInfos().size(), 2u);
    EXPECT_EQ(t->getPartInfos()[0].firstPerson, 0);
    EXPECT_FLOAT_EQ(t->getPartInfos()[0].lodValue, 1.0f);
    EXPECT_EQ(t->getPartInfos()[1].firstPerson, 1);
    EXPECT_FLOAT_EQ(t->getPartInfos()[1].lodValue, 0.25f);

    t->setSkeletonCollisionBone("Bip01_Head", 0.2f, 0.1f, 4);
    EXPECT_EQ(t->getSkeleton()->getCollisionBones().size(), 1u);

    // A second skeleton replaces the first; a failed load leaves none.
    t->createSkeleton("two_bones.skl");
    EXPECT_EQ(t->getSkeleton()->getBoneCount(), 2);
    t->createSkeleton("missing.skl");
    EXPECT_EQ(t->getSkeleton(), nullptr);
}

// Follows init through four calls. The first two find no ExpPackProjectile template and so leave
// the lookup open, the third finds it, and the fourth changes nothing more.
TEST_F(SoldierTemplateTest, InitResolvesOnceAnExplosivePackTemplateExists)
{
    auto* t = makeTemplate<QZSoldierTemplate>("soldier");
    t->createSkeleton("soldier.skl");
    // Lower-case names: the machine finds states without regard to case.
    runScript("AnimationStateMachine.init\n"
              "AnimationStateMachine.createState Stand\n"
              "AnimationStateMachine.createState lb_strafeLeft\n"
              "AnimationStateMachine.createState Ub_HitChestCrouch\n"
              "AnimationStateMachine.createState Ub_HitBackCrouch\n"
              "AnimationStateMachine.createState DieShake\n"
              "AnimationStateMachine.createState Lb_StandInVehicle\n");
    t->init();
    EXPECT_EQ(t->spineBone(), 1);
    EXPECT_EQ(t->headBone(), 2);
    EXPECT_EQ(t->rightHandBone(), 3);
    EXPECT_EQ(t->namedState(NS::LbStrafeLeft), stateIndex("Lb_StrafeLeft"));
    // This state was not created, so it stays at -1 until a later init finds it.
    EXPECT_EQ(t->namedState(NS::LbStrafeRight), -1);
    EXPECT_EQ(t->namedState(NS::CameraShakeDie), stateIndex("DieShake"));
    EXPECT_EQ(t->namedState(NS::LbStandInVehicle), stateIndex("Lb_StandInVehicle"));
    // Chest first: a "from behind" flag of 1 picks the back state.
    for (int fromBehind : {0, 1})
        EXPECT_EQ(t->namedState(static_cast<NS::NamedState>(NS::UbHitChestCrouch + fromBehind)),
                  stateIndex(fromBehind ? "Ub_HitBackCrouch" : "Ub_HitChestCrouch"));

    // The table holds every name once, in field order.
    EXPECT_STREQ(NS::kNamedStates[NS::LbStrafeLeft], "Lb_StrafeLeft");
    // The enum is the index into the table, so a name added or dropped on one side alone would
    // shift the entries checked here.
    EXPECT_STREQ(NS::kNamedStates[NS::UbHitLie], "Ub_HitLie");
    EXPECT_STREQ(NS::kNamedStates[NS::LbDieBackStand], "Lb_DieBackStand");
    EXPECT_STREQ(NS::kNamedStates[NS::UbLieZoomAimWeapon], "Ub_LieZoomAimWeapon");
    EXPECT_STREQ(NS::kNamedStates[NS::LbStandInVehicle], "Lb_StandInVehicle");

    // No "ExpPackProjectile" template yet: the next init runs again.
    runScript("AnimationStateMachine.createState Lb_StrafeRight");
    t->init();
    EXPECT_EQ(t->namedState(NS::LbStrafeRight), stateIndex("Lb_StrafeRight"));
    EXPECT_EQ(t->expPackProjectileId(), -1);

    // Plain object templates are enough, as the lookup goes by name and not by class.
    for (const char* name : {"Detonator", "ExpPackProjectile"})
        makeTemplate<SimpleObjectTemplate>(name);
    t->init();
    EXPECT_EQ(t->expPackProjectileId(),
              static_cast<int>(objectTemplateManager->getTemplate("ExpPackProjectile")->getId()));
    EXPECT_EQ(t->detonatorId(), static_cast<int>(objectTemplateManager->getTemplate("Detonator")->getId()));
    // A template that is missing leaves its own id at -1 and does not hold back the others.
    EXPECT_EQ(t->expPackId(), -1);
    EXPECT_EQ(t->landmineProjectileId(), -1);

    // Found once: later states are not looked up.
    runScript("AnimationStateMachine.createState Ub_StandAim");
    t->init();
    // The state exists in the machine by now, but the third init had found the pack projectile, so
    // this one did not look again.
    EXPECT_EQ(t->namedState(NS::UbStandAim), -1);
}

TEST_F(SoldierTemplateTest, DefaultStatesAndBundleStatesComeFromTheMachine)
{
    auto* t = makeTemplate<QZSoldierTemplate>("soldier");
    t->setAnimationState(0, "Lb_Idle"); // no machine yet
    // An unset default is 0 here, unlike the named states, which start at -1.
    EXPECT_EQ(t->defaultLowerBodyState, 0);
    runScript("AnimationStateMachine.init\n"
              "AnimationStateMachine.createState Lb_Idle\n"
              "AnimationStateMachine.createState Ub_Idle\n"
              "AnimationStateMachine.createState GunRaised\n");
    struct Case {
        int half;
        const char* state;
        int lower, upper;
    };
    const int lb = stateIndex("Lb_Idle");
    const int ub = stateIndex("Ub_Idle");
    // The cases share one template and run in order, so each expected pair carries what the
    // earlier ones set. Half 0 sets the lower state and half 1 the upper; half 2 and an unknown
    // name change neither.
    for (const Case& c : {Case{0, "Lb_Idle", lb, 0}, Case{1, "Ub_Idle", lb, ub}, Case{2, "Lb_Idle", lb, ub},
                          Case{0, "NoSuchState", lb, ub}}) {
        t->setAnimationState(c.half, c.state);
        EXPECT_EQ(t->defaultLowerBodyState, c.lower) << c.half << " " << c.state;
        EXPECT_EQ(t->defaultUpperBodyState, c.upper) << c.half << " " << c.state;
    }

    // A bundle enters its template's state at construction; an unknown
    // name gives it no instance.
    auto* gunTemplate = makeTemplate<AnimatedBundleTemplate>("gun");
    gunTemplate->setAnimationState("GunRaised");
    auto* gun = build<AnimatedBundle>(gunTemplate);
    ASSERT_NE(gun->getInstance(), nullptr);
    EXPECT_EQ(gun->getInstance()->getCurrentState(), stateIndex("GunRaised"));
    EXPECT_TRUE(gun->m_flags & 0x1000);
    // Once an instance exists, an unknown name leaves it in its present state.
    gun->setAnimationState("NoSuchState");
    EXPECT_EQ(gun->getInstance()->getCurrentState(), stateIndex("GunRaised"));
    gun->setAnimationState(stateIndex("Lb_Idle"), true);
    EXPECT_EQ(gun->getInstance()->getCurrentState(), stateIndex("Lb_Idle"));
    // No expectation follows; the call just has to return.
    gun->handleVisualUpdate(0.1f, 150.0f); // beyond the cut: nothing

    auto* quietTemplate = makeTemplate<AnimatedBundleTemplate>("quiet");
    quietTemplate->setAnimationState("NoSuchState");
    // Code that calls getInstance therefore has to be ready for null.
    EXPECT_EQ(build<AnimatedBundle>(quietTemplate)->getInstance(), nullptr);
}

} // namespace
} // namespace bundletest
