// The game template module: the classes it offers and their factories, the
// type names scripts create templates by, the script constants, and its
// command list filed in the console registry for good.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TemplateTestSupport.h"
#include "core/classes/ClassManager.h"
#include "core/tests/ModuleTestHelpers.h"
#include "engine/world/module/ConstantHelper.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/templates/ObjTemplQZModule.h"
#include "game/objects/weapons/Projectile.h"

using namespace templatetest;

namespace {

// One row of the expected table. The first test pairs rows with the CID constants by index, the
// second walks them in order, so a row's position matters as much as its contents.
struct ExpectedClass {
    std::uint32_t classId;
    const char* typeName;
};

// All twenty, in class-list order, as the module offers them.
const ExpectedClass allClasses[] = {
    {38034, "Item"},         {38038, "Kit"},         {38044, "AnimatedBundle"}, {38035, "QZSoldier"},
    {38036, "FireArms"},     {38039, "HandFireArms"}, {38037, "Projectile"},    {38073, "ClusterProjectile"},
    {38041, "FireArmsBundle"}, {38042, "Flag"},      {38050, "FlagBase"},       {38049, "ObjectSpawner"},
    {50370, "PlayerControlObject"}, {50374, "SeatObject"}, {38051, "KitPart"},  {38052, "SupplyDepot"},
    {38053, "ControlPoint"}, {50377, "SonarObject"}, {38063, "Obstacle"},       {38067, "AreaObject"},
};

// Puts the package prefix before a type name, so "Kit" gives "vorn.mox2.world.ObjectTemplate.Kit",
// the long name that the class list has to carry.
std::string className(const char* typeName)
{
    return std::string("vorn.mox2.world.ObjectTemplate.") + typeName;
}

} // namespace

TEST(ObjTemplQZModule, ClassIdsKeepTheirValues)
{
    // Must follow the order of allClasses, since the loop below pairs the two by index and takes
    // its bound from allClasses. A new class goes into the same place in both tables.
    const std::uint32_t ids[] = {
        CID_ItemTemplate,        CID_KitTemplate,          CID_AnimatedBundleTemplate, CID_QZSoldierTemplate,
        CID_FireArmsTemplate,    CID_HandFireArmsTemplate, CID_ProjectileTemplate,     CID_ClusterProjectileTemplate,
        CID_FireArmsBundleTemplate, CID_FlagTemplate,      CID_FlagBaseTemplate,       CID_ObjectSpawnerTemplate,
        CID_PlayerControlObjectTemplate, CID_SeatObjectTemplate, CID_KitPartTemplate,  CID_SupplyDepotTemplate,
        CID_ControlPointTemplate, CID_SonarObjectTemplate, CID_ObstacleTemplate,       CID_AreaObjectTemplate,
    };
    for (size_t i = 0; i < std::size(allClasses); ++i)
        EXPECT_EQ(ids[i], allClasses[i].classId) << allClasses[i].typeName;
    // These ids run on without a gap from 50370, class and interface ids mixed: the fifth entry,
    // CID_SeatObjectTemplate, is 50370 + 4 = 50374, and the last is 50377. Both agree with the
    // table above.
    const std::uint32_t block[] = {CID_PlayerControlObjectTemplate, CID_AnimatedPlayerControlObjectTemplate,
                                   IID_IPlayerControlObjectTemplate, IID_IPlayerControlObject,
                                   CID_SeatObjectTemplate,           IID_ISeatObjectTemplate,
                                   IID_ISeatObject,                  CID_SonarObjectTemplate};
    for (size_t i = 0; i < std::size(block); ++i)
        EXPECT_EQ(block[i], 50370 + i);
}

TEST(ObjTemplQZModule, ListsItsClassesInTableOrderBehindWhatTheListHolds)
{
    ObjTemplQZModule module;
    // Three entries are there beforehand, so a getClassList that cleared or overwrote the vector
    // would be noticed. The module's own classes then start at index 3.
    std::vector<ClassRegInfo> list = {{1, "first", nullptr}, {2, "second", nullptr}, {3, "third", nullptr}};
    module.getClassList(list);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].className, "first");
    EXPECT_EQ(list[2].className, "third");

    const std::vector<GameTemplateClass>& offered = gameTemplateClasses();
    ASSERT_EQ(offered.size(), std::size(allClasses));
    // An ASSERT, because the loop below reads list[3 + i] for each offered class and would run
    // past the end of a shorter list.
    ASSERT_EQ(list.size(), 3 + offered.size());
    size_t at = 0;
    for (size_t i = 0; i < offered.size(); ++i) {
        // The search only moves forward. A class offered earlier than its table place is no longer
        // found, at runs on to the end of the table, and the ASSERT names the class.
        while (at < std::size(allClasses) && allClasses[at].classId != offered[i].classId)
            ++at;
        ASSERT_LT(at, std::size(allClasses)) << offered[i].typeName << " is out of order or unknown";
        EXPECT_STREQ(offered[i].typeName, allClasses[at].typeName);
        EXPECT_EQ(offered[i].className, className(allClasses[at].typeName));
        EXPECT_EQ(list[3 + i].classId, offered[i].classId);
        EXPECT_EQ(list[3 + i].className, offered[i].className);
        EXPECT_EQ(list[3 + i].create, offered[i].create);
    }

    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
}

TEST(ObjTemplQZModule, AnswersTheModuleInterfacesWithoutAddingReferences)
{
    // Made with new because the last release deletes it. The count starts at 1, and the three
    // queries before addRef must leave it there, otherwise addRef would not return 2.
    auto* module = new ObjTemplQZModule();
    for (unsigned int iid : {IID_IBase, IID_IClassServer, IID_IModule})
        EXPECT_EQ(module->queryInterface(iid), static_cast<IBase*>(module)) << iid;
    EXPECT_EQ(module->queryInterface(IID_IObjectTemplate), nullptr);
    EXPECT_EQ(module->addRef(), 2);
    EXPECT_EQ(module->release(), 1);
    EXPECT_EQ(module->release(), 0); // deletes it
}

TEST_F(TemplateTest, FactoriesMakeTemplatesOnlyWithoutOuterObjectAndForTheirInterfaces)
{
    // Serves purely as a non-null outer object. The factories have to refuse it even though the
    // interface asked for is one they support.
    ClassTemplate outer(38000);
    for (const GameTemplateClass& c : gameTemplateClasses()) {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(classManager->createInstance(c.classId, IID_IObjectTemplate, &outer), nullptr);
        EXPECT_EQ(classManager->createInstance(c.classId, IID_IModule, nullptr), nullptr);
        // Created by the long class name, while the two refusals above go by id, so both ways into
        // the class manager are covered. The final release returning 0 shows that the caller held
        // the sole reference.
        IBase* made = classManager->createInstance(c.className, IID_IObjectTemplate, nullptr);
        ASSERT_NE(made, nullptr);
        auto* t = static_cast<IObjectTemplate*>(made);
        EXPECT_EQ(t->getClassID(), c.classId);
        EXPECT_EQ(t->release(), 0);
    }
}

TEST_F(TemplateTest, ScriptsCreateEachClassByItsTypeNameInAnyCase)
{
    for (const GameTemplateClass& c : gameTemplateClasses()) {
        SCOPED_TRACE(c.typeName);
        EXPECT_EQ(objectTemplateManager->getClassIDFromTemplateClassName(c.typeName), c.classId);
        std::string lower = c.typeName;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF. "FlagBase" becomes "flagbase" and must still lead to the same
        // class id.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        IObjectTemplate* t = objectTemplateManager->createTemplate(lower, std::string("made") + c.typeName);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getClassID(), c.classId);
        t->release();
    }
}

TEST_F(TemplateTest, InitDefinesTheScriptConstantsAndTheFirstDefinitionWins)
{
    // Values are compared as text, since run hands back a result code and the printed value. A
    // code of 0 means the name was found, which the unknown name c_SstDead below confirms from the
    // other side.
    const std::pair<const char*, const char*> constants[] = {
        {"c_True", "1"}, {"c_False", "0"}, {"c_QzSoldierStanding", "0"}, {"c_QzSoldierCrouching", "1"},
        {"c_QzSoldierLying", "2"}, {"c_SstStand", "1"}, {"c_SstWalk", "2"}, {"c_SstRun", "3"},
        {"c_SstJump", "4"}, {"c_SstToCrouch", "6"}, {"c_SstFromCrouch", "7"}, {"c_SstCrouchMove", "8"},
        {"c_SstToCrawl", "9"}, {"c_SstStandUp", "10"}, {"c_SstCrawlMove", "11"}, {"c_SstToSwim", "12"},
        {"c_SstSwim", "13"}, {"c_SstSwimStand", "14"}, {"c_SstFromSwim", "15"}, {"c_SstHitDamage", "19"},
        {"c_SstKilled", "21"}, {"c_SstHealedByMedic", "22"}, {"c_SstClimbLadder", "23"},
        {"c_SstOpenParachute", "16"}, {"c_SstFallingHigh", "17"}, {"c_SstParachuteLand", "18"},
        {"c_AsmHideWeapon", "2"}, {"c_AsmLockFreeLook", "4"}, {"c_AsmIsSwimming", "8"},
        {"c_AsmIsClimbing", "16"}, {"c_AsmIsCrouching", "32"}, {"c_AsmIsLying", "64"},
        {"c_AsmToCrouching", "128"}, {"c_AsmToLying", "256"}, {"c_AsmLooping", "1"},
        {"c_AsmPlayLooping", "1"}, {"c_AsmPlayOnce", "0"}, {"c_AsmFaceState", "0"}, {"c_AsmWeaponState", "1"},
        {"c_SeatShowHalfBodySoldier", "1"}, {"c_SeatShowFullBodySoldier", "2"}, {"c_SeatShowHeadOfSoldier", "4"},
        {"c_SeatShowStandingSoldier", "16"}, {"c_SeatForceSittingSoldier", "32"}, {"c_OnlyAI", "128"},
        {"c_SeatIsOutside", "8"}, {"c_SeatShowWeapons", "64"}, {"c_CGLandscape", "1"},
        {"c_CGStaticObjects", "2"}, {"c_CGLadders", "4"}, {"c_CGProjectiles", "8"},
    };
    ASSERT_EQ(std::size(constants), 51u);
    for (const auto& [name, value] : constants)
        EXPECT_EQ(run(name), std::make_pair(0, std::string(value))) << name;
    EXPECT_NE(run("c_SstDead").first, 0); // 5 and 20 have no constant

    // A later module's definitions of the same names are refused.
    EXPECT_FALSE(addConstantHelper("c_True", 5));
    EXPECT_EQ(run("c_True").second, "1");
    ObjTemplQZModule::addScriptConstants();
    EXPECT_EQ(run("c_AsmToLying").second, "256");

    // Constants stay for the process: a name of this run's own.
    static int runs = 0;
    const std::string largest = "c_TemplateTestLargest" + std::to_string(++runs);
    // The largest 32-bit unsigned value must print as 4294967295 and not as -1, so it may not pass
    // through a signed int on its way to the script.
    EXPECT_TRUE(addConstantHelper(largest, 4294967295u));
    EXPECT_EQ(run(largest).second, "4294967295");
    // This name has not been defined before, so the refusal cannot come from a duplicate. It lacks
    // the c_ prefix that the accepted names have.
    EXPECT_FALSE(addConstantHelper("TemplateTestPlain", 1));
}

TEST_F(TemplateTest, CommandsStayFiledAfterClose)
{
    // The environment ran init and then close with the probe in the list.
    ConsoleObject* found = mainConsoleObjects().getConsoleObject("objectTemplate", "templateModuleProbe");
    // Compares addresses: the registry has to return the very probe object, not another command
    // filed under the same two names. The loop below asks merely that something is found for each
    // pair.
    EXPECT_EQ(found, &moduleProbeCommand());
    for (ConsoleObject* command : objTemplQZList())
        EXPECT_NE(mainConsoleObjects().getConsoleObject(command->getObjectName(), command->getFunctionName()),
                  nullptr)
            << command->getFunctionName();
}

TEST_F(TemplateTest, InitMakesTheProjectilePoolBeforeAnyWeaponNeedsIt)
{
    // The environment's init is the only one this process ran.
    ASSERT_NE(Projectile::mMemoryPool.pool(), nullptr);
    // Comes after the ASSERT on purpose. Called first, this init could make the pool itself and
    // hide that the module's init had not.
    EXPECT_TRUE(Projectile::mMemoryPool.init()); // made once: a second init keeps it
}
