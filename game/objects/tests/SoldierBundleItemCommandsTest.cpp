// The template commands of soldiers, animated bundles and items, and the
// collision latency, as script lines run them through the console: over
// real templates, a skeleton of the animation library's fixture writer
// (bone names with blanks), a state machine built by the animation
// commands, and the skeleton editor tool's file against a Python reference.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "BundleTestSupport.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/BoneManager.h"
#include "game/objects/items/AnimatedBundle.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/HandFireArms.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/objects/items/Item.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace bundletest {
namespace {

using vorn::anim::AnimationStateMachine;
using vorn::anim::Skeleton;
using vorn::mox2::animationTools::AnimModule;

// Runs script lines through the console against a template made active beforehand, then compares
// both the text answered and the fields left behind. An empty answer can mean a stored value or a
// line that was ignored, so the field checks carry the proof. The files that the lines load are
// written by a Python script on the first call here, and the fixture puts them into the temporary
// folder for each test. The active template and the active state machine are global, so the order
// of the lines within a test matters: activate, add children, then run commands that write to the
// last child.
const std::string& commandFiles()
{
    // Declared before path because the writer is handed it while path is being initialised. Being
    // static, it lives until the program ends, so the folder is there for all the tests.
    static written_fixtures::FolderRemover remover;
    // Initialised on the first call, so the Python script runs once and later calls return the
    // same string. SetUp takes an empty path as the sign that the files could not be written.
    static const std::string path =
        written_fixtures::writeFolder("game/objects/tests/template_command_files.py", "template-commands", remover);
    return path;
}

// Templates built on the animated bundle and the item answer their class
// ids too: the fire arms and kit templates, as far as these commands see them.
class FireArmsLike : public AnimatedBundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_FireArmsTemplate; }
    void* queryImplementation(unsigned int classId) override
    {
        // Ids other than its own go down to the base class, which is how a command written for the
        // animated bundle still reaches this template although getClassID names another class.
        return classId == CID_FireArmsTemplate ? this : AnimatedBundleTemplate::queryImplementation(classId);
    }
};
class KitLike : public ItemTemplate {
public:
    std::uint32_t getClassID() const override { return CID_KitTemplate; }
    void* queryImplementation(unsigned int classId) override
    {
        return classId == CID_KitTemplate ? this : ItemTemplate::queryImplementation(classId);
    }
};

// The state machine is a global that outlives a test, so it is dropped both before and after each
// one. The module is a member and therefore new for each test.
class TemplateCommandLinesTest : public BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        // A skip inside the base class's SetUp returns from that function alone. Without this
        // check the set-up would go on in a fixture that is not ready.
        if (IsSkipped())
            return;
        if (commandFiles().empty())
            GTEST_SKIP() << "the reference writer needs GAMEHOST_SOURCE_DIR and python3";
        // The copies let script lines name the files without a path. The first is the skeleton the
        // tests load, the second the bytes that the skeleton tool's output has to match.
        for (const char* name : {"soldier_arm.skl", "two_bones_expected.skl"})
            TempDir::put(name, written_fixtures::readFile(commandFiles(), name));
        // The start-state test counts on there being no machine until its own
        // AnimationStateMachine.init line has run.
        dropMachine();
        ASSERT_TRUE(module.init());
    }
    void TearDown() override
    {
        // googletest calls TearDown after a skipped or failed SetUp too, so these steps also run
        // when module.init() was never reached. The base class is torn down last, as it was set up
        // first.
        dropMachine();
        module.close();
        Skeleton::initMemory();
        BundleTest::TearDown();
    }
    static void dropMachine()
    {
        // Deleting a null pointer does nothing, so this may be called when no machine exists. The
        // pointer has to be cleared afterwards, or the call in TearDown or in the next SetUp would
        // delete the same machine again.
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
    }

    // A registered template of class T, made the active one.
    template <class T>
    T* activate(const std::string& name)
    {
        T* t = makeTemplate<T>(name);
        // The ObjectTemplate lines carry no template name and act on whichever template is active,
        // so each activate redirects the lines that follow it.
        objectTemplateManager->setActiveObjectTemplate(t);
        return t;
    }
    // The text a script line answers.
    static std::string line(const std::string& text) { return run(text).second; }
    static int stateIndex(const std::string& name)
    {
        // The active machine is used without a null check, so call this after the
        // AnimationStateMachine.init line has run.
        return AnimationStateMachine::getActiveAnimationStateMachine()->findState(name);
    }

    AnimModule module;
};

std::string tooFew(int min)
{
    // The number is the command's own minimum: tooFew(2) gives "Too few arguments, the min no of
    // arguments is 2!".
    return "Too few arguments, the min no of arguments is " + std::to_string(min) + "!";
}

TEST_F(TemplateCommandLinesTest, SoldierValuesAreStoredAsTypedAndTheFourReadableOnesAnswer)
{
    auto* t = activate<QZSoldierTemplate>("soldier");
    // Taken before the id command overwrites the template's number, because the lookup further
    // down needs the number the template was registered under.
    const unsigned int registered = t->getId();

    // New-template answers, then set-and-read round trips.
    struct Answer {
        const char* line;
        // A std::string and not a pointer, because tooFew returns a temporary whose characters
        // would be gone before the loop body reads them.
        std::string text;
    };
    // The rows build on one another and cannot be reordered: a name without a value reads, a name
    // with a value stores and answers nothing. The first read of each property shows the default,
    // such as 5 for swimBoost.
    for (const Answer& a : {Answer{"ObjectTemplate.swimBoost", "5"}, Answer{"ObjectTemplate.slowDownMod", "0.4"},
                            Answer{"ObjectTemplate.center1pHands", "0/0/0"},
                            Answer{"ObjectTemplate.center1pHands 0.1/-0.2/0.3", ""},
                            Answer{"ObjectTemplate.center1pHands", "0.1/-0.2/0.3"},
                            Answer{"ObjectTemplate.id 12", ""}, Answer{"ObjectTemplate.id", "12"},
                            Answer{"ObjectTemplate.swimBoost 7.5", ""}, Answer{"ObjectTemplate.swimBoost", "7.5"},
                            Answer{"ObjectTemplate.slowDownMod 0.25", ""},
                            // A value that does not read keeps the one before.
                            Answer{"ObjectTemplate.slowDownMod slow", ""}, Answer{"ObjectTemplate.slowDownMod", "0.25"},
                            Answer{"ObjectTemplate.setLodDistance", tooFew(1)},
                            Answer{"ObjectTemplate.setTurnLeftRightAngle 30", tooFew(2)}}) {
        SCOPED_TRACE(a.line);
        EXPECT_EQ(line(a.line), a.text);
    }
    // The id is the template's own; the registry still finds it by its number.
    EXPECT_EQ(t->getId(), 12u);
    // Changing the id to 12 does not move the template in the manager, so the lookup goes by the
    // old number while getId answers the new one.
    EXPECT_EQ(objectTemplateManager->getTemplate(registered), t);

    // Set-only values land unconverted in their fields, the first of a
    // pair in the first field.
    struct Store {
        const char* line;
        // A function, because the field has to be read after the line has run. It also lets one
        // table cover plain members and array elements.
        std::function<float()> field;
        float value;
    };
    // A command that takes a pair has two rows with the same line, one for each field. The two
    // values differ, 30 and 20 for instance, so fields filled the wrong way round would fail. The
    // negative values show that the sign is kept.
    const Store stores[] = {
        {"ObjectTemplate.setTurnLeftRightAngle 30 20", [t] { return t->turnLeftAngle; }, 30.0f},
        {"ObjectTemplate.setTurnLeftRightAngle 30 20", [t] { return t->turnRightAngle; }, 20.0f},
        {"ObjectTemplate.setPointUpDownAngle 45 -10", [t] { return t->pointUpAngle; }, 45.0f},
        {"ObjectTemplate.setPointUpDownAngle 45 -10", [t] { return t->pointDownAngle; }, -10.0f},
        {"ObjectTemplate.setLiePointUpDownAngle 15 5", [t] { return t->liePointUpAngle; }, 15.0f},
        {"ObjectTemplate.setLiePointUpDownAngle 15 5", [t] { return t->liePointDownAngle; }, 5.0f},
        {"ObjectTemplate.setLodDistance 250", [t] { return t->lodDistance; }, 250.0f},
        {"ObjectTemplate.setCharacterHeight -1.25", [t] { return t->characterHeight; }, -1.25f},
        {"ObjectTemplate.setZoomedSpeedFactor 0.5", [t] { return t->zoomedSpeedFactor; }, 0.5f},
        {"ObjectTemplate.setZoomedAccelFactor 0.75", [t] { return t->zoomedAccelFactor; }, 0.75f},
        {"ObjectTemplate.setBackPitchFactor1 0.1", [t] { return t->backPitchFactor[0]; }, 0.1f},
        {"ObjectTemplate.setBackPitchFactor2 0.2", [t] { return t->backPitchFactor[1]; }, 0.2f},
        {"ObjectTemplate.setBackPitchFactor3 0.3", [t] { return t->backPitchFactor[2]; }, 0.3f},
        {"ObjectTemplate.setHeadPitchFactor 0.9", [t] { return t->headPitchFactor; }, 0.9f},
        {"ObjectTemplate.set1pFov 1.2", [t] { return t->fov1p; }, 1.2f},
        {"ObjectTemplate.setParachuteDrag 3", [t] { return t->parachuteDrag; }, 3.0f},
        {"ObjectTemplate.setParachuteSpeed 0.6", [t] { return t->parachuteSpeed; }, 0.6f},
    };
    for (const Store& s : stores) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(line(s.line), "");
        EXPECT_FLOAT_EQ(s.field(), s.value);
    }

    // Eye positions: only the pose named changes; a pose outside 0 to 2 is ignored.
    EXPECT_EQ(line("ObjectTemplate.setPoseCameraPos 2 0/0.3/0"), "");
    // Poses 3 and -1 lie just past either end of the valid range, where an unchecked index would
    // write outside the poses. Had 9/9/9 landed in pose 0 or 1 instead, the sum taken below would
    // be 27 and not 0.
    EXPECT_EQ(line("ObjectTemplate.setPoseCameraPos 3 9/9/9"), "");
    EXPECT_EQ(line("ObjectTemplate.setPoseCameraPos -1 9/9/9"), "");
    EXPECT_FLOAT_EQ(t->poseCameraPos[2].y, 0.3f);
    for (int pose : {0, 1})
        EXPECT_EQ(t->poseCameraPos[pose].x + t->poseCameraPos[pose].y + t->poseCameraPos[pose].z, 0.0f) << pose;

    // Kit items are appended as typed, a name twice stays twice.
    for (const char* name : {"HeadPart", "BodyPart", "HeadPart"})
        EXPECT_EQ(line(std::string("ObjectTemplate.addKitItem ") + name), "");
    EXPECT_EQ(t->getKitItems(), (std::vector<std::string>{"HeadPart", "BodyPart", "HeadPart"}));

    // Another template class leaves them inactive.
    activate<ItemTemplate>("notASoldier");
    // This answer means that the command exists but the active template is not of a class it
    // serves. It differs from the empty answer of a line that ran and changed nothing.
    EXPECT_EQ(line("ObjectTemplate.swimBoost"), "Method is not active!");
}

TEST_F(TemplateCommandLinesTest, SoldierSkeletonBindingsCollisionBonesAndPartRecords)
{
    auto* t = activate<QZSoldierTemplate>("soldier");
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Spine 0"), ""); // no skeleton yet
    t->addTemplate("torso");
    // With the child added, the missing skeleton is all that is left to stop the binding. Both
    // lines answer nothing, so the empty list is what shows that they were ignored.
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Spine 0"), "");
    EXPECT_TRUE(t->getSkeletonBindings().empty());

    EXPECT_EQ(line("ObjectTemplate.createSkeleton soldier_arm.skl"), "");
    ASSERT_NE(t->getSkeleton(), nullptr);
    // The bone indices expected below belong to this file: the spine is 1, the head 2 and the left
    // hand 3, with the pelvis as the root.
    EXPECT_EQ(t->getSkeleton()->getBoneCount(), 4);
    // Underscores stand for blanks, in any case; an unknown bone adds nothing;
    // a second binding of the same child is kept behind the first.
    for (const char* text : {"ObjectTemplate.bindToSkeletonPart bip01_SPINE 3",
                             "ObjectTemplate.bindToSkeletonPart Bip01_Tail 1",
                             "ObjectTemplate.bindToSkeletonPart BIP01_L_HAND 2"})
        EXPECT_EQ(line(text), "") << text;
    // The soldier's binding takes two arguments, whatever else binds the name.
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Head"), tooFew(2));
    const auto& bindings = t->getSkeletonBindings();
    // Three lines leave two bindings, since the tail is not a bone of this skeleton. Both have
    // child 0 because torso is the only child so far, and the 3 typed after the spine becomes its
    // boneCount.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].childIndex, 0);
    EXPECT_EQ(bindings[0].boneIndex, 1);
    EXPECT_EQ(bindings[0].boneCount, 3);
    EXPECT_EQ(bindings[1].childIndex, 0);
    EXPECT_EQ(bindings[1].boneIndex, 3);

    // Collision bones: found the same way; a root bone has no segment.
    EXPECT_EQ(line("ObjectTemplate.setSkeletonCollisionBone bip01_head 0.2 0.1 4"), "");
    EXPECT_EQ(line("ObjectTemplate.setSkeletonCollisionBone Bip01_Pelvis 0.5 0 1"), "");
    EXPECT_EQ(line("ObjectTemplate.setSkeletonCollisionBone Nobody 0.5 0 1"), "");
    // Of the three lines just the head, bone 2, is added: the pelvis is the root and Nobody is
    // unknown. The list belongs to the skeleton and not to the template.
    ASSERT_EQ(t->getSkeleton()->getCollisionBones().size(), 1u);
    EXPECT_EQ(t->getSkeleton()->getCollisionBones()[0], 2);

    // Part records: the last child's, the list filled with defaults up to it.
    t->addTemplate("legs");
    // The children are now torso, legs and arms, so both commands below write to record 2. The
    // first one grows the list from nothing to three records and the second finds its record
    // already there.
    t->addTemplate("arms");
    EXPECT_EQ(line("ObjectTemplate.setIsFirstPersonPart 1"), "");
    EXPECT_EQ(line("ObjectTemplate.setLodValue 0.25"), "");
    const auto& parts = t->getPartInfos();
    ASSERT_EQ(parts.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(parts[i].firstPerson, 0) << i;
        EXPECT_FLOAT_EQ(parts[i].lodValue, 1.0f) << i;
    }
    EXPECT_EQ(parts[2].firstPerson, 1);
    EXPECT_FLOAT_EQ(parts[2].lodValue, 0.25f);

    // A file that does not load leaves no skeleton, and binding does nothing.
    EXPECT_EQ(line("ObjectTemplate.createSkeleton missing.skl"), "");
    // The failed load also takes away the skeleton loaded earlier; it is not kept as a fallback.
    EXPECT_EQ(t->getSkeleton(), nullptr);
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Head 1"), "");
    // Losing the skeleton does not clear the bindings. The two made earlier are still listed, and
    // the line for the head has added none.
    EXPECT_EQ(t->getSkeletonBindings().size(), 2u);

    // Without children there is no part record to write.
    auto* bare = activate<QZSoldierTemplate>("bare");
    // There is no last child to take an index from, so both lines must leave the list empty and
    // not create a record 0.
    EXPECT_EQ(line("ObjectTemplate.setIsFirstPersonPart 1"), "");
    EXPECT_EQ(line("ObjectTemplate.setLodValue 0.5"), "");
    EXPECT_TRUE(bare->getPartInfos().empty());
}

TEST_F(TemplateCommandLinesTest, StartStatesComeFromTheActiveMachineAndEachClassKeepsItsOwnBinding)
{
    auto* soldier = activate<QZSoldierTemplate>("soldier");
    // Without a machine the name cannot be turned into an index, so the field keeps its default of
    // 0.
    EXPECT_EQ(line("ObjectTemplate.setAnimationState 0 Lb_Idle"), ""); // no machine yet
    EXPECT_EQ(soldier->defaultLowerBodyState, 0);
    for (const char* text : {"AnimationStateMachine.init", "AnimationStateMachine.createState Lb_Idle",
                             "AnimationStateMachine.createState Ub_Idle", "AnimationStateMachine.createState Lb_Crawl"})
        ASSERT_EQ(line(text), "") << text;

    struct Case {
        const char* line;
        const char* lower;
        const char* upper; // the states expected afterwards; null: 0
    };
    // The first argument picks the body half, 0 for lower and 1 for upper. The rows run in order
    // and each expects what the earlier ones stored: the halves 2 and -1 and the unknown state
    // name have to leave Lb_Crawl and Ub_Idle in place.
    for (const Case& c : {Case{"ObjectTemplate.setAnimationState 0 Lb_Crawl", "Lb_Crawl", nullptr},
                          Case{"ObjectTemplate.setAnimationState 1 ub_idle", "Lb_Crawl", "Ub_Idle"},
                          Case{"ObjectTemplate.setAnimationState 2 Lb_Idle", "Lb_Crawl", "Ub_Idle"},
                          Case{"ObjectTemplate.setAnimationState -1 Lb_Idle", "Lb_Crawl", "Ub_Idle"},
                          Case{"ObjectTemplate.setAnimationState 0 NoSuchState", "Lb_Crawl", "Ub_Idle"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(line(c.line), "");
        // The expected index is looked up by name, so the test does not depend on how the machine
        // numbers its states. The second row types ub_idle in lower case and still finds Ub_Idle.
        EXPECT_EQ(soldier->defaultLowerBodyState, stateIndex(c.lower));
        EXPECT_EQ(soldier->defaultUpperBodyState, c.upper ? stateIndex(c.upper) : 0);
    }
    // The soldier's binding takes a body half and a name.
    EXPECT_EQ(line("ObjectTemplate.setAnimationState Lb_Idle"), tooFew(2));

    // On an animated bundle the one-argument binding stores the name as typed.
    auto* gun = activate<AnimatedBundleTemplate>("gun");
    // Two commands share this name and the class of the active template decides which one runs.
    // Any_State was never created in the machine, so its acceptance shows that this one does no
    // lookup.
    EXPECT_EQ(line("ObjectTemplate.setAnimationState Any_State"), "");
    EXPECT_EQ(gun->getAnimationState(), "Any_State");
    // The line that suits a soldier is one argument too long here, just as the one-argument line
    // was too short for the soldier.
    EXPECT_EQ(line("ObjectTemplate.setAnimationState 1 Ub_Idle"), "Too many arguments, the max no of arguments is 1!");
}

TEST_F(TemplateCommandLinesTest, AnimatedBundleSkeletonBonesAndTargets)
{
    // Reached through a template built on the animated bundle as well.
    auto* t = activate<FireArmsLike>("rifle");
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Head"), ""); // no skeleton yet
    EXPECT_EQ(line("ObjectTemplate.createSkeleton missing.skl"), "");
    EXPECT_EQ(t->getSkeleton(), nullptr);
    // The file name is stored even though the load failed, so a name being present does not mean
    // that there is a skeleton.
    EXPECT_EQ(t->getSkeletonFileName(), "missing.skl");
    t->addTemplate("barrel");
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Head"), "");
    EXPECT_TRUE(t->getSkeletonBindings().empty());

    EXPECT_EQ(line("ObjectTemplate.createSkeleton soldier_arm.skl"), "");
    ASSERT_NE(t->getSkeleton(), nullptr);
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart bip01_l_HAND"), "");
    EXPECT_EQ(line("ObjectTemplate.bindToSkeletonPart Bip01_Tail"), "");
    // The tail adds nothing, which leaves the hand, bone 3, bound to barrel as child 0. This form
    // of the command has no bone count.
    ASSERT_EQ(t->getSkeletonBindings().size(), 1u);
    EXPECT_EQ(t->getSkeletonBindings()[0].childIndex, 0);
    EXPECT_EQ(t->getSkeletonBindings()[0].boneIndex, 3);

    // The text is required and means nothing.
    EXPECT_EQ(line("ObjectTemplate.useSkeletonPartAsMain"), tooFew(1));
    // The refused line must not have set the flag, otherwise the check after the next line would
    // prove nothing.
    EXPECT_FALSE(t->getUseSkeletonPartAsMain());
    EXPECT_EQ(line("ObjectTemplate.useSkeletonPartAsMain whatever"), "");
    EXPECT_TRUE(t->getUseSkeletonPartAsMain());

    // An origin offset needs a bone and goes to the last one.
    EXPECT_EQ(line("ObjectTemplate.setBoneOriginOffset 0/1/0"), "");
    EXPECT_TRUE(t->getBoneInfos().empty());
    // The bone is made from the last child added, so this one belongs to barrel and the next,
    // after stock is added, to child 1.
    EXPECT_EQ(line("ObjectTemplate.useAsBone 0/0/2"), "");
    t->addTemplate("stock");
    EXPECT_EQ(line("ObjectTemplate.useAsBone 1/0/0"), "");
    EXPECT_EQ(line("ObjectTemplate.setBoneOriginOffset 0/1/0"), "");
    const auto& bones = t->getBoneInfos();
    // The offset typed before any bone existed was dropped and not held back for the first one.
    // The later offset went to bone 1 alone, so bone 0 still has 0 in y.
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones[0].childIndex, 0);
    EXPECT_FLOAT_EQ(bones[0].bonePosition.z, 2.0f);
    EXPECT_FLOAT_EQ(bones[0].originOffset.y, 0.0f);
    EXPECT_EQ(bones[1].childIndex, 1);
    EXPECT_FLOAT_EQ(bones[1].originOffset.y, 1.0f);

    EXPECT_EQ(line("ObjectTemplate.setCheckBoneDistance 0.75"), "");
    EXPECT_FLOAT_EQ(t->getCheckBoneDistance(), 0.75f);
    EXPECT_EQ(line("ObjectTemplate.setAnimatedTextureSpeed 0.5/-2"), "");
    EXPECT_FLOAT_EQ(t->getTextureSpeedU(), 0.5f);
    EXPECT_FLOAT_EQ(t->getTextureSpeedV(), -2.0f);

    // Targets: one per bone; a second line for the bone replaces position
    // and turn and keeps the child part of the first. Angles are degrees.
    EXPECT_EQ(line("ObjectTemplate.addSkeletonIK Bip01_L_Hand 1/2/3 0/0/0"), "");
    t->addTemplate("grip");
    // By now grip, child 2, is the last child, yet the target for the hand keeps child 1 and takes
    // over the new position and turn. The head is a new target and so gets child 2.
    EXPECT_EQ(line("ObjectTemplate.addSkeletonIK bip01_l_hand 4/5/6 90/0/0"), "");
    EXPECT_EQ(line("ObjectTemplate.addSkeletonIK Bip01_Head 0/0/0 0/0/0"), "");
    auto& targets = t->getIkInfos();
    ASSERT_EQ(targets.size(), 2u);
    // A target holds the BoneManager's index for the bone's name, while a binding holds the bone's
    // place in the skeleton. The two numbers are not interchangeable.
    EXPECT_EQ(targets[0].boneNameIndex, vorn::anim::BoneManager::getInstance().getBoneNameIndex("Bip01 L Hand"));
    EXPECT_EQ(targets[0].childIndex, 1);
    EXPECT_FLOAT_EQ(targets[0].offset.x, 4.0f);
    EXPECT_EQ(targets[1].childIndex, 2);
    // A quarter turn: every entry of the turn is 0 or +-1, and it is no identity.
    bool quarter = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking 90 as radians would give a cosine of about -0.45, which is neither 0 nor 1 in
            // size, so this check fails if the conversion from degrees is lost.
            const float v = std::fabs(targets[0].orientation(r, c));
            quarter = quarter && (v < 1e-5f || std::fabs(v - 1.0f) < 1e-5f);
        }
    EXPECT_TRUE(quarter);
    // An unturned matrix also consists of zeros and ones and would pass the loop. It has 1 in this
    // entry, so the 0 expected here shows that the turn took place.
    EXPECT_LT(std::fabs(targets[0].orientation(0, 0)), 1e-5f);
}

TEST_F(TemplateCommandLinesTest, SkeletonToolWritesTheReferenceAndOnlyBelowTheWorkingFolder)
{
    auto* t = activate<AnimatedBundleTemplate>("turret");
    t->addTemplate("base");
    // The second argument is the child's index, so the child has to be added first. useAsBone then
    // follows before the next child is added, because it works on the last one.
    t->setPosition(Vec3(1.0f, 2.0f, 3.0f), 0);
    EXPECT_EQ(line("ObjectTemplate.useAsBone 0/0/0"), "");
    t->addTemplate("gun");
    t->setPosition(Vec3(-4.0f, 0.5f, 6.25f), 1);
    EXPECT_EQ(line("ObjectTemplate.useAsBone 0/1/0"), "");

    EXPECT_EQ(line("ObjectTemplate.buildSkeleton turret.skl"), "");
    EXPECT_EQ(line("ObjectTemplate.buildSkeleton turret.skl"), ""); // made again, same bytes
    const std::string written = TempDir::get("turret.skl");
    // Checked ahead of the bytes so that a file of the wrong length is reported as a plain number.
    EXPECT_EQ(written.size(), 124u);
    EXPECT_EQ(written, TempDir::get("two_bones_expected.skl"));

    // Paths out of the working folder are refused, and nothing is written.
    const std::filesystem::path outside = dir.path().parent_path() / (dir.path().filename().string() + "-outside.skl");
    // Both paths lead to the same file beside the temporary folder, once relative and once
    // absolute, so a check that looks for just one of the two forms would fail. The file's name is
    // derived from the folder's to avoid meeting an existing one.
    for (const std::string& path : {std::string("../") + outside.filename().string(), outside.string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(line("ObjectTemplate.buildSkeleton " + path), "");
        EXPECT_FALSE(std::filesystem::exists(outside));
    }
    // The skin tool needs an animated mesh template of that name.
    EXPECT_EQ(line("ObjectTemplate.buildSkin noSuchMesh turret.skn"), "");
    // The path is relative to the working folder, where the tool would have put the file.
    EXPECT_FALSE(std::filesystem::exists("turret.skn"));
    EXPECT_EQ(line("ObjectTemplate.buildSkin noSuchMesh"), tooFew(2));
}

TEST_F(TemplateCommandLinesTest, ItemValuesThroughTheItemAndTheTemplatesBuiltOnIt)
{
    auto* item = activate<ItemTemplate>("medkit");
    struct Answer {
        const char* line;
        const char* text;
    };
    // The first four rows read the defaults, and each later read depends on the row before it. The
    // final row is refused as a whole, which is why the team is still 2 below and not 1.
    const Answer answers[] = {
        {"ObjectTemplate.itemType", "-1"},     {"ObjectTemplate.team", "-1"},
        {"ObjectTemplate.yawSpeed", "1"},      {"ObjectTemplate.teamChange", "0"},
        {"ObjectTemplate.itemType 4", ""},     {"ObjectTemplate.itemType", "4"},
        {"ObjectTemplate.team 2", ""},         {"ObjectTemplate.team", "2"},
        {"ObjectTemplate.teamChange 1", ""},   {"ObjectTemplate.teamChange", "1"},
        {"ObjectTemplate.yawSpeed 0", ""},     {"ObjectTemplate.yawSpeed", "0"},
        {"ObjectTemplate.team 1 2", "Properties only takes one argument!"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.line);
        EXPECT_EQ(line(a.line), a.text);
    }
    EXPECT_EQ(item->getItemType(), 4);
    EXPECT_EQ(item->getTeam(), 2);
    EXPECT_TRUE(item->getTeamChange());
    // An item of a template that does not spin stays still.
    EXPECT_FALSE(build<Item>(item)->m_flags & OF_HAS_UPDATE);

    // Its class id is the kit's, so these lines work because queryImplementation hands the item's
    // id on to the base class.
    auto* kit = activate<KitLike>("kit");
    EXPECT_EQ(line("ObjectTemplate.team 3"), "");
    EXPECT_EQ(kit->getTeam(), 3);
    EXPECT_EQ(line("ObjectTemplate.yawSpeed 2.5"), "");
    EXPECT_FLOAT_EQ(kit->getYawSpeed(), 2.5f);

    // No other class answers the item's commands.
    activate<AnimatedBundleTemplate>("gun");
    EXPECT_EQ(line("ObjectTemplate.teamChange"), "Method is not active!");
}

TEST_F(TemplateCommandLinesTest, CollisionLatencyAnswersWhateverIsActiveAndKeepsTheValueAsTyped)
{
    // The latency is a static member shared by the whole program, so it is saved here and put back
    // at the end; otherwise the last value typed would leak into other tests.
    const float before = QZSoldierTemplate::latency;
    QZSoldierTemplate::latency = 0.1f;
    EXPECT_EQ(line("Admin.collisionLatency"), "0.1"); // no active template
    activate<ItemTemplate>("medkit");
    EXPECT_EQ(line("Admin.collisionLatency 0.05"), "");
    EXPECT_EQ(line("Admin.collisionLatency"), "0.05");
    objectTemplateManager->setActiveObjectTemplate(nullptr);
    // Stored unchanged; the soldier bounds it where it uses it.
    for (const char* value : {"-1", "1e+30", "0"}) {
        EXPECT_EQ(line(std::string("Admin.collisionLatency ") + value), "");
        EXPECT_EQ(line("Admin.collisionLatency"), value);
    }
    QZSoldierTemplate::latency = before;
}

TEST_F(TemplateCommandLinesTest, FireArmsAndHandFireArmsDefaultsThroughTheConsole)
{
    const std::pair<const char*, const char*> defaults[] = {
        {"magSize", "30"},        {"startingMag", "-1"}, {"preservePickedUpProjectile", "1"},
        {"numOfMag", "3"},        {"reloadTime", "1"},   {"roundOfFire", "10"},
        {"exhaustRepairTime", "100"}, {"inputFire", "8"}, {"inputReload", "24"},
        {"velocity", "200"},      {"recoilSize", "1"},   {"zoomFov", "-1"},
        {"type", "0"},            {"magType", "0"},      {"projectileTemplate", ""},
    };
    // The same table serves both classes, so the hand fire arms must not change any of these
    // defaults.
    for (const bool hand : {false, true}) {
        SCOPED_TRACE(hand);
        if (hand)
            activate<HandFireArmsTemplate>("pistol");
        else
            activate<FireArmsTemplate>("rifle");
        for (const auto& [name, value] : defaults)
            EXPECT_EQ(line(std::string("ObjectTemplate.") + name), value) << name;
    }
    // Only the hand fire arms has an item slot.
    EXPECT_EQ(line("ObjectTemplate.itemIndex"), "-1");
    EXPECT_EQ(line("ObjectTemplate.itemType"), "-1");
    activate<FireArmsTemplate>("cannon");
    EXPECT_EQ(line("ObjectTemplate.itemIndex"), "Method is not active!");
}

TEST_F(TemplateCommandLinesTest, FireArmsValuesAreStoredAsTypedThroughOneFieldForTypeAndMagType)
{
    auto* t = activate<FireArmsTemplate>("rifle");
    // The value set through magType is read back through type. Reading a whole number stops at the
    // first character that does not fit, so 2.7 gives 2 and 12abc gives 12. The input number 99
    // and the unknown projectile name are stored without a range check or a lookup.
    const std::pair<const char*, const char*> answers[] = {
        {"ObjectTemplate.magType 2", ""},
        {"ObjectTemplate.type", "2"},
        {"ObjectTemplate.inputFire 99", ""},
        {"ObjectTemplate.inputFire", "99"},
        {"ObjectTemplate.magSize 2.7", ""},
        {"ObjectTemplate.magSize", "2"},
        {"ObjectTemplate.magSize 12abc", ""},
        {"ObjectTemplate.magSize", "12"},
        {"ObjectTemplate.zoomFov -5", ""},
        {"ObjectTemplate.zoomFov", "-5"},
        {"ObjectTemplate.projectileTemplate NoSuchBullet", ""},
        {"ObjectTemplate.projectileTemplate", "NoSuchBullet"},
        {"ObjectTemplate.projectilePosition 0.1/0.2/1.5", ""},
        {"ObjectTemplate.rotationalSpeed 0/0/30", ""},
    };
    for (const auto& [text, answer] : answers) {
        SCOPED_TRACE(text);
        EXPECT_EQ(line(text), answer);
    }
    // Unreadable numbers keep the command's previous argument: the last
    // call's for magSize, the first-use zero for velocity.
    line("ObjectTemplate.magSize 99999999999");
    // Too large for a float, so the command uses the argument it kept, which is 0 before any
    // number has been read. The template's default of 200 is overwritten by that 0. The result
    // holds as long as no earlier line has given velocity a readable number.
    line("ObjectTemplate.velocity 1e50");
    line("ObjectTemplate.autoFire true");
    EXPECT_EQ(t->magSize, 12);
    EXPECT_EQ(t->type, 2);
    EXPECT_FLOAT_EQ(t->velocity, 0.0f);
    EXPECT_FALSE(t->autoFire);
    EXPECT_EQ(t->projectileTemplate, "NoSuchBullet");
    EXPECT_FLOAT_EQ(t->projectilePosition.z, 1.5f);
    EXPECT_FLOAT_EQ(t->rotationalSpeed.z, 30.0f);
    // Numbers past a command's count are ignored.
    EXPECT_EQ(line("ObjectTemplate.setZoomFov 0.5"), "");
    EXPECT_FLOAT_EQ(t->zoomFov, 0.5f);
    EXPECT_EQ(line("ObjectTemplate.getZoomFov"), "0.5");
}

TEST_F(TemplateCommandLinesTest, TracerTemplateKeepsUnreadDistributionFieldsFromItsLastCall)
{
    auto* t = activate<FireArmsTemplate>("rifle");
    struct Step {
        const char* line;
        const char* name;
        ContRandDist kind;
        float a, b;
        bool flag;
    };
    // The order of the rows is the point. The first fills all four parts; the second gives a kind
    // and 4, so 5 and the flag carry over; the third has no readable kind and keeps everything.
    // The name is replaced each time.
    const Step steps[] = {
        {"ObjectTemplate.setTracerTemplate Tracer CRD_UNIFORM/3/5/1", "Tracer", CRDUniform, 3, 5, true},
        {"ObjectTemplate.setTracerTemplate Tracer2 CRD_NONE/4", "Tracer2", CRDNone, 4, 5, true},
        {"ObjectTemplate.setTracerTemplate Tracer3 NOKIND", "Tracer3", CRDNone, 4, 5, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        line(step.line);
        EXPECT_EQ(t->tracerTemplate, step.name);
        EXPECT_EQ(t->tracerInterval.m_kind, step.kind);
        EXPECT_FLOAT_EQ(t->tracerInterval.m_a, step.a);
        EXPECT_FLOAT_EQ(t->tracerInterval.m_b, step.b);
        EXPECT_EQ(t->tracerInterval.m_flag, step.flag);
    }
}

TEST_F(TemplateCommandLinesTest, HandFireArmsItemDeviationsAndPacks)
{
    auto* t = activate<HandFireArmsTemplate>("pistol");
    const std::pair<const char*, const char*> answers[] = {
        {"ObjectTemplate.itemIndex 2", ""},      {"ObjectTemplate.itemIndex", "2"},
        {"ObjectTemplate.itemType 7", ""},       {"ObjectTemplate.itemType", "7"},
        {"ObjectTemplate.healFactor 25", ""},    {"ObjectTemplate.healFactor", "25"},
        {"ObjectTemplate.setTurnDev 1 2 3 4", ""}, {"ObjectTemplate.setSpeedDev 5 6 7 8", ""},
        {"ObjectTemplate.setMiscDev 9 10 11", ""}, {"ObjectTemplate.setDevMod 1.5 1 0.5 0.25", ""},
        {"ObjectTemplate.magSize 8", ""},        {"ObjectTemplate.magSize", "8"},
    };
    for (const auto& [text, answer] : answers) {
        SCOPED_TRACE(text);
        EXPECT_EQ(line(text), answer);
    }
    EXPECT_EQ(t->getItemIndex(), 2);
    EXPECT_EQ(t->getItemType(), 7);
    EXPECT_FLOAT_EQ(t->healFactor, 25.0f);
    // The numbers typed for the deviations run from 1 to 11 without a repeat, so a value in the
    // wrong field shows. The 6 is the second argument of setSpeedDev, and the 11 is the third and
    // last of setMiscDev.
    EXPECT_FLOAT_EQ(t->turnDevMaximum, 1.0f);
    EXPECT_FLOAT_EQ(t->turnDevRecovery, 4.0f);
    EXPECT_FLOAT_EQ(t->speedDevPerThrottle, 6.0f);
    EXPECT_FLOAT_EQ(t->miscDevRecovery, 11.0f);
    EXPECT_FLOAT_EQ(t->devModStand, 1.5f);
    EXPECT_FLOAT_EQ(t->devModZoom, 0.25f);
    EXPECT_EQ(t->magSize, 8);

    // A plain fire arms template has none of the hand-held commands.
    activate<FireArmsTemplate>("cannon");
    EXPECT_EQ(line("ObjectTemplate.healFactor"), "Method is not active!");
}

TEST_F(TemplateCommandLinesTest, FireArmsCommandsCalledDirectlyIgnoreTextsBeyondTheirCount)
{
    auto* t = activate<FireArmsTemplate>("rifle");
    // Several commands can share a name, and isActive depends on the active template, so the rifle
    // has to be activated before the search. The result is null when no command matches, hence the
    // assertions before the first use.
    auto command = [](const std::string& name) -> ConsoleObject* {
        for (ConsoleObject* c : vorn::mox2::world::objTemplQZList())
            if (c->getFunctionName() == name && c->isActive())
                return c;
        return nullptr;
    };
    ConsoleObject* magSize = command("magSize");
    ConsoleObject* tracer = command("setTracerTemplate");
    ASSERT_NE(magSize, nullptr);
    ASSERT_NE(tracer, nullptr);

    std::string texts[] = {"12", "40", "junk", "more"};
    // Calling execute directly bypasses the console's own check of the argument count. Two texts
    // are too many for magSize, so it must leave the default of 30, though its answer is as empty
    // as that of a successful call.
    EXPECT_EQ(magSize->execute(texts, 2), "");
    EXPECT_EQ(t->magSize, 30);
    EXPECT_EQ(magSize->execute(texts, 1), "");
    EXPECT_EQ(t->magSize, 12);
    // A count of 0 turns the call into a read, whatever the array holds.
    EXPECT_EQ(magSize->execute(texts, 0), "12");

    std::string tracerTexts[] = {"Tracer", "CRD_NORMAL/2/0.5/0", "extra"};
    // One text too many again drops the whole call, so not even the name is taken from it. With a
    // count of 2 the same texts are stored, and the 0.5 lands in m_b.
    EXPECT_EQ(tracer->execute(tracerTexts, 3), "");
    EXPECT_EQ(t->tracerTemplate, "");
    EXPECT_EQ(tracer->execute(tracerTexts, 2), "");
    EXPECT_EQ(t->tracerTemplate, "Tracer");
    EXPECT_EQ(t->tracerInterval.m_kind, CRDNormal);
    EXPECT_FLOAT_EQ(t->tracerInterval.m_b, 0.5f);
}

} // namespace
} // namespace bundletest
