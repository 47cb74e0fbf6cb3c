/*
 * Drives AIMain frame by frame on a fake clock and reads the outcome from the doubles. tick()
 * advances game time and action() runs one frame, which hands time budgets to a strategic AI and
 * the bot manager. A bot manager, script manager or path finder declared in a test is passed to
 * nobody: AIMain uses it because it exists, and stops when its scope ends. Clock, factory,
 * settings and the list of strategic updates are program-wide, so the fixture sets them up before
 * each test and puts the clock, factory and settings back after it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AIDoubles.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "core/math/Mat4.h"
#include "core/math/MathUtils.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/tests/WorldModules.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/AIDebugRenderer.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/tests/NullScriptManager.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"

#include "engine/world/tests/CameraFakes.h"
#include "engine/world/tests/PlayerFakes.h"

namespace aitest {
namespace {

// A fresh AI main object on the program's settings, with the fake clock and
// strategic AIs of the doubles.
class AIMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { worldtest::registerWorldModules(); }
    void SetUp() override
    {
        // The AI's program-wide objects made afresh, whatever an earlier
        // test left of them.
        Module().reset();
        ASSERT_NE(aiSettings, nullptr);
        aiSettings->reset();
        // Clock and factory go in before AIMain is constructed, so nothing it does from then on
        // reads real time or makes a real strategic AI.
        AIMain::setClock(&readFakeNow);
        AIMain::setSAIFactory(&SAIDouble::create);
        // The list is static and would still hold the updates of an earlier test.
        SAIDouble::updates().clear();
        main = std::make_unique<AIMain>();
    }
    void TearDown() override
    {
        // The main object ends while the fake clock and factory are still in place; only then are
        // they taken out.
        main.reset();
        AIMain::setClock(nullptr);
        AIMain::setSAIFactory(nullptr);
        aiSettings->reset();
    }

    std::unique_ptr<AIMain> main;
};

// One frame at 30 per second, 33.3 ms. At the quotient of 0.2 the AI's share is 6.67 ms, and 95
// percent of that, 6.33 ms, is given out.
constexpr float kStep = 1.0f / 30.0f;

TEST_F(AIMainTest, TheFrameBudgetIsSplitBetweenOneSideAndTheBots)
{
    BotManagerDouble bots;
    aiSettings->setNSides(2);
    main->createSAI();
    main->setSAIEnable(true);
    main->tick(kStep);
    EXPECT_TRUE(main->action(kStep));
    const double t = static_cast<double>(kStep) * 0.2;
    ASSERT_EQ(SAIDouble::updates().size(), 1u);
    // One side is served although two exist. It gets an eighth of 6.33 ms, about 0.79 ms, and the
    // bots the other 5.54 ms. The fake clock stands still here, so no time spent is deducted.
    EXPECT_EQ(SAIDouble::updates()[0].second, static_cast<float>(t * 0.95 * 0.125));
    ASSERT_EQ(bots.budgets.size(), 1u);
    EXPECT_DOUBLE_EQ(bots.budgets[0], t * 0.95 * 0.875);

    main->setSAIEnable(false);
    main->action(kStep);
    EXPECT_EQ(SAIDouble::updates().size(), 1u);
    // With the strategic AI off, its share goes to the bots.
    EXPECT_DOUBLE_EQ(bots.budgets[1], t * 0.95);

    // The quotient is the fraction of the step given to the AI, whatever it is.
    for (double q : {-1.0, 20.0}) {
        // Neither value is clamped: 20 gives the bots 0.633 s for a step of 0.033 s, and -1 a
        // negative budget.
        main->setAISystemQuotient(q);
        EXPECT_EQ(main->getAISystemQuotient(), q);
        main->action(kStep);
        EXPECT_DOUBLE_EQ(bots.budgets.back(), static_cast<double>(kStep) * q * 0.95);
    }
}

// Records how many strategic updates had run when the scripts ran.
class ScriptsAfterSAI : public vorn::qz::ai::test::NullScriptManager {
public:
    void updateRunningScripts() override { seen.push_back(SAIDouble::updates().size()); }
    std::vector<std::size_t> seen;
};

TEST_F(AIMainTest, ScriptsRunOnceAFrameAfterTheStrategicAIWhileAManagerExists)
{
    BotManagerDouble bots;
    aiSettings->setNSides(2);
    main->createSAI();
    main->setSAIEnable(true);
    main->tick(kStep);
    main->action(kStep);
    {
        ScriptsAfterSAI scripts;
        main->action(kStep);
        main->action(kStep);
        // One update ran before the script manager existed. Each later frame adds its own before
        // the scripts run, hence 2 and 3; scripts running first would have seen 1 and 2.
        EXPECT_EQ(scripts.seen, (std::vector<std::size_t>{2, 3}));
    }
    // Without a manager the step is skipped.
    EXPECT_TRUE(main->action(kStep));
}

TEST_F(AIMainTest, SidesAreServedInTurnAndOnlySidesOneAndTwoExist)
{
    // More sides than the AI knows: the tables hold sides 1 and 2.
    aiSettings->setNSides(3);
    main->createSAI();
    // The list holds living doubles only, as each removes itself when destroyed.
    EXPECT_EQ(SAIDouble::made().size(), 2u);
    EXPECT_NE(main->getSAI(1), nullptr);
    EXPECT_NE(main->getSAI(2), nullptr);
    EXPECT_EQ(main->getSAI(3), nullptr);
    EXPECT_EQ(main->getSAI(0), nullptr);
    main->setSAIEnable(true);
    main->tick(kStep);
    for (int i = 0; i < 4; ++i)
        main->action(kStep);
    std::vector<int> sides;
    for (const auto& [side, budget] : SAIDouble::updates())
        sides.push_back(side);
    // One side is served per frame, so four frames go twice round the two sides.
    EXPECT_EQ(sides, (std::vector<int>{1, 2, 1, 2}));

    main->setSAIMapXDimension(16);
    main->setSAIMapYDimension(8);
    for (SAIDouble* sai : SAIDouble::made()) {
        EXPECT_EQ(sai->mapX, 16);
        EXPECT_EQ(sai->mapY, 8);
    }
    EXPECT_TRUE(main->resetLevel());
    for (SAIDouble* sai : SAIDouble::made())
        EXPECT_EQ(sai->resets, 1);
}

TEST_F(AIMainTest, TheOptionalTailRunsOnlyWithinTheBudget)
{
    BotManagerDouble bots;
    main->tick(kStep);
    AIDebugRenderer* renderer = main->debugRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(IAIDebugRenderer::instance, renderer);
    // Overrunning: the frame ends after the bots; the renderer keeps its switch.
    bots.overrun = 2.0;
    main->action(kStep);
    EXPECT_TRUE(renderer->isEnabled());
    // The checkpoint is the last one the frame passed, so it tells where the frame ended.
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "BotManager::actionEnd");
    // Within the budget the tail runs: stats are not rendered on the server.
    bots.overrun = 0.5;
    main->action(kStep);
    EXPECT_FALSE(renderer->isEnabled());
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AI End");
}

TEST_F(AIMainTest, UpdateTimeIsMeasuredFromTheFrameStart)
{
    // action() marks the frame start even for a step of zero. The elapsed time then follows the
    // clock alone.
    main->action(0.0f);
    EXPECT_EQ(main->getUpdateTime(), 0.0);
    advanceFakeNow(1.75);
    EXPECT_DOUBLE_EQ(main->getUpdateTime(), 1.75);
    main->tick(0.5f);
    main->tick(0.25f);
    // Game time is the sum of the steps, while the increase holds just the last one. Both steps
    // are exact in binary, so plain equality holds.
    EXPECT_EQ(main->getGameTime(), 0.75f);
    EXPECT_EQ(main->getTimeIncrease(), 0.25f);
    main->resetGameTime();
    EXPECT_EQ(main->getGameTime(), 0.0f);
}

TEST_F(AIMainTest, AStarResourcesFollowTheBotCount)
{
    BotManagerDouble bots;
    PathsDouble paths;
    // Well above the counts used here, so the maximum does not refuse a bot.
    aiSettings->setMaxNBots(100);
    for (int i = 0; i < 6; ++i)
        bots.add(1);
    EXPECT_TRUE(main->addBot(nullptr, 1, nullptr, nullptr, nullptr));
    // The count includes the bot just added: six were put straight into the double and the seventh
    // came through AIMain.
    EXPECT_EQ(paths.resources.back(), 7u);
    bots.add(1);
    EXPECT_TRUE(main->addBot(nullptr, 1, nullptr, nullptr, nullptr));
    EXPECT_EQ(paths.resources.back(), 4u);
    bots.bots.pop_back();
    EXPECT_TRUE(main->addUnspawnedBot(nullptr, 1, nullptr, nullptr));
    // Both this call and the one before end with nine bots in the double, yet adding an unspawned
    // bot sets 5 searches where addBot() sets 4.
    EXPECT_EQ(paths.resources.back(), 5u);
}

TEST_F(AIMainTest, BotsGoToTheirSideUpToTheMaximum)
{
    BotManagerDouble bots;
    aiSettings->setNSides(2);
    main->createSAI();
    aiSettings->setMaxNBots(2);
    // The pointer only has to be non-null; the double stores it and never follows it. Since the
    // double declines to reactivate, a new bot is made, with index 0 and player id 100 on side 2.
    EXPECT_TRUE(main->activateBot(reinterpret_cast<mox2::world::IPlayer*>(&bots), 2, "a"));
    EXPECT_TRUE(main->addUnspawnedBot(nullptr, 1, nullptr, nullptr));
    auto* side1 = static_cast<SAIDouble*>(main->getSAI(1));
    auto* side2 = static_cast<SAIDouble*>(main->getSAI(2));
    EXPECT_EQ(side2->bots.size(), 1u);
    EXPECT_EQ(side1->bots.size(), 1u);
    // At the maximum: refused, the side is not told.
    EXPECT_FALSE(main->addUnspawnedBot(nullptr, 1, nullptr, nullptr));
    EXPECT_EQ(side1->bots.size(), 1u);
    EXPECT_EQ(bots.getBotCount(), 2u);
    // A null player is refused; a reactivated bot is no new one.
    EXPECT_FALSE(main->activateBot(nullptr, 1, "b"));
    bots.reactivates = true;
    // Reactivation succeeds even at the maximum, because it adds nothing to the count.
    EXPECT_TRUE(main->activateBot(reinterpret_cast<mox2::world::IPlayer*>(&bots), 1, "b"));
    EXPECT_EQ(bots.getBotCount(), 2u);

    int player = 0;
    EXPECT_TRUE(main->deactivateBot(player, 1));
    // The double detaches the player while deactivating, after which the bot reports -1. Getting
    // 101 back means the id was read before that.
    EXPECT_EQ(player, 101);
    EXPECT_TRUE(side1->bots.empty());
    // The side's one bot is already deactivated, so the call fails and the id is set to -1.
    EXPECT_FALSE(main->deactivateBot(player, 1));
    EXPECT_EQ(player, -1);
    EXPECT_TRUE(main->deactivateBot(100));
    EXPECT_TRUE(side2->bots.empty());
    EXPECT_FALSE(main->deactivateBot(7));
}

TEST_F(AIMainTest, PlayerQueueCameraAndSwitches)
{
    EXPECT_EQ(main->popPlayer(), nullptr);
    // The addresses are only compared, never followed. Players come out in the order they went in,
    // and an empty queue gives null.
    auto* a = reinterpret_cast<mox2::world::IPlayer*>(0x10);
    auto* b = reinterpret_cast<mox2::world::IPlayer*>(0x20);
    main->addNewPlayer(a);
    main->addNewPlayer(b);
    EXPECT_EQ(main->popPlayer(), a);
    EXPECT_EQ(main->popPlayer(), b);
    EXPECT_EQ(main->popPlayer(), nullptr);

    // No bots: the camera stays detached.
    main->setAttachCamera(true);
    EXPECT_FALSE(main->getAttachCamera());
    BotManagerDouble bots;
    bots.add(1);
    bots.add(2);
    main->setAttachCamera(true);
    EXPECT_TRUE(main->getAttachCamera());
    main->attachCameraCycle();
    // The index starts at 0 and wraps at the bot count: with two bots it goes to 1 and back to 0.
    EXPECT_EQ(main->getAttachedBot(), 1u);
    main->attachCameraCycle();
    EXPECT_EQ(main->getAttachedBot(), 0u);

    main->setSkipFramesDif(5);
    EXPECT_EQ(main->skipFramesDif(), 5);
    main->setSkipFramesDif(7);
    // The result is the change from the value set before: 7 - 5 = 2.
    EXPECT_EQ(main->skipFramesDif(), 2);

    // Two zero parts have no sum to divide by, and the shares read 0.875 and 0.125. Parts 3 and 1
    // are normalised to 0.75 and 0.25.
    main->setAISystemComponentsQuotient(0, 0);
    EXPECT_EQ(main->getBotManagerQuotient(), 0.875);
    EXPECT_EQ(main->getSAIQuotient(), 0.125);
    main->setAISystemComponentsQuotient(3, 1);
    EXPECT_EQ(main->getBotManagerQuotient(), 0.75);
    EXPECT_EQ(main->getSAIQuotient(), 0.25);

    EXPECT_TRUE(main->getShowStrategies());
    main->showBot(true);
    EXPECT_TRUE(main->getShowBotUrgencies());
    main->showStrategic(false);
    EXPECT_FALSE(main->getShowStrategicAreas());
    EXPECT_TRUE(main->getShowBotStats());
    EXPECT_FALSE(main->isDrawEnabled());
    EXPECT_FALSE(main->isRenderStatsEnabled());
}

// A plain object of a bounding radius the test sets.
class SizedObject : public mox2::world::SimpleObject {
public:
    explicit SizedObject(float radius) : SimpleObject(objectTemplate()), radius(radius) {}
    float getBoundingRadius() const override { return radius; }
    float radius;
};

// While attached, each frame puts the local player's camera behind the
// attached bot's view point by its equipment's bounding radius, looking the
// same way; a bot index beyond the bots places nothing.
TEST_F(AIMainTest, TheAttachedCameraSitsBehindTheBotsViewPoint)
{
    // The record must be in the information manager's own pool, as the bot's equipment handle is
    // looked up there.
    InformationPool& pool = *informationManager->m_pool;
    auto* equipment = new SizedObject(4.0f);
    knowledgetest::FakeAIObject aiObject;
    aiObject.world = equipment;
    auto record = std::make_unique<InformationDummy>(mox2::Vec3(), 1, 0);
    record->m_object = &aiObject;
    auto* view = new mox2::world::SimpleObject(objectTemplate());
    mox2::Mat4 eye;
    // The quarter turn puts the view's forward direction on the x axis, so a camera that ignored
    // the rotation would end up in the wrong place.
    mox2::setRotateAboutLine(eye, 90.0f, mox2::Vec3(0, 1, 0));
    eye.setPosition(mox2::Vec3(10, 2, 30));
    view->setAbsoluteTransformation(eye);
    // One camera supplies the view point of the bot's player, the other is the local human's,
    // whose object AIMain moves.
    CameraDouble botCamera, humanCamera;
    botCamera.object = view;
    auto* placed = new mox2::world::SimpleObject(objectTemplate());
    humanCamera.object = placed;
    worldtest::FakePlayer driver("driver"), human("human");
    driver.camera = &botCamera;
    human.camera = &humanCamera;
    AIPlayer botPlayer(&driver);
    mox2::world::PlayerManager players;
    mox2::world::playerManager = &players;

    BotManagerDouble bots;
    bots.add(1);
    bots.add(1);
    bots.bots[1]->player = &botPlayer;
    const AIHandle handle = pool.allocateHandle(record.get());
    // Only bot 1 has a player and equipment, and one camera cycle from index 0 attaches to it.
    bots.bots[1]->equipment = handle;
    main->setAttachCamera(true);
    main->attachCameraCycle();
    main->tick(kStep);
    main->action(kStep);
    EXPECT_EQ(placed->getAbsolutePosition(), mox2::Vec3()) << "no local player, as on this server";

    players.setLocalHumanPlayer(&human);
    main->action(kStep);
    const mox2::Vec3 forward = eye.getRow(2);
    // Row 2 of the matrix is the forward axis. The camera sits 4 m back along it, the radius of
    // the equipment.
    const mox2::Vec3 expected = mox2::Vec3(10, 2, 30) - forward * 4.0f;
    EXPECT_NEAR((placed->getAbsolutePosition() - expected).length(), 0.0f, 1e-4f);
    EXPECT_NEAR((placed->getAbsoluteTransformation().getRow(2) - forward).length(), 0.0f, 1e-5f);

    // Moving the object back to the origin first makes any placement visible. The attached index
    // is still 1 while just bot 0 remains.
    placed->setAbsolutePosition(mox2::Vec3());
    bots.bots.pop_back();
    main->action(kStep);
    EXPECT_EQ(placed->getAbsolutePosition(), mox2::Vec3()) << "the attached bot is gone";

    // The global goes back to null before the local player manager ends, and the handle is freed
    // while its record is still alive.
    mox2::world::playerManager = nullptr;
    pool.freeHandle(handle);
    placed->release();
    view->release();
    equipment->release();
}

TEST_F(AIMainTest, RandomValuesLieInTheUnitIntervalAndNeverAtZero)
{
    // The copy must be taken before the first draw. It then yields the same raw numbers without
    // advancing the main object's generator.
    mox2::Random copy = main->random();
    for (int i = 0; i < 1000; ++i) {
        const float v = main->getAIRandomValue();
        EXPECT_EQ(v, mox2::uniformFromRaw(copy.getRaw()));
        EXPECT_GT(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    // The largest raw value gives exactly 1, the smallest 2^-23.
    EXPECT_EQ(mox2::uniformFromRaw(0x7FFFFFFE), 1.0f);
    EXPECT_EQ(mox2::uniformFromRaw(1), 1.0f / 8388608.0f);
}

TEST_F(AIMainTest, ResetBuildsThePartsAgainWithTheResetShares)
{
    main->init(0);
    EXPECT_TRUE(main->isInitialised());
    // These settings differ from what reset() leaves, so the checks below show that each was
    // really put back.
    main->setAISystemQuotient(0.5);
    main->setSAIEnable(true);
    main->tick(1.0f);
    AIDebugRenderer* before = main->debugRenderer();
    EXPECT_TRUE(main->reset());
    // Comparing with the old address would prove nothing, since the new renderer may get the same
    // memory.
    EXPECT_NE(main->debugRenderer(), nullptr);
    EXPECT_EQ(IAIDebugRenderer::instance, main->debugRenderer());
    (void)before;
    // The object has to be initialised again after a reset.
    EXPECT_FALSE(main->isInitialised());
    EXPECT_FALSE(main->getSAIEnable());
    EXPECT_EQ(main->getAISystemQuotient(), 0.2);
    // A reset leaves shares of 3 to 1, not the 7 to 1 a newly constructed object uses.
    EXPECT_EQ(main->getBotManagerQuotient(), 0.75);
    EXPECT_EQ(main->getSAIQuotient(), 0.25);
    EXPECT_EQ(main->getGameTime(), 0.0f);
    // A fresh bot manager of its own.
    EXPECT_NE(IBotManager::instance, nullptr);
    EXPECT_EQ(IBotManager::instance->getBotCount(), 0u);
}

TEST_F(AIMainTest, InitMakesTheEnvironmentThatOutlivesReset)
{
    // Construction alone makes no environment; init() does, and it goes only with the main object.
    EXPECT_EQ(IAIEnvironment::instance, nullptr);
    main->init(0);
    ASSERT_NE(IAIEnvironment::instance, nullptr);
    const int sides = aiSettings->getNSides();
    EXPECT_NE(IAIEnvironment::instance->getInformationGrid(sides, true), nullptr);
    // Grids are numbered up to and including the number of sides; one beyond gives null.
    EXPECT_EQ(IAIEnvironment::instance->getInformationGrid(sides + 1, true), nullptr);
    main->init(0);
    EXPECT_NE(IAIEnvironment::instance, nullptr);
    main->reset();
    EXPECT_NE(IAIEnvironment::instance, nullptr);
    main.reset();
    EXPECT_EQ(IAIEnvironment::instance, nullptr);
}

TEST_F(AIMainTest, TheMainObjectPublishesItselfWhileItLives)
{
    EXPECT_EQ(IAIMain::instance, main.get());
    EXPECT_EQ(IAITimer::instance, main.get());
    EXPECT_EQ(mox2::world::objectAIMain, main.get());
    // The collision handler comes and goes with the parts.
    EXPECT_NE(IAICollisionHandler::instance, nullptr);
    // The newer object takes over the published pointers while the older one is still alive.
    auto second = std::make_unique<AIMain>();
    EXPECT_EQ(IAIMain::instance, second.get());
    main.reset();
    // The ending object clears the pointers whichever object they name, so they are null here
    // although the second is still alive.
    EXPECT_EQ(IAIMain::instance, nullptr);
    EXPECT_EQ(IAITimer::instance, nullptr);
    second.reset();
    EXPECT_EQ(mox2::world::objectAIMain, nullptr);
    EXPECT_EQ(IAICollisionHandler::instance, nullptr);
}

TEST_F(AIMainTest, FrustumsKeepTheFirstCopyWithTheLatestTime)
{
    mox2::Frustum first, second;
    first.setupOrtho(2, 2, 1, 10);
    second.setupOrtho(4, 4, 1, 10);
    main->addFrustumToDraw(3, first);
    main->tick(4.0f);
    main->addFrustumToDraw(3, second);
    ASSERT_EQ(main->frustums().size(), 1u);
    // Adding the same id again makes no second entry; it moves the entry's time from 0 to 4.
    EXPECT_EQ(main->frustums().at(3)->time, 4.0f);
    // Game time is now 14.5, which makes the entry 10.5 s old, and drawing drops it.
    main->tick(10.5f);
    main->drawFrustums();
    EXPECT_TRUE(main->frustums().empty());
}

TEST_F(AIMainTest, ObjectChainsAnswerFalseAtTheFirstMissingLink)
{
    // The cast selects the object overload, as there is another that takes a record handle.
    EXPECT_FALSE(main->isHumanPlayer(static_cast<IAIObject*>(nullptr)));
    EXPECT_FALSE(main->isHumanPlayer(0x00010001));
    EXPECT_FALSE(main->botIsParachuting(nullptr));
    EXPECT_FALSE(AIMain::objectIsParachuting(nullptr));
}

TEST_F(AIMainTest, ConstructionFillsTheShapingCurves)
{
    // The tables belong to the curve classes and may already be filled. They have to be emptied
    // first, or the checks could pass without the constructor doing anything.
    main.reset();
    {
        // Instances release the class tables when they go.
        SCurve s;
        JCurve j;
        DecleiningSlopeCurve d;
    }
    ASSERT_EQ(SCurve::curveValues, nullptr);
    main = std::make_unique<AIMain>();
    ASSERT_NE(SCurve::curveValues, nullptr);
    ASSERT_NE(JCurve::curveValues, nullptr);
    ASSERT_NE(DecleiningSlopeCurve::curveValues, nullptr);
    EXPECT_NEAR(SCurve::curveValues[25], 0.0872565f, 1e-6f);
    // 0.531441 is 0.9 to the sixth power, so entry 90 matches an input of 0.90.
    EXPECT_NEAR(JCurve::curveValues[90], 0.531441f, 1e-6f);
    EXPECT_NEAR(DecleiningSlopeCurve::curveValues[50], 0.894737f, 1e-6f);
}

TEST_F(AIMainTest, RecordHandlesLeadToTheObjectsPlayer)
{
    ASSERT_NE(informationManager, nullptr);
    InformationPool& pool = *informationManager->m_pool;
    worldtest::FakePlayer human("human");
    worldtest::FakePco vehicle;
    // The lookup runs from handle to record, AI object, world object and player. The steps below
    // change or break one link at a time.
    vehicle.player = &human;
    knowledgetest::FakeAIObject object;
    object.world = &vehicle;
    auto record = std::make_unique<InformationDummy>(mox2::Vec3(), 1, 0);
    record->m_object = &object;
    const std::uint32_t handle = pool.allocateHandle(record.get());

    EXPECT_TRUE(main->isHumanPlayer(static_cast<int>(handle)));
    human.setIsAIPlayer(true);
    EXPECT_FALSE(main->isHumanPlayer(static_cast<int>(handle)));
    human.setIsAIPlayer(false);
    EXPECT_FALSE(main->botIsParachuting(record.get())) << "a vehicle without a game player record";
    object.world = nullptr;
    EXPECT_FALSE(main->isHumanPlayer(static_cast<int>(handle)));
    EXPECT_FALSE(main->botIsParachuting(record.get()));
    object.world = &vehicle;

    // The record itself is still alive here; freeing the handle alone is enough to make the lookup
    // fail.
    pool.freeHandle(handle);
    EXPECT_FALSE(main->isHumanPlayer(static_cast<int>(handle))) << "a stale handle";
    EXPECT_FALSE(main->isHumanPlayer(-1));
    record->m_object = nullptr;
    EXPECT_FALSE(main->botIsParachuting(record.get())) << "a record without an AI object";
}

TEST_F(AIMainTest, TheMainObjectSetsTheMapGridFromTheWorldSize)
{
    // The size has to be set before the construction that reads it.
    aiSettings->setWorldMapSize(2048.0f, 1024.0f);
    // The new object is constructed before the assignment destroys the old one, whose end clears
    // the published pointers. The MapPos values are static and stay, and the checks read nothing
    // else.
    main = std::make_unique<AIMain>();
    EXPECT_EQ(MapPos::mSizeX, 2048);
    // Size minus one works as a mask because the size is a power of two. Valid x cells run from 0
    // to 2047, so 2048 is the first outside.
    EXPECT_EQ(MapPos::mMaskX, 2047);
    EXPECT_EQ(MapPos::mSizeZ, 1024);
    EXPECT_EQ(MapPos::mSizeYInBits, 32);
    EXPECT_FLOAT_EQ(MapPos::mInvScaleX, 1.0f);
    EXPECT_FALSE((MapPos{2048, 0, 0}.isInsideGrid()));
}

// Needs no fixture, since mapPosBits() is static and works from its arguments alone.
TEST(AIMainMapTest, MapPositionBitsComeFromTheWorldSize)
{
    EXPECT_EQ(AIMain::mapPosBits(1024, 4096), 10);
    // Sizes are rounded up to a power of two: 1000 needs 10 bits, as 2^9 is only 512.
    EXPECT_EQ(AIMain::mapPosBits(1000, 4096), 10);
    // Not set yet: the engine's size.
    EXPECT_EQ(AIMain::mapPosBits(0, 4096), 12);
    // A negative size counts as not set, so the engine's 2048 decides and gives 11.
    EXPECT_EQ(AIMain::mapPosBits(-3, 2048), 11);
    // Whatever the engine's size, the maps stay within the largest world.
    EXPECT_EQ(AIMain::mapPosBits(65536, 0), 16);
    // Huge and infinite engine sizes end at the maximum bit count, while NaN, which fails every
    // comparison, and zero give no bits.
    EXPECT_EQ(AIMain::mapPosBits(0, 1e30f), AIMain::kMaxMapPosBits);
    EXPECT_EQ(AIMain::mapPosBits(0, std::numeric_limits<float>::infinity()), AIMain::kMaxMapPosBits);
    EXPECT_EQ(AIMain::mapPosBits(0, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(AIMain::mapPosBits(0, 0), 0);
}

} // namespace
} // namespace aitest
