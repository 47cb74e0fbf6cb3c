/*
 * Carries out the console commands that set up and query path finding, report the AI settings,
 * tune the strategic AI, read the render camera and run the cheat codes. Path-finding changes go
 * through the set-up interface, while counts and names come from the finder interface; both
 * pointers are fetched anew at every use, so either may come or go between commands. Vehicle and
 * map numbers are checked against the current counts before they are passed on. Where a service is
 * missing, getters answer with a neutral value. The cheat codes also take tickets from the local
 * player's team and report the loss as score events.
 */
#include "game/ai/AI/AIConsole.h"

#include <cstdint>
#include <locale>
#include <sstream>

#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldWrappers.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/SAIMap.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz::ai {

namespace {

// The largest unsigned value, which lies beyond any real map number; addSearchType lets it past
// its range check.
constexpr unsigned kNoSearchMap = 0xffffffffu;

IAIPathfinding* finder()
{
    return IAIPathfinding::instance;
}

IAIPathfindingSetup* setup()
{
    return IAIPathfindingSetup::instance;
}

// Turns a negative count into 0. A plain cast would make -1 into 4294967295, and every index would
// then pass the "below the count" tests.
unsigned count(int n)
{
    return n > 0 ? static_cast<unsigned>(n) : 0u;
}

// Below the finder's vehicle count and used.
bool validVehicle(unsigned vehicle)
{
    IAIPathfinding* f = finder();
    // The range test has to stand before isVehicleUsed, so that the finder is not asked about a
    // number it does not have.
    return f && vehicle < count(f->getNVehicles()) && f->isVehicleUsed(vehicle);
}

// The same, counted and tested through the set-up face.
bool validSetupVehicle(unsigned vehicle)
{
    // Does not touch the finder, so the per-vehicle create commands work with the set-up interface
    // alone.
    IAIPathfindingSetup* s = setup();
    return s && vehicle < count(s->getNVehicles()) && s->isVehicleUsed(vehicle);
}

// The render camera: the first player's, as a world object; null when
// there is no player, no camera or the camera is no world object.
mox2::world::IObject* renderCamera()
{
    if (!mox2::world::playerManager)
        return nullptr;
    mox2::world::PlayerList& players = mox2::world::playerManager->getPlayers();
    // The list may hold a null entry, so the front is tested as well as the size.
    if (players.empty() || !players.front())
        return nullptr;
    mox2::world::ICameraObject* camera = players.front()->getCamera();
    // The cast is right only because it names the same type as the identifier asked for; change
    // both together.
    return camera ? static_cast<mox2::world::IObject*>(camera->queryInterface(mox2::world::IID_IObject)) : nullptr;
}

// ASCII letters without regard to case, the whole text.
bool sameCode(const std::string& text, const char* code)
{
    const std::string other(code);
    // Equal lengths let the loop index both texts with one counter, and keep a mere beginning of a
    // code from matching.
    if (text.size() != other.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Lowered by hand so that the locale plays no part: 'A' is 65 and becomes 97, which is
        // 'a', while digits and bytes above 127 stay as they are.
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
        if (lower(static_cast<unsigned char>(text[i])) != lower(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
}

} // namespace

// Path-finding set-up.

void AIConsole::addSearchMap(const std::string& name, bool mapSwitch, float waterDepth, float maxSlope, float brush,
                             float generation1, float generation2, bool generationSwitch, bool secondLayer,
                             mox2::Vec3 secondLayerValues)
{
    // Needs an active AI main object besides the set-up interface, which the other path-finding
    // commands here do not ask for.
    if (!getActiveAIMain() || !setup())
        return;
    // The vector is handed on as three separate floats, and the last two arguments are the same
    // for every map added from the console.
    setup()->addSearchMap(name, mapSwitch, waterDepth, maxSlope, brush, generation1, generation2, generationSwitch,
                          secondLayer, secondLayerValues.x, secondLayerValues.y, secondLayerValues.z, 0, 2);
}

void AIConsole::clearMaps()
{
    if (setup())
        setup()->clearMaps();
}

// Stays on the console object with its getter: the property reads through
// the finder, and answers 0 rather than refusing without path finding.
void AIConsole::setNAStarResources(unsigned n)
{
    if (setup())
        setup()->setNAStarResources(n);
}

unsigned AIConsole::getNAStarResources()
{
    return finder() ? finder()->getNAStarResources() : 0;
}

unsigned AIConsole::getNSearchMaps()
{
    return finder() ? count(finder()->getNSearchMaps()) : 0;
}

unsigned AIConsole::getNSearchTypes()
{
    return finder() ? count(finder()->getNSearchTypes()) : 0;
}

unsigned AIConsole::getNVehicles()
{
    return finder() ? count(finder()->getNVehicles()) : 0;
}

std::string AIConsole::getVehicleName(unsigned vehicle)
{
    // Without a path finder there is nothing to name.
    IAIPathfinding* f = finder();
    if (!f)
        return {};
    if (vehicle >= count(f->getNVehicles()))
        return "Invalid vehicle id";
    std::string name = f->getVehicleName(static_cast<int>(vehicle));
    // An unused vehicle still gives its name here, with a mark added, whereas the two map name
    // getters below answer with a message instead.
    if (!f->isVehicleUsed(vehicle))
        name += " (Not used)";
    return name;
}

std::string AIConsole::getVehicleLocalMapName(unsigned vehicle)
{
    IAIPathfinding* f = finder();
    if (!f)
        return {};
    if (vehicle >= count(f->getNVehicles()))
        return "Invalid vehicle id";
    if (!f->isVehicleUsed(vehicle))
        return "Vehicle is not used";
    return f->getVehicleLocalMapName(static_cast<int>(vehicle));
}

std::string AIConsole::getVehicleStrategicMapName(unsigned vehicle)
{
    IAIPathfinding* f = finder();
    if (!f)
        return {};
    if (vehicle >= count(f->getNVehicles()))
        return "Invalid vehicle id";
    if (!f->isVehicleUsed(vehicle))
        return "Vehicle is not used";
    return f->getVehicleStrategicMapName(static_cast<int>(vehicle));
}

bool AIConsole::addSearchType(const std::string& name, unsigned searchMap, unsigned level)
{
    // Both interfaces are needed: the finder supplies the map count for the check, the set-up
    // interface does the adding.
    if (!setup() || !finder())
        return false;
    // With three maps, 0 to 2 and kNoSearchMap go through, and 3 gives false.
    if (searchMap != kNoSearchMap && searchMap >= count(finder()->getNSearchMaps()))
        return false;
    return setup()->addSearchType(name, searchMap, level);
}

void AIConsole::setMapSpawnPoints(unsigned searchMap, const std::vector<mox2::Vec2>& points)
{
    if (setup() && finder() && searchMap < count(finder()->getNSearchMaps()))
        setup()->setMapSpawnPoints(searchMap, points);
}

void AIConsole::setSmoothing(unsigned vehicle, unsigned smoothing)
{
    // validVehicle asks the finder while the change goes to the set-up interface, so both have to
    // be present.
    if (setup() && validVehicle(vehicle))
        setup()->setSmoothing(vehicle, smoothing);
}

unsigned AIConsole::getSmoothing(unsigned vehicle)
{
    return setup() && validVehicle(vehicle) ? setup()->getSmoothing(vehicle) : 0;
}

void AIConsole::setSmoothingLevel(unsigned vehicle, unsigned level)
{
    if (!setup() || !validVehicle(vehicle))
        return;
    const auto v = static_cast<int>(vehicle);
    // The wider signed type holds every unsigned level and every int limit. A level of 4294967295
    // therefore stays far above the maximum and does not turn into -1.
    const auto l = static_cast<long long>(level);
    // A level outside the vehicle's limits is ignored, not moved to the nearest one. The finder
    // needs no test here, since validVehicle has already found it.
    if (finder()->getVehicleMinLevel(v) <= l && l <= finder()->getVehicleMaxLevel(v))
        setup()->setSmoothingLevel(vehicle, level);
}

unsigned AIConsole::getSmoothingLevel(unsigned vehicle)
{
    return setup() && validVehicle(vehicle) ? setup()->getSmoothingLevel(vehicle) : 0;
}

void AIConsole::setLocalLevelCost(unsigned vehicle, const std::vector<unsigned>& costs)
{
    if (setup() && validVehicle(vehicle))
        setup()->setLocalLevelCost(vehicle, costs);
}

void AIConsole::createMaps(unsigned vehicle)
{
    if (validSetupVehicle(vehicle))
        setup()->createMaps(vehicle);
}

void AIConsole::createSearchMaps(unsigned vehicle)
{
    if (validSetupVehicle(vehicle))
        setup()->createSearchMaps(vehicle);
}

void AIConsole::createSearchTypes(unsigned vehicle)
{
    if (validSetupVehicle(vehicle))
        setup()->createSearchTypes(vehicle);
}

void AIConsole::createAllMaps()
{
    if (setup())
        setup()->createAllMaps();
}

void AIConsole::createAllSearchMaps()
{
    if (setup())
        setup()->createAllSearchMaps();
}

void AIConsole::createAllSearchTypes()
{
    if (setup())
        setup()->createAllSearchTypes();
}

void AIConsole::saveAllSearchMaps()
{
    if (setup())
        setup()->saveAllSearchMaps();
}

void AIConsole::validateMaps()
{
    if (setup())
        setup()->validateMaps();
}

void AIConsole::loadMaps()
{
    if (setup())
        setup()->loadMaps();
}

void AIConsole::loadEdited8BitMaps()
{
    if (setup())
        setup()->loadEdited8BitMaps();
}

void AIConsole::loadSearchMaps()
{
    if (setup())
        setup()->loadSearchMaps();
}

void AIConsole::loadSearchTypes()
{
    if (setup())
        setup()->loadSearchTypes();
}

// Settings report, level of detail, strategic AI and camera.

std::string AIConsole::showAISettings()
{
    IAISettings* settings = IAISettings::instance;
    if (!settings)
        return {};
    std::ostringstream out;
    // Keeps counts free of digit grouping, so 1024 is not printed as "1,024" under some other
    // global locale.
    out.imbue(std::locale::classic());
    const int vehicles = settings->getNVehiclesTypes();
    const int behaviours = settings->getNBehaviours();
    out << "Number of vehicle types: " << vehicles << '\n';
    out << "Maximum number of bots: " << settings->getMaxNBots() << '\n';
    out << "Number of behaviours: " << behaviours << '\n';
    out << "World size (x,z): (" << settings->getWorldMapSizeX() << ", " << settings->getWorldMapSizeZ() << ")\n";
    // May be null; the behaviour lines are then still written, only without a name.
    BotBehaviourManager* names = BotBehaviourManager::m_instance;
    for (int v = 0; v < vehicles; ++v) {
        out << "Vehicle '" << settings->getVehicle(v) << "'\n";
        out << "{\n";
        for (int b = 0; b < behaviours; ++b) {
            // The plan generator is fetched only to see whether this pair of vehicle and behaviour
            // has one.
            out << "  " << (names ? names->getBehaviourName(b) : std::string()) << ", "
                << (settings->getPlanGenerator(v, b) ? "HasGenerator=TRUE" : "HasGenerator=FALSE") << '\n';
        }
    }
    return out.str();
}

std::string AIConsole::createLODManager(float basicDistance, float scale)
{
    // A second call changes nothing: the new distance and scale are dropped and the existing
    // manager keeps its own.
    if (AILODManager::m_instance)
        return "LODManager already created.";
    // The pointer is not kept here; the commands in this file reach the manager through
    // AILODManager::m_instance.
    new AILODManager(basicDistance, scale);
    return "LODManager created.";
}

void AIConsole::addSAIStrategy(int side, const std::string& strategy)
{
    AIMain* main = getActiveAIMain();
    ISAI* sai = main ? main->getSAI(side) : nullptr;
    if (!sai)
        return;
    StrategyManager* strategies = StrategyManager::getInstance();
    // An unknown strategy name, or no strategy manager, leaves the side as it was and gives no
    // message.
    if (Strategy* found = strategies ? strategies->getStrategy(strategy) : nullptr)
        sai->addStrategy(found);
}

void AIConsole::setFastThreshold(float threshold)
{
    AIMain* main = getActiveAIMain();
    // Both sides must have a strategic AI before either is touched, so the threshold is not set
    // for one side because the other's AI is missing. A side that merely has no map is skipped in
    // the loop.
    if (!main || !main->getSAI(1) || !main->getSAI(2))
        return;
    for (int side : {1, 2})
        if (SAIMap* map = main->getSAI(side)->getMutableStrategicMap())
            map->setFastThreshold(threshold);
}

float AIConsole::getFastThreshold()
{
    AIMain* main = getActiveAIMain();
    // Reads side 1 alone, as the setter gives both sides the same value. -1 stands for no answer.
    if (!main || !main->getSAI(1))
        return -1.0f;
    const SAIMap* map = main->getSAI(1)->getMutableStrategicMap();
    return map ? map->getFastThreshold() : -1.0f;
}

mox2::Vec3 AIConsole::getRendCameraPosition()
{
    mox2::world::IObject* camera = renderCamera();
    return camera ? camera->getAbsolutePosition() : mox2::Vec3(0.0f, 0.0f, 0.0f);
}

mox2::Vec3 AIConsole::getRendCameraRotation()
{
    mox2::world::IObject* camera = renderCamera();
    if (!camera)
        return mox2::Vec3(0.0f, 0.0f, 0.0f);
    // A camera attached to a parent answers with its rotation relative to that parent, a free one
    // with its rotation in the world. The position above is absolute in both cases.
    return mox2::getRotation(camera->m_parent ? camera->getRelativeTransformation()
                                              : camera->getAbsoluteTransformation());
}

// Cheat codes.

std::string AIConsole::code(const std::string& text)
{
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    QZPlayer* player = local ? getQZPlayer(local) : nullptr;
    if (!player)
        return "Error, could not find local player.";
    mox2::world::TeamScore* score = mox2::world::scoreManager
                                        ? mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(player->getTeam()))
                                        : nullptr;
    // The tickets before any code has run; every price below and the loss at the end are worked
    // out from it. Without a team score it is 0 and setTickets does nothing, so the codes still
    // work but cost nothing.
    const std::int32_t h = score ? score->m_tickets : 0;
    auto setTickets = [score](std::int32_t n) {
        if (score)
            score->setTickets(n);
    };

    std::string reply;
    if (sameCode(text, "SoLongPal")) {
        auto* server = game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
        if (!server) {
            reply = "Error, no game server active.";
        } else {
            // Entering the code again switches back. This code takes no tickets.
            const bool on = !server->getGodMode();
            server->setGodMode(on);
            reply = std::string("This is QZTarvish!!, but still...") + "Turning GOD MODE " + (on ? "1" : "0");
        }
    } else if (sameCode(text, "DroidsMayTrickAlsoAtDusk")) {
        // Without a level-of-detail manager there is nothing to switch.
        if (AILODManager::m_instance)
            AILODManager::m_instance->setBasicLODDistance(0.5f);
        reply = "The bots are CHEATING now, be aware.";
        // The cast drops the fraction: 100 tickets become 75, 10 become 7, and a single one
        // becomes 0. The price is due even when there was no manager to switch.
        setTickets(static_cast<std::int32_t>(h * 0.75));
    } else if (sameCode(text, "ProvokeTheMachineryAtMidnite")) {
        if (AILODManager::m_instance)
            AILODManager::m_instance->lodEnable(!AILODManager::m_instance->lodEnable());
        reply = "There goes the FRAME RATE.";
        setTickets(static_cast<std::int32_t>(h * 0.75));
    } else if (sameCode(text, "MarchingFeelsFarTooDullOnFootNow")) {
        if (!game) {
            reply = "Error, no game server active.";
        } else {
            const bool on = !game->getSpawnAtCameraPosition();
            game->setSpawnAtCameraPosition(on);
            reply = on ? "SPAWNING AT CAMERA position is enabled. Let's have a nice gathering - right HERE!"
                       : "SPAWNING AT CAMERA position is disabled.";
            // Charged for switching off as well as on: 100 tickets go to 80 and then to 64. 0.8f
            // widened to double lies slightly above 0.8, so a whole result such as 4 out of 5 is
            // not cut down to 3.
            setTickets(static_cast<std::int32_t>(h * static_cast<double>(0.8f)));
        }
    } else if (sameCode(text, "ZOWIE")) {
        reply = "QWERTY!";
    } else {
        reply = "Trying to cheat? \nShame on you! \n Feel my Wrath.";
        // Any text that matches no code ends here, a mistyped one included. The team drops to its
        // last ticket: 100 becomes 1, while 1 or 0 stays as it is.
        setTickets(h > 1 ? 1 : h);
    }

    // Read back from the score, so it counts what really changed: from 100 to 75 gives 25 events.
    // A loss above 0 also proves that the score manager exists, which the loop relies on.
    const std::int32_t lost = score ? h - score->m_tickets : 0;
    for (std::int32_t i = 0; i < lost; ++i)
        mox2::world::scoreManager->scoreEvent(player, mox2::world::SMTK);
    return reply;
}

} // namespace vorn::qz::ai
