// The AI shut down or made again while soldiers live: the real server game
// on an AI level, a soldier template and a rifle with AI templates, a
// player, a bot and a player of the AI's that is no bot yet, all spawned.
// After "AI.reset" or "AI.kill" no live object keeps an AI part: the rifles
// fire and the round's end kills every soldier (which walks his weapons)
// while the server plays on; the bot's player left the game with the bot.
// After a reset the AI starts again and new soldiers get new AI parts. A
// second "AI.init" frees nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "FiringSupport.h"
#include "GameServerWorldDoubles.h"
#include "console/Console.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/weapons/HandFireArms.h"
#include "io/module/IoModule.h"
#include "net/replication/NetworkManager.h"

using namespace vorn;
using namespace vorn::mox2::world;
using mox2::Vec3;
using gametest::namedTemplate;

namespace {

constexpr int kRifleSlot = 3;

std::string line(const std::string& text)
{
    std::string result;
    mox2::io::mainConsole->executeLine(text + "\n", result, false, false, false, true, true);
    return result;
}

// The AI's part of the level, as a level's scripts give it.
const char* const kAISettings[] = {
    "aiSettings.setNSides 2",
    "aiSettings.setMaxNBots 4",
    "aiSettings.setNVehiclesTypes 1",
    "aiSettings.setVehicle 0 Soldier",
    "aiSettings.setNBehaviours 1",
    "aiSettings.setBehaviour 0 Idle",
    "aiSettings.createBehaviourModifiers Weights",
    "aiSettings.setBehaviourModifier Idle 1",
    "aiSettings.setBasicBotWeights Weights",
};
const char* const kAITemplates[] = {
    "AITemplatePlugIn.create Unit ShutdownSoldierUnit",
    "AITemplatePlugIn.create Armament ShutdownSoldierArmament",
    "AITemplate.create ShutdownSoldierAI",
    "AITemplate.addType ITUnit",
    "AITemplate.addType ITSoldier",
    "AITemplate.addPlugIn ShutdownSoldierUnit",
    "AITemplate.addPlugIn ShutdownSoldierArmament",
    "weaponTemplate.create ShutdownRifleAI",
    "weaponTemplate.weaponActivate PIMenuSelect3",
    "weaponTemplate.weaponFire PIFire",
};

bool hasAIObject(IObject* object)
{
    return object && object->queryComponent(qz::ai::IID_IAIObject, qz::ai::IID_IAIObject);
}

bool hasAIWeapon(IObject* object)
{
    return object && object->queryComponent(qz::ai::IID_IWeapon, qz::ai::IID_IWeapon);
}

class AIShutdown : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        previousGame = qz::game;
        // Fire arms pool their projectiles as networked objects.
        previousNetwork = mox2::io::networkManager;
        mox2::io::networkManager = &network;
        server.init();
        qz::game = &server;
        objectManager->initGrid(mox2::Vec2(-1024.0f, -1024.0f), mox2::Vec2(1024.0f, 1024.0f), 0, Vec3());
        startAI();

        auto* soldierT = namedTemplate<QZSoldierTemplate>("ShutdownSoldier");
        soldierT->setItemContainerType(2);
        soldierT->setAITemplate("ShutdownSoldierAI");
        if (!mox2::io::networkableInfoManager->getInfo("ShutdownShellInfo"))
            mox2::io::networkableInfoManager->createNewInfo("ShutdownShellInfo");
        firingtest::makeShellTemplate("ShutdownShell", "ShutdownShellInfo", 3.0f);
        auto* rifleT = namedTemplate<HandFireArmsTemplate>("ShutdownRifle");
        rifleT->setItemIndex(kRifleSlot);
        rifleT->projectileTemplate = "ShutdownShell";
        rifleT->velocity = 100.0f;
        rifleT->setAITemplate("ShutdownRifleAI");
        rifleT->createObject()->release(); // the template's first object pre-caches it
        auto* kitT = namedTemplate<KitTemplate>("ShutdownKit");
        if (kitT->getNoTemplates() == 0)
            kitT->addTemplate(rifleT->getName());
        for (int team : {1, 2}) {
            // A bot's skin is the AI's draw of 1 to 4.
            for (int skin = 1; skin <= 4; ++skin)
                server.setTeamSkin(team, skin, soldierT->getName());
            server.setKit(team, 0, kitT->getName());
            groups.addPoint(team, Vec3(100.0f * static_cast<float>(team), 1.0f, 0.0f));
            groups.group(team).m_team = team;
        }
        line("game.maxNrOfPlayers 32");
        // The camera every player made by the server starts with.
        if (!objectTemplateManager->getTemplate("MultiPlayerFreeCamera"))
            if (IObjectTemplate* camera = objectTemplateManager->createTemplate(CID_FreeCameraTemplate,
                                                                                "MultiPlayerFreeCamera"))
                camera->release(); // the template manager holds it
        server.restartMap();
        server.setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));
    }
    void TearDown() override
    {
        server.restartMap();
        // The program's AI as a fresh start leaves it: no AI main object.
        line("AI.reset");
        for (const char* name : {"hbot0", "hbot1"})
            if (qz::QZPlayer* left = named(name))
                server.destroyPlayer(left->getId());
        objectManager->destroyObjects();
        server.close();
        network.clear();
        mox2::io::networkManager = previousNetwork;
        qz::game = previousGame;
    }

    // A fresh AI on an AI level, its settings and templates made by the
    // console as a level's scripts make them.
    void startAI()
    {
        ASSERT_EQ(line("AI.reset"), "AI reseted.");
        server.setIsAiLevel(true);
        for (const char* text : kAISettings)
            line(text);
        line("AI.init 0");
        ASSERT_NE(qz::ai::IAIMain::instance, nullptr);
        for (const char* text : kAITemplates)
            line(text);
    }
    qz::QZPlayer* named(const std::string& name)
    {
        for (IPlayer* p : playerManager->getPlayers())
            if (p->getName() == name)
                return static_cast<qz::QZPlayer*>(p);
        return nullptr;
    }
    QZSoldier* spawn(qz::QZPlayer* player)
    {
        player->setSpawnGroup(player->getTeam());
        server.spawnPlayer(player);
        return player->isAlive() ? dynamic_cast<QZSoldier*>(player->getVehicle()) : nullptr;
    }
    static FireArms* rifleOf(QZSoldier* soldier)
    {
        return soldier ? dynamic_cast<FireArms*>(soldier->getItem(kRifleSlot)) : nullptr;
    }
    // A few shots of the soldier's rifle: the world weapon tells whoever
    // listens to its shots.
    static void fire(QZSoldier* soldier, qz::QZPlayer* player)
    {
        FireArms* rifle = rifleOf(soldier);
        ASSERT_NE(rifle, nullptr);
        soldier->enableItem(kRifleSlot);
        rifle->handleMessage(static_cast<TemplateMessage>(23), player); // drawn: ready to fire
        for (int shot = 0; shot < 3; ++shot) {
            rifle->handleMessage(static_cast<TemplateMessage>(6), player);
            rifle->handleUpdate(0.5f, 0); // past the fire interval
        }
    }

    // A player, a bot and a player of the AI's that is no bot, spawned
    // with the rifle kit, their soldiers and rifles with AI parts.
    void spawnAll()
    {
        human = players.add(1);
        human->setName("Human");
        human->setTeam(1);
        humanSoldier = spawn(human);
        ASSERT_NE(humanSoldier, nullptr);
        for (const char* name : {"hbot0", "hbot1"})
            ASSERT_EQ(line(std::string("game.createAIPlayer ") + name + " 2 0"), "") << name;
        for (const char* name : {"hbot0", "hbot1"}) {
            ASSERT_NE(named(name), nullptr) << name;
            if (!named(name)->isAlive())
                spawn(named(name));
            ASSERT_TRUE(named(name)->isAlive()) << name;
        }
        waitingSoldier = dynamic_cast<QZSoldier*>(named("hbot1")->getVehicle());
        ASSERT_EQ(line("AI.addBot hbot0 2 default Weights NoEquipment"), "0");
        ASSERT_NE(qz::ai::IBotManager::instance, nullptr);
        ASSERT_EQ(qz::ai::IBotManager::instance->getBotCount(), 1u);
        for (QZSoldier* s : {humanSoldier, waitingSoldier}) {
            ASSERT_TRUE(hasAIObject(s));
            ASSERT_TRUE(hasAIWeapon(rifleOf(s)));
        }
        fire(humanSoldier, human);
    }

    // What the AI leaves behind once it is gone: soldiers and rifles
    // without AI parts that fire and die at the round's end, the bot's
    // player gone with its bot, the other player of the AI's kept.
    void expectTheWorldPlaysOnWithoutTheAI()
    {
        for (QZSoldier* s : {humanSoldier, waitingSoldier}) {
            EXPECT_FALSE(hasAIObject(s));
            EXPECT_FALSE(hasAIWeapon(rifleOf(s)));
        }
        EXPECT_EQ(named("hbot0"), nullptr) << "the bot's player left the game with the bot";
        ASSERT_NE(named("hbot1"), nullptr);
        fire(humanSoldier, human);
        fire(waitingSoldier, named("hbot1"));
        server.restartMap(); // the round's end: every soldier is killed
        EXPECT_FALSE(human->isAlive());
        EXPECT_FALSE(named("hbot1")->isAlive());
        server.setGameStatus(static_cast<qz::GameStatus>(qz::kStatusPlaying));
    }

    qz::IGame* previousGame = nullptr;
    mox2::io::NetworkManager network;
    mox2::io::NetworkManager* previousNetwork = nullptr;
    gametest::TestGameServer server;
    gametest::Players players;
    gametest::SpawnGroups groups;
    qz::QZPlayer* human = nullptr;
    QZSoldier* humanSoldier = nullptr;
    QZSoldier* waitingSoldier = nullptr;
};

TEST_F(AIShutdown, KillLeavesNoLiveObjectPointingAtTheAI)
{
    spawnAll();
    ASSERT_EQ(line("AI.kill"), "AI shut down.");
    EXPECT_EQ(qz::ai::IAIMain::instance, nullptr);
    expectTheWorldPlaysOnWithoutTheAI();
    // Without the AI the players come back without AI parts.
    QZSoldier* again = spawn(human);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(hasAIObject(again));
    EXPECT_FALSE(hasAIWeapon(rifleOf(again)));
    fire(again, human);
}

TEST_F(AIShutdown, ResetLeavesNoLiveObjectPointingAtTheOldAIAndTheNewOneWorks)
{
    spawnAll();
    ASSERT_EQ(line("AI.reset"), "AI reseted.");
    EXPECT_EQ(qz::ai::IAIMain::instance, nullptr);
    expectTheWorldPlaysOnWithoutTheAI();

    // The level's AI made again: new soldiers get the new AI's parts, and
    // the player of the AI's left behind becomes a bot once respawned.
    startAI();
    QZSoldier* again = spawn(human);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(hasAIObject(again));
    EXPECT_TRUE(hasAIWeapon(rifleOf(again)));
    ASSERT_NE(spawn(named("hbot1")), nullptr);
    EXPECT_EQ(line("AI.addBot hbot1 2 default Weights NoEquipment"), "0");
    fire(again, human);
    server.restartMap();
    EXPECT_FALSE(human->isAlive());
}

TEST_F(AIShutdown, ASecondInitFreesNothing)
{
    spawnAll();
    mox2::IBase* soldierPart = humanSoldier->queryComponent(qz::ai::IID_IAIObject, qz::ai::IID_IAIObject);
    mox2::IBase* riflePart = rifleOf(humanSoldier)->queryComponent(qz::ai::IID_IWeapon, qz::ai::IID_IWeapon);
    qz::ai::IAIMain* main = qz::ai::IAIMain::instance;
    line("AI.init 0");
    EXPECT_EQ(qz::ai::IAIMain::instance, main);
    EXPECT_EQ(humanSoldier->queryComponent(qz::ai::IID_IAIObject, qz::ai::IID_IAIObject), soldierPart);
    EXPECT_EQ(rifleOf(humanSoldier)->queryComponent(qz::ai::IID_IWeapon, qz::ai::IID_IWeapon), riflePart);
    ASSERT_NE(qz::ai::IBotManager::instance, nullptr);
    EXPECT_EQ(qz::ai::IBotManager::instance->getBotCount(), 1u);
    fire(humanSoldier, human);
    server.restartMap();
    EXPECT_FALSE(human->isAlive());
    EXPECT_FALSE(named("hbot0")->isAlive());
}

} // namespace
