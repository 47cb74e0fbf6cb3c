// The server program on a packed copy of the demo mod, its level made an AI
// level in code the way the level's AI scripts and the bot spawner will make
// it: once the driver has loaded the level, the host makes the AI template
// managers and the AI main object (world 512, 4 bots, 2 sides), an AI
// template for DemoSoldier, the teams' bot names, declares the level's
// search map and loads the path-finding maps the mod carries, and switches
// automatic bot spawning on. Every frame it gives a bot that waits without a
// spawn group, and has not spawned yet, the level's soldier skin and its
// team's group; the line "spawnGroups" on its standard input does so again
// for the bots waiting now (a killed bot waits until then); any other line
// runs on the main console with full access, as the operator's.
//
//   bot_join_host +overlayPath mods/demo/
//
// Prints "AI level ready" once the setup is done, "AI level failed: ..."
// when a step of it fails. A level that is an AI level by its own scripts
// is served as it is: the host then sets nothing up and gives no groups.

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "console/Console.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/QZMainNewRend/driver/Restart.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

constexpr const char* kSoldierTemplate = "DemoSoldier";
constexpr const char* kSoldierAITemplate = "DemoSoldierAI";
constexpr int kSkin = 1;

// The bot names: first and second names of each team, taken pairwise.
const char* const kFirstNames[2][2] = {{"Anton", "Bruno"}, {"Carl", "Dirk"}};
const char* const kSecondNames[2][2] = {{"Ash", "Birch"}, {"Cedar", "Dogwood"}};

void fail(const std::string& what)
{
    std::printf("AI level failed: %s\n", what.c_str());
    std::fflush(stdout);
}

// What the AI module's reset makes, for the managers not made yet.
void makeTemplateManagers()
{
    if (!aiTemplateManager)
        aiTemplateManager = new AITemplateManager();
    if (!aiTemplatePlugInManager)
        aiTemplatePlugInManager = new AITemplatePlugInManager();
    if (!weaponTemplateManager)
        weaponTemplateManager = new WeaponTemplateManager(WeaponTemplate::kDefaultStrengths);
    if (!kitTemplateManager)
        kitTemplateManager = new KitTemplateManager();
    if (!botBehaviourManager)
        botBehaviourManager = new BotBehaviourManager();
    if (!aiSettings)
        aiSettings = new AISettings();
}

bool makeAILevel()
{
    qz::IGame* game = qz::game;
    makeTemplateManagers();
    aiSettings->setWorldMapSize(512.0f, 512.0f);
    aiSettings->setMaxNBots(4);
    aiSettings->setNSides(2);

    aiTemplateManager->create(kSoldierAITemplate);
    AITemplate* soldier = aiTemplateManager->getTemplate(kSoldierAITemplate);
    if (!soldier) {
        fail("no AI template");
        return false;
    }
    soldier->addType(ITUnit);
    soldier->addType(ITSoldier);
    auto* objectTemplate = mox2::world::objectTemplateManager
                               ? dynamic_cast<mox2::world::SimpleObjectTemplate*>(
                                     mox2::world::objectTemplateManager->getTemplate(kSoldierTemplate))
                               : nullptr;
    if (!objectTemplate) {
        fail(std::string("no object template ") + kSoldierTemplate);
        return false;
    }
    objectTemplate->setAITemplate(kSoldierAITemplate);

    auto* main = new AIMain();
    main->init(0);

    // The level's search map and vehicle, as the map program declares them.
    IAIPathfindingSetup* paths = IAIPathfindingSetup::instance;
    if (!paths ||
        !paths->addSearchMap("Infantry", false, 0.0f, 30.0f, 0.5f, 0.5f, 1.5f, false, false, 0.0f, 0.0f, 0.0f, 0, 2) ||
        !paths->addSearchType("Soldier", 0, 0) || !paths->loadMaps()) {
        fail("the path-finding maps do not load");
        return false;
    }

    for (int team = 1; team <= 2; ++team)
        for (int k = 0; k < 2; ++k) {
            game->addFirstNameOnTeam(team, kFirstNames[team - 1][k]);
            game->addSecondNameOnTeam(team, kSecondNames[team - 1][k]);
        }
    game->setIsAiLevel(true);
    if (auto* server = static_cast<qz::IGameServer*>(game->queryInterface(qz::IID_IGameServer)))
        server->setAutoSpawnBots(true);
    std::printf("AI level ready\n");
    std::fflush(stdout);
    return true;
}

// Bot players seen alive since they were last given their group on request;
// the others get their team's group whenever they wait without one.
std::set<int> g_spawned;

void giveSpawnGroups()
{
    if (!qz::game || !mox2::world::playerManager)
        return;
    for (mox2::world::IPlayer* each : mox2::world::playerManager->getPlayers()) {
        qz::QZPlayer* player = qz::getQZPlayer(each);
        if (!player || !each->getIsAIPlayer())
            continue;
        if (player->isAlive())
            g_spawned.insert(each->getId());
        else if (player->getSpawnGroup() == 0 && !g_spawned.count(each->getId())) {
            // The level's one soldier skin of each team.
            player->setSkin(kSkin);
            qz::game->setSpawnGroup(player, player->getTeam());
        }
    }
}

// Lines of the standard input, once a whole line has come.
void readConsole()
{
    static std::string pending;
    for (;;) {
        pollfd input{0, POLLIN, 0};
        if (::poll(&input, 1, 0) <= 0 || !(input.revents & POLLIN))
            return;
        char c;
        if (::read(0, &c, 1) <= 0)
            return;
        if (c != '\n') {
            pending += c;
            continue;
        }
        const std::string line = pending;
        pending.clear();
        if (line == "spawnGroups") {
            g_spawned.clear();
        } else if (!line.empty() && mox2::io::mainConsole) {
            std::string result;
            // The operator's lines run with full access, as the server's own
            // scripts do.
            mox2::io::mainConsole->executeLine(line + "\n", result, false, false, false, true, true);
            std::printf("console: %s -> %s\n", line.c_str(), result.c_str());
            std::fflush(stdout);
        }
    }
}

// The system clock with the host's work at every frame's end.
class HostClock : public qz::DriverClock {
public:
    void reset() override { qz::systemClock().reset(); }
    double now() override { return qz::systemClock().now(); }
    void sleepUntil(double deadline) override
    {
        if (!m_tried && qz::game && mox2::world::playerManager) {
            m_tried = true;
            m_ownLevel = qz::game->getIsAiLevel();
            if (m_ownLevel)
                std::printf("AI level ready\n");
            std::fflush(stdout);
            m_ready = m_ownLevel || makeAILevel();
        }
        if (m_ready) {
            readConsole();
            if (!m_ownLevel)
                giveSpawnGroups();
        }
        qz::systemClock().sleepUntil(deadline);
    }

private:
    bool m_tried = false;
    bool m_ready = false;
    bool m_ownLevel = false;
};

} // namespace

int main(int argc, char** argv)
{
    static const std::string executable = qz::absoluteExecutablePath(argc > 0 ? argv[0] : "bot_join_host");
    qzExecutableName = executable.c_str();
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    HostClock clock;
    auto* driver = new qz::Setup();
    driver->setClock(&clock);
    const bool ok = driver->start(commandLine);
    delete driver;
    return ok ? 0 : 1;
}
