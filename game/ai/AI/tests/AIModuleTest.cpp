/*
 * Exercises the AI module's class list, init, close, reset and kill against the process-wide
 * objects those calls make and destroy. Most of these objects are reached twice, through a global
 * pointer and through a static instance pointer, and the tests check that the two agree. Since all
 * tests share one process, the fixture resets the module whenever a part is gone, before a test
 * and after it. A gtest environment records what static initialisation left before any test can
 * change it, and a separate test judges that record. Tests that need a game put a stack object
 * into the global game pointer, and the fixture's destructor puts the former one back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>

#include "AIDoubles.h"
#include "WrapperBinding.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/DummyObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/objects/services/IAIKitTemplates.h"
#include "game/objects/tests/NullGame.h"

namespace aitest {
namespace {

// Only the AI level flag matters here. It starts true, so a test that later finds it false knows
// that the module switched it off. The constant reference counts never reach zero, which lets the
// object live on a test's stack.
class AILevelGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
    void setIsAiLevel(bool on) override { aiLevel = on; }
    bool getIsAiLevel() override { return aiLevel; }
    bool aiLevel = true;
};

// Whether a part of the AI is gone or no longer the published one, as the
// module's kill or a test's own registry leaves it.
bool aPartIsGone()
{
    // The null tests are needed beside the comparisons: after a kill both weaponTemplateManager
    // and its m_instance are null, so comparing them alone would call the pair intact. The
    // comparisons catch the other case, a test's own registry that is there but is not the one the
    // global names.
    return !informationManager || !aiConsole || !aiSettings || !aiTemplateManager || !weaponTemplateManager ||
           !kitTemplateManager || !botBehaviourManager || WeaponTemplateManager::m_instance != weaponTemplateManager ||
           AITemplateManager::m_instance != aiTemplateManager || KitTemplateManager::m_instance != kitTemplateManager;
}

class AIModuleTest : public ::testing::Test {
protected:
    // Other tests of this program kill or replace parts of the AI; these
    // start from every part there, as the program's start leaves it, and
    // leave every part there for the tests after them.
    AIModuleTest()
    {
        // A complete set is left as it is, contents included. A test that needs empty registries
        // has to call reset itself.
        if (aPartIsGone())
            module.reset();
    }
    ~AIModuleTest() override
    {
        // The game pointer goes back before the reset. By now the test body has ended and its
        // stack game is destroyed, so a reset that used the pointer would reach a dead object.
        vorn::qz::game = m_previousGame;
        if (aPartIsGone())
            module.reset();
    }

    vorn::qz::ai::Module module;

private:
    // Read while the fixture is constructed, which is before the test body can install its own
    // game.
    vorn::qz::IGame* m_previousGame = vorn::qz::game;
};

TEST_F(AIModuleTest, OffersThePlaceholderClass)
{
    std::vector<mox2::ClassRegInfo> classes;
    module.getClassList(classes);
    // An assertion rather than an expectation, because the lines below index the first entry.
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].classId, 9990003u);
    EXPECT_EQ(classes[0].className, "vorn.qz.ai.DummyObject");
    // The module serves only as some non-null second argument; with one given, create answers null
    // even for the base interface. The next line passes null there and is refused for its
    // interface id instead.
    EXPECT_EQ(classes[0].create(mox2::IID_IBase, reinterpret_cast<mox2::IBase*>(&module)), nullptr);
    EXPECT_EQ(classes[0].create(50040, nullptr), nullptr);
    mox2::IBase* made = classes[0].create(50020, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<DummyObjectTemplate*>(made)->getClassID(), CID_DummyObjectTemplate);
    // The test holds the reference that create handed out and gives it back here.
    made->release();

    std::vector<mox2::SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    EXPECT_EQ(module.queryInterface(40001), nullptr);
    EXPECT_EQ(module.queryInterface(40003), &module);
    EXPECT_EQ(module.queryInterface(40000), &module);
    // The argument decides the result: 1 is accepted and 2 is refused.
    EXPECT_TRUE(module.init(1));
    EXPECT_FALSE(module.init(2));
}

TEST_F(AIModuleTest, KillEmptiesTheAIAndCanBeRepeated)
{
    ASSERT_NE(aiSettings, nullptr);
    // Made before the reset, while the strategy further down is made after it. Both must be gone
    // from the listings once kill has run.
    AILandingZoneManager::m_instance->createLandingZone("z", mox2::Pos2(0, 0), mox2::Pos2(1, 1), LZXMin);
    EXPECT_EQ(module.reset(), "AI reseted.");
    // The registries get some content, so that kill has to tear down filled ones and not just the
    // empty ones a reset leaves.
    aiTemplateManager->create("jeep");
    aiTemplatePlugInManager->create("Cover", "wall");
    aiTemplateManager->addPlugIn("wall");
    weaponTemplateManager->create("rifle");
    kitTemplateManager->create("scout", vorn::qz::KTScout);
    // The pointer is kept to show after the kill that the manager is still the same object and was
    // not replaced by a new one.
    StrategyManager* strategies = StrategyManager::getInstance();
    ASSERT_NE(strategies, nullptr) << "made at program start";
    strategies->createStrategy("A");
    EXPECT_EQ(module.kill(), "AI shut down.");
    EXPECT_EQ(aiSettings, nullptr);
    // The static instance is checked along with the global, since clearing just one of them would
    // leave the other pointing at a deleted object.
    EXPECT_EQ(IAISettings::instance, nullptr);
    EXPECT_EQ(aiTemplateManager, nullptr);
    EXPECT_EQ(AITemplateManager::m_instance, nullptr);
    EXPECT_EQ(aiTemplatePlugInManager, nullptr);
    EXPECT_EQ(AITemplatePlugInManager::m_instance, nullptr);
    EXPECT_EQ(weaponTemplateManager, nullptr);
    EXPECT_EQ(WeaponTemplateManager::m_instance, nullptr);
    EXPECT_EQ(kitTemplateManager, nullptr);
    EXPECT_EQ(KitTemplateManager::m_instance, nullptr);
    EXPECT_EQ(mox2::world::objectAI, nullptr);
    EXPECT_EQ(IAIKitTemplates::instance, nullptr);
    EXPECT_EQ(informationManager, nullptr);
    EXPECT_EQ(botBehaviourManager, nullptr);
    EXPECT_EQ(BotBehaviourManager::m_instance, nullptr);
    EXPECT_EQ(vorn::qz::getChallengeAISettings(), nullptr);
    // The strategy and landing zone managers survive, empty.
    EXPECT_EQ(StrategyManager::getInstance(), strategies);
    EXPECT_EQ(strategies->listStrategies(), "");
    EXPECT_EQ(strategies->getActiveStrategyName(), "No Strategiws");
    ASSERT_NE(AILandingZoneManager::m_instance, nullptr);
    EXPECT_EQ(AILandingZoneManager::m_instance->listZones(), "");
    // The second kill meets pointers that are already null and still has to give the same answer.
    EXPECT_EQ(module.kill(), "AI shut down.");
    EXPECT_EQ(aiSettings, nullptr);
}

TEST_F(AIModuleTest, ResetMakesFreshSettingsOnANonAILevel)
{
    AILevelGame game;
    vorn::qz::game = &game;
    // Marks the old settings: 2 sides now, 0 after the reset, so the later check cannot pass on
    // the old object's values.
    aiSettings->setNSides(2);
    ASSERT_NE(informationManager, nullptr) << "made at program start";
    ASSERT_NE(botBehaviourManager, nullptr);
    std::string curve = "c";
    // Marks the old behaviour registry in the same way; the curve "c" must not be found
    // afterwards.
    botBehaviourManager->createUCConstant(curve, 1.0f);
    // Takes a handle from the old pool, so that a pool merely carried over would show up in the
    // free slot checks after the reset.
    informationManager->m_pool->allocateHandle(nullptr);
    EXPECT_EQ(module.reset(), "AI reseted.");
    ASSERT_NE(informationManager, nullptr);
    EXPECT_EQ(informationManager->m_pool->getFirstFree(), 1) << "a fresh pool, every slot free";
    EXPECT_EQ(informationManager->m_pool->getLastFree(), 65535);
    ASSERT_NE(aiSettings, nullptr);
    EXPECT_EQ(IAISettings::instance, aiSettings);
    ASSERT_NE(botBehaviourManager, nullptr);
    EXPECT_EQ(BotBehaviourManager::m_instance, botBehaviourManager);
    EXPECT_EQ(botBehaviourManager->getUrgeCurve("c"), nullptr) << "a fresh registry";
    EXPECT_EQ(aiSettings->getNSides(), 0);
    EXPECT_EQ(aiSettings->getSAIUpdateFrequency(), 35.0f);
    // The flag began as true in AILevelGame, so false shows that the reset told the game.
    EXPECT_FALSE(game.aiLevel);

    // Fresh registries, reached through their instances and the world's slot.
    ASSERT_NE(aiTemplateManager, nullptr);
    EXPECT_EQ(AITemplateManager::m_instance, aiTemplateManager);
    EXPECT_EQ(AITemplatePlugInManager::m_instance, aiTemplatePlugInManager);
    EXPECT_EQ(WeaponTemplateManager::m_instance, weaponTemplateManager);
    EXPECT_EQ(KitTemplateManager::m_instance, kitTemplateManager);
    EXPECT_NE(mox2::world::objectAI, nullptr);
    EXPECT_NE(IAIKitTemplates::instance, nullptr);
    EXPECT_EQ(aiTemplateManager->create("jeep"), "AITemplate 'jeep' successfully created");
    // Seven per-target values, as at program start.
    EXPECT_EQ(weaponTemplateManager->create("rifle"), "WeaponTemplate 'rifle' successfully created");
    EXPECT_EQ(weaponTemplateManager->getTemplate("rifle")->getNStrengths(), 7);
    kitTemplateManager->create("scout", vorn::qz::KTScout);
    // The second reset runs over registries that now hold "jeep", "rifle" and a scout kit. The
    // lookups below must come back null, which shows that old content is dropped and not only that
    // new names can be added.
    EXPECT_EQ(module.reset(), "AI reseted.");
    EXPECT_EQ(aiTemplateManager->getTemplate("jeep"), nullptr);
    EXPECT_EQ(aiTemplateManager->getActive(), "");
    EXPECT_EQ(weaponTemplateManager->getTemplate("rifle"), nullptr);
    EXPECT_EQ(kitTemplateManager->getTemplate(vorn::qz::KTScout), nullptr);
}

// What the program's start left, read before any test runs: the tests of
// this program reset, kill and replace these objects, in any order.
struct StartUpState {
    bool informationManager = false;
    // Stays 0 when there is no information manager, which the check against 65535 then reports.
    int lastFreeHandle = 0;
    bool aiConsole = false;
    // The published flags only say that two pointers are equal, which two nulls also are. This one
    // therefore has to be read together with aiConsole above.
    bool consolePublished = false;
    bool aiTemplateManager = false;
    bool templatesPublished = false;
    bool plugInsPublished = false;
    bool weaponTemplateManager = false;
    bool weaponsPublished = false;
    int weaponStrengths = 0;
    bool kitTemplateManager = false;
    bool kitsPublished = false;
    bool botBehaviourManager = false;
    bool behavioursPublished = false;
    bool aiSettings = false;
    bool settingsPublished = false;
    bool settingsModifierPublished = false;
    bool smartFunctions = false;
    bool strategies = false;
    bool strategicObjects = false;
    bool aiMain = false;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// are initialised. The snapshot writes it and the start-up test reads it.
StartUpState& startUpState()
{
    static StartUpState state;
    return state;
}

class StartUpSnapshot : public ::testing::Environment {
public:
    // gtest calls this after static initialisation and before the first test, the one moment when
    // the start-up objects are still untouched.
    void SetUp() override
    {
        StartUpState& s = startUpState();
        s.informationManager = informationManager != nullptr;
        s.lastFreeHandle = informationManager ? informationManager->m_pool->getLastFree() : 0;
        s.aiConsole = aiConsole != nullptr;
        s.consolePublished = AIConsole::m_instance == aiConsole;
        s.aiTemplateManager = aiTemplateManager != nullptr;
        s.templatesPublished = AITemplateManager::m_instance == aiTemplateManager;
        s.plugInsPublished = AITemplatePlugInManager::m_instance == aiTemplatePlugInManager;
        s.weaponTemplateManager = weaponTemplateManager != nullptr;
        s.weaponsPublished = WeaponTemplateManager::m_instance == weaponTemplateManager;
        s.weaponStrengths = weaponTemplateManager ? weaponTemplateManager->getStrengthCount() : 0;
        s.kitTemplateManager = kitTemplateManager != nullptr;
        s.kitsPublished = KitTemplateManager::m_instance == kitTemplateManager;
        s.botBehaviourManager = botBehaviourManager != nullptr;
        s.behavioursPublished = BotBehaviourManager::m_instance == botBehaviourManager;
        s.aiSettings = aiSettings != nullptr;
        s.settingsPublished = IAISettings::instance == aiSettings;
        // The same settings object is published through two interfaces, and each comparison
        // converts aiSettings to the interface type of its instance pointer.
        s.settingsModifierPublished = IAISettingsModifier::instance == aiSettings;
        s.smartFunctions = SmartFunctionContainer::m_instance != nullptr;
        s.strategies = StrategyManager::getInstance() != nullptr;
        s.strategicObjects = AIStrategicObjectManager::getInstance() != nullptr;
        s.aiMain = IAIMain::instance != nullptr;
    }
};

::testing::Environment* const startUpSnapshot = ::testing::AddGlobalTestEnvironment(new StartUpSnapshot);

// A plain TEST without the fixture, so no module is made or reset for it. It reads the recorded
// state alone and gives the same result wherever it falls in the test order.
TEST(AIModuleStartUpTest, TheStartUpObjectsArePublishedBeforeTheModuleStarts)
{
    const StartUpState& s = startUpState();
    EXPECT_TRUE(s.informationManager);
    EXPECT_EQ(s.lastFreeHandle, 65535);
    EXPECT_TRUE(s.aiConsole);
    EXPECT_TRUE(s.consolePublished);
    EXPECT_TRUE(s.aiTemplateManager);
    EXPECT_TRUE(s.templatesPublished);
    EXPECT_TRUE(s.plugInsPublished);
    EXPECT_TRUE(s.weaponTemplateManager);
    EXPECT_TRUE(s.weaponsPublished);
    // Seven per-target values for every weapon template.
    EXPECT_EQ(s.weaponStrengths, 7);
    EXPECT_TRUE(s.kitTemplateManager);
    EXPECT_TRUE(s.kitsPublished);
    EXPECT_TRUE(s.botBehaviourManager);
    EXPECT_TRUE(s.behavioursPublished);
    EXPECT_TRUE(s.aiSettings);
    EXPECT_TRUE(s.settingsPublished);
    EXPECT_TRUE(s.settingsModifierPublished);
    EXPECT_TRUE(s.smartFunctions);
    EXPECT_TRUE(s.strategies);
    EXPECT_TRUE(s.strategicObjects);
    // The AI main object comes with "AI.init" only.
    EXPECT_FALSE(s.aiMain);
}

// A command the test adds to the AI's list before the module starts, under
// the "AI" group.
mox2::ConsoleObject& moduleProbe()
{
    // The probe enters this private list when it is constructed, so it joins the AI's list only
    // when a test pushes it there. All three objects are static because the console registry still
    // points at the probe after the test has ended.
    static std::list<mox2::ConsoleObject*> own;
    // Has to be constructed before the probe, which takes its "AI" group from these defaults.
    static mox2::SetConsoleClassDefaults group("AI", mox2::fullAccess);
    static mox2::ConsoleMethod<int(), [] { return 7; }> probe{own, mox2::ConsoleName::Dynamic, "moduleProbe"};
    return probe;
}

TEST_F(AIModuleTest, InitFilesTheCommandListAndCloseKeepsIt)
{
    mox2::ConsoleObject& probe = moduleProbe();
    // The group given as "AI" is kept with a lower-case first letter, yet the lookups below find
    // it as "AI" and as "ai".
    EXPECT_STREQ(probe.getObjectName(), "aI");
    aiList().push_back(&probe);
    // A copy, because the probe is taken off the AI's list again after init while the comparison
    // still needs the list as init saw it.
    const std::list<mox2::ConsoleObject*> listed = aiList();
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("AI", "moduleProbe"), nullptr) << "not before init";
    // Init binds the tuning tree, after the reflection's types.
    bindAIWrappers();
    EXPECT_TRUE(module.init());
    aiList().remove(&probe);
    // Every command of the list is filed, in the list's order, behind what
    // was filed before.
    const std::list<mox2::ConsoleObject*>& all = mox2::mainConsoleObjects().getConsoleObjects();
    // Keeps std::prev below from stepping back past the beginning. With 10 commands filed and 3
    // listed, the comparison starts at the eighth.
    ASSERT_GE(all.size(), listed.size());
    EXPECT_TRUE(std::equal(listed.begin(), listed.end(), std::prev(all.end(), static_cast<long>(listed.size()))));
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("AI", "moduleProbe"), &probe);
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("ai", "MODULEPROBE"), &probe);
    EXPECT_TRUE(module.close());
    EXPECT_EQ(mox2::mainConsoleObjects().getConsoleObject("AI", "moduleProbe"), &probe) << "close removes nothing";
}

TEST_F(AIModuleTest, TheConsoleObjectComesWithResetAndGoesFirstAtKill)
{
    AILevelGame game;
    vorn::qz::game = &game;
    EXPECT_EQ(module.reset(), "AI reseted.");
    ASSERT_NE(aiConsole, nullptr);
    EXPECT_EQ(AIConsole::m_instance, aiConsole);
    // The fake clock is in place before the console's init, which creates the AI main object.
    AIMain::setClock(&readFakeNow);
    aiConsole->init(0);
    EXPECT_NE(IAIMain::instance, nullptr);
    // The reset above already switched the flag off, so it is raised again to let the last check
    // see what kill does.
    game.aiLevel = true;
    module.kill();
    // Takes the fake clock out again, so that tests after this one do not run on it.
    AIMain::setClock(nullptr);
    EXPECT_EQ(aiConsole, nullptr);
    EXPECT_EQ(AIConsole::m_instance, nullptr);
    EXPECT_EQ(IAIMain::instance, nullptr);
    EXPECT_FALSE(game.aiLevel);
}

} // namespace
} // namespace aitest
