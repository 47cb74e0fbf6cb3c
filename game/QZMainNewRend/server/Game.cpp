/*
 * Loads a level by running its console scripts in a fixed order, then answers the engine's calls
 * about players, kits, skins, bot names, votes, combat area and remote admin. load() mounts the
 * archives, runs the scripts inside a LoadScope and stores the level checksum; scripts that call
 * setters such as setKit fill the tables that the precaching steps at the end read. Several player
 * and contact handlers have empty bodies or return a fixed failure value. Engine managers, the
 * driver and the statistics ids are reached through global pointers, which are tested for null
 * before use. Some state belongs to the process and outlives a level until forgetProcessState().
 */
#include "game/QZMainNewRend/server/Game.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

#include "console/Console.h"
#include "core/console/ConsoleObjects.h"
#include "core/strings/Locale.h"
#include "core/math/MathUtils.h"
#include "core/system/PreciseClock.h"
#include "core/diagnostics/Profiler.h"
#include "engine/GeomPatchTerrain/OverGrowthManager.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/physics/Physics.h"
#include "engine/WorldObjTemplTarvish/MusicManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/QZMainNewRend/server/GameEnums.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"
#include "game/objects/items/IItemObject.h"
#include "game/modes/GameModeManager.h"
#include "game/objects/services/QZPlayer.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "net/replication/NetworkManager.h"

namespace vorn::qz {

namespace {

// The AI's skipped frames of the process's first AI frame, then halved as
// the count falls; carried over from level to level.
std::optional<int> g_skippedFramesOld;

// Null until setStatisticsIds() is called, so loadAllConFiles() tests it before use. Nothing here
// deletes it.
IStatisticsIds* g_statisticsIds = nullptr;

// Orders script paths for the set in loadAllConFiles(). Paths that differ only in case compare
// equal, so "objects/A.con" and "objects/a.con" take one place and the first one inserted stays.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// Gives false both when there is no console and when the run fails. Callers build on that: a false
// result selects the general score settings or the full folder walk.
bool runScript(const std::string& path, const std::string& firstArgument = "")
{
    mox2::io::Console* console = mox2::io::mainConsole;
    return console && console->run(path, false, firstArgument);
}

// The name ends with the first ".con" it holds.
bool isScriptName(const std::string& name)
{
    // The search finds the first match and is case-sensitive. "a.con" has it at 1 and 1 + 4 is its
    // length, 5, so it passes; "a.con.con" also has it at 1 but is 9 long, so it is refused.
    const auto at = name.find(".con");
    return at != std::string::npos && at + 4 == name.size();
}

// Takes the name by value because it is lowered in place. Separators are needed on both sides:
// "objects/AI/x.con" matches, "objects/aircraft/x.con" does not.
bool isInAiFolder(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("/ai/") != std::string::npos || name.find("\\ai\\") != std::string::npos;
}

// Restores the loose-file switches and the profiler's state however the
// load ends.
class LoadScope {
public:
    // Both switches are copied before they are cleared, because the destructor writes the copies
    // back.
    LoadScope()
        : m_before(mox2::io::FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive),
          m_after(mox2::io::FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive)
    {
        mox2::io::FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive = false;
        mox2::io::FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive = false;
        if (mox2::Profiler* profiler = mox2::profiler) {
            // The enabled state is read before the profiler is forced on; the other way round the
            // destructor would restore true whatever it had been.
            profiler->resetTimerIds();
            m_profilerEnabled = profiler->getEnable();
            profiler->setEnable(true);
        }
    }
    // Runs at the end of the inner block in load(), also when a script step throws. The profiler
    // pointer is read again here, not kept from the constructor.
    ~LoadScope()
    {
        if (mox2::Profiler* profiler = mox2::profiler) {
            profiler->setEnable(m_profilerEnabled);
            profiler->resetTimerIds();
        }
        mox2::io::FileManager::mCheckForFileOutsideArchiveBeforeCheckingArchive = m_before;
        mox2::io::FileManager::mCheckForFileOutsideArchiveAfterCheckingArchive = m_after;
    }
    // A copy would write the saved switches back a second time, possibly after someone else had
    // changed them.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    bool m_before;
    bool m_after;
    // Keeps its false when the constructor found no profiler to ask.
    bool m_profilerEnabled = false;
};

} // namespace

// Only the pointer is kept, so the object has to live until another call replaces it. Null turns
// the attaching step off.
void setStatisticsIds(IStatisticsIds* ids)
{
    g_statisticsIds = ids;
}

// Shared by all Game objects. While true, runLevelScripts() tries "Level/Cache.con" first and
// walks the object folder only if that run fails.
bool Game::m_enableConFileCache = true;

// The trailing () zeroes the vote arrays, so listMaps() can read a slot that setMapVotes() has
// never written and find no votes.
Game::Game()
    : m_mapVotes(new std::uint8_t[kVoteSlots]()),
      m_playerVotes{std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kVoteSlots]()),
                    std::unique_ptr<std::uint8_t[]>(new std::uint8_t[kVoteSlots]())}
{
}

Game::~Game() = default;

// Succeeds also without a driver; the admin settings are then simply not loaded.
bool Game::init()
{
    if (IGameDriver* driver = gameDriver())
        driver->loadAdminSettings();
    return true;
}

bool Game::unload()
{
    // The bots, their plans and what they remember, and the objects' AI
    // parts, go while the objects they point at still exist; left to the end
    // of the program, they would outlive the pools that hold them.
    ai::detachAIFromWorld();
    // Comes after the AI is detached. Each player is cleared of its vehicle, so none holds on to
    // an object of the level being unloaded.
    if (mox2::world::IPlayerManager* players = mox2::world::playerManager) {
        for (mox2::world::IPlayer* player : players->getPlayers())
            player->setVehicle(nullptr, -1);
    }
    return true;
}

// Returns true whatever the scripts did; a missing or failing script does not stop the load. While
// the driver generates MD5 sums, neither the archives are mounted nor the scripts run, but the
// checksum is still stored.
bool Game::load(const std::string& levelPath, const std::string& startupName, const std::string& role)
{
    (void)levelPath; // the level's archives are mounted under their own names
    IGameDriver* driver = gameDriver();
    const bool generatingMD5 = driver && driver->isGeneratingMD5();
    if (driver && !generatingMD5)
        driver->loadMapArchives();
    {
        // Created after loadMapArchives(), so mounting still sees the caller's loose-file switches
        // and only the scripts run with them cleared.
        LoadScope scope;
        m_loadStartTime = mox2::getPreciseTime();
        if (!generatingMD5)
            runLevelScripts(startupName, role);
        // Without a driver the digest is null, which setLevelCheck() turns into all zeros, so the
        // checksum of an earlier level never lingers.
        setLevelCheck(driver ? driver->getLevelChecksum(m_levelCheckOrdinal) : nullptr);
    }
    return true;
}

// The order matters: templates are defined first, then tweaked, then the startup script runs on
// them, and precaching comes last, when the skin and kit tables have been filled. Scripts are run
// without checking their result, except where a fallback exists.
void Game::runLevelScripts(const std::string& startupName, const std::string& role)
{
    using namespace mox2;
    // The music manager is there once the edition module has started.
    if (world::musicManager)
        world::musicManager->init();
    if (io::fileManager && io::fileManager->fileExists("Level/lexiconAll.dat"))
        locale.loadLexicon("Level/lexiconAll.dat", true);
    runScript("Level/Init.con", role);
    runScript("Animations/AnimationStates.con");
    // Short-circuits: with the cache disabled the cache script is not even tried. The folder walk
    // runs when it is disabled or its run fails, so one of the two supplies the templates.
    if (!(m_enableConFileCache && runScript("Level/Cache.con")))
        loadAllConFiles("objects/");
    // Runs after either source of templates, so the tweaks apply the same way with and without the
    // cache.
    runScript("Level/ObjectTemplateTweaks.con");
    // Objects left by the scripts so far are dropped and the network manager is cleared before the
    // startup script, which thus begins without them.
    if (world::objectManager)
        world::objectManager->destroyObjects();
    if (io::networkManager)
        io::networkManager->clear();
    // The startup name is a file name below "Level/", extension included; nothing is appended to
    // it. The role goes along as the script's first argument, as it does for Init.con.
    runScript("Level/" + startupName, role);
    runScript("Level/StaticObjects.con");
    runScript("QzTarvish/Game/MaterialManagerSettings.con");
    runScoreSettings();
    if (world::objectManager) {
        // A copy: a component update may register or drop objects.
        const world::ObjectIdMap objects = world::objectManager->getAllRegisteredObjects();
        for (const auto& entry : objects)
            entry.second->updateComponents();
    }
    if (io::Console* console = io::mainConsole) {
        // Read first so the configured size can be put back after the zero: a limit of 100 goes
        // 100, 0, 100. Blank lines are then written to the console.
        const int history = console->getMaxHistorySize();
        console->setMaxHistorySize(0);
        console->setMaxHistorySize(history);
        for (int i = 0; i < 30; ++i)
            console->output(" ");
    }
    // Has to follow the scripts, since it walks the tables that setTeamSkin() and setKit() fill,
    // and to precede the clearing of the allowPrecaching flags below.
    preCacheKitsAndSkins();
    if (world::objectManager)
        world::objectManager->destroyObjects();
    // Mode 5 is the value kCustomCombatMode names further down; spawners and control points are
    // not precached for it.
    if (m_gamePlayMode != static_cast<GamePlayMode>(5))
        preCacheObjectSpawnsAndControlPoints();
    if (geom::underGrowthManager)
        geom::underGrowthManager->init();
    if (geom::overGrowthManager)
        geom::overGrowthManager->init();
    // Both flags are static, so they change for all templates and not just this level's. They are
    // cleared only once the precaching above is done.
    world::ObjectTemplate::allowPrecaching = false;
    geom::IStandardMeshTemplate::allowPrecaching = false;
}

// Picks one settings script by mode. The mode's own script replaces the general one instead of
// adding to it; the general one runs for modes 3 and 1 only when theirs fails, and for other modes
// directly.
void Game::runScoreSettings()
{
    const std::string general = "QzTarvish/Game/ScoreManagerSettings.con";
    switch (static_cast<int>(m_gamePlayMode)) {
    case 3:
        if (!runScript("QzTarvish/Game/ScoreManagerSettingsTDM.con"))
            runScript(general);
        break;
    case 1:
        if (!runScript("QzTarvish/Game/ScoreManagerSettingsCTF.con"))
            runScript(general);
        break;
    default:
        runScript(general);
        break;
    }
}

// Collects first and runs afterwards. The sorted set makes the order independent of how the file
// manager lists the files, and a path listed twice runs once. The folder has to end with a
// separator, because entry names are appended to it directly.
void Game::loadAllConFiles(const std::string& folder)
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    if (!files)
        return;
    mox2::io::FileInfoList listed;
    files->findFiles(folder, true, listed);
    std::set<std::string, CaseInsensitiveLess> scripts;
    for (const mox2::io::FileInfo& entry : listed) {
        // Directories, empty files and names that fail the script test are dropped before the path
        // is built.
        if (entry.isDirectory || entry.size == 0 || !isScriptName(entry.name))
            continue;
        // The whole path: names are listed relative to the folder, so an
        // ai folder right below it shows no separator before its name.
        const std::string path = folder + entry.name;
        if (!m_isAiLevel && isInAiFolder(path))
            continue;
        scripts.insert(path);
    }
    // Scripts run only after the listing is finished, so nothing they do can disturb the loop over
    // the listed files.
    for (const std::string& path : scripts)
        runScript(path);
    // Follows the scripts because the ids are attached to templates those scripts create. Both the
    // ids and a stats recorder must exist.
    if (g_statisticsIds && gameDriver() && gameDriver()->getStatsRecorder())
        g_statisticsIds->attachGameSpyIdsToTemplates();
}

// Folds the characters of the template names into one byte, in list order. With no template
// manager the sum is 0.
std::uint8_t Game::checkAllConFiles()
{
    std::uint8_t sum = 0;
    if (!mox2::world::objectTemplateManager)
        return sum;
    for (const mox2::world::IObjectTemplate* objectTemplate : mox2::world::objectTemplateManager->getTemplateList()) {
        // The remainder keeps the sum below 255 for plain ASCII names: 250 plus 'a' (97) is 347,
        // which leaves 92, and 158 plus 97 is exactly 255, which leaves 0.
        for (const char c : objectTemplate->getName()) {
            // Characters count signed; a negative remainder wraps (-5 is 251).
            const int total = static_cast<int>(sum) + static_cast<std::int8_t>(c);
            sum = static_cast<std::uint8_t>(total % 255);
        }
    }
    return sum;
}

void Game::removePlayer(int) {}
void Game::update(int, float) {}
void Game::handleDropChild(mox2::world::IObject*) {}

// Pick-ups and drops belong to the item object; anything else is no item
// and is neither taken nor dropped.
bool Game::handlePickup(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container,
                        bool)
{
    // A null item is caught before queryInterface() is called, and an object without the item
    // interface yields null as well; both end in false.
    auto* itemObject =
        item ? static_cast<mox2::world::IItemObject*>(item->queryInterface(mox2::world::IID_IItemObject)) : nullptr;
    return itemObject && itemObject->handlePickup(player, container);
}
void Game::handleDrop(mox2::world::IObject* item, mox2::world::IPlayer* player, mox2::world::IObject* container, bool)
{
    if (auto* itemObject =
            item ? static_cast<mox2::world::IItemObject*>(item->queryInterface(mox2::world::IID_IItemObject)) : nullptr)
        itemObject->handleDrop(player, container);
}
void Game::handleScore(int, int, int) {}
void Game::toggleScoutCamera(int) {}
bool Game::changeKit(QZPlayer*, mox2::world::IObject*)
{
    return false;
}
bool Game::killPlayer(QZPlayer*, bool)
{
    return false;
}

mox2::world::IPlayer* Game::getPlayer(int playerId)
{
    return mox2::world::playerManager ? mox2::world::playerManager->getPlayerFromId(playerId) : nullptr;
}

void Game::addPlayerInput(int playerId, const mox2::io::PlayerInput& input)
{
    // Input for a player id without an entry is dropped; no entry is created here. Accepted input
    // goes to the front, so the newest comes first.
    const auto found = m_playerInputs.find(playerId);
    if (found != m_playerInputs.end())
        found->second.push_front(input);
}

void Game::setSpawnGroup(QZPlayer* player, int group)
{
    if (player)
        player->setSpawnGroup(group);
}

// Only records the template name for the player; nothing is spawned by this call. False means the
// id led to no QZPlayer.
bool Game::spawnTemplateName(int playerId, const std::string& templateName)
{
    QZPlayer* player = getQZPlayer(getPlayer(playerId));
    if (!player)
        return false;
    player->setSoldierTemplateName(templateName);
    return true;
}

int Game::createPlayer(const std::string&, int, int, mox2::rend::IRenderView*, const mox2::Vec3&, bool)
{
    // Creation gives -1 in this class, as do the AI variants below, so callers must be ready for
    // an id that names no player.
    return -1;
}
int Game::createAIPlayer(const std::string& name, int team, int kit)
{
    return createAIPlayer(name, team, kit, mox2::Vec3());
}
int Game::createAIPlayer(const std::string&, int, int, const mox2::Vec3&)
{
    return -1;
}
int Game::createUnspawnedAIPlayer(const std::string&, int, int)
{
    return -1;
}
bool Game::destroyObject(mox2::world::IObject*)
{
    return false;
}
bool Game::enterVehicle(mox2::world::IPlayer*, mox2::world::IObject*, int)
{
    return false;
}
bool Game::exitVehicle(mox2::world::IPlayer*, bool)
{
    return false;
}
bool Game::spawnPlayer(QZPlayer*)
{
    return false;
}

// Resolves the id and leaves the decision to the overload that takes the player; an unknown id is
// a plain false.
bool Game::spawnPlayer(int playerId)
{
    QZPlayer* player = getQZPlayer(getPlayer(playerId));
    return player && spawnPlayer(player);
}

bool Game::killPlayer(int playerId)
{
    return getPlayer(playerId) != nullptr;
}

bool Game::simulateFrame(float)
{
    return true;
}

// The rules of contacts belong to the server game.
void Game::handleCollisionForProjectile(mox2::world::IObject*, mox2::world::IObject*, const mox2::Vec3&,
                                        const mox2::Vec3&, const mox2::Vec3&, int, int)
{
}
void Game::handleCollision(mox2::world::IObject*, mox2::world::IObject*, const mox2::Vec3&, const mox2::Vec3&,
                           const mox2::Vec3&, int, int)
{
}

bool Game::spawnObject(const std::string& templateName, mox2::Vec3 position, mox2::Vec3 rotation)
{
    if (!mox2::world::objectTemplateManager)
        return false;
    const mox2::world::IObjectTemplate* objectTemplate = mox2::world::objectTemplateManager->getTemplate(templateName);
    // The pointer returned by the other overload becomes the result, so true means an object was
    // really created.
    return objectTemplate && spawnObject(objectTemplate, position, rotation);
}

mox2::world::IObject* Game::spawnObject(const mox2::world::IObjectTemplate* objectTemplate, mox2::Vec3 position,
                                        mox2::Vec3 rotation)
{
    if (!objectTemplate)
        return nullptr;
    // The new object is handed back without being remembered here; m_spawnedObjects is not
    // touched.
    mox2::world::IObject* object = objectTemplate->createObject();
    if (!object)
        return nullptr;
    // Rotation: yaw about y, then pitch about x, then roll about z, in degrees.
    mox2::Mat4 transformation;
    transformation.setIdentity();
    // The components do not follow the axis names: rotation.x turns about y and rotation.y about
    // x. A rotation of (90, 0, 0) is therefore a pure yaw of 90 degrees.
    mox2::rotateAboutLine(transformation, mox2::Vec3(0.0f, 1.0f, 0.0f), rotation.x);
    mox2::rotateAboutLine(transformation, mox2::Vec3(1.0f, 0.0f, 0.0f), rotation.y);
    mox2::rotateAboutLine(transformation, mox2::Vec3(0.0f, 0.0f, 1.0f), rotation.z);
    // Set after the turns, so the rotations work on a matrix at the origin and the object ends up
    // exactly at the given position.
    transformation.setPosition(position);
    object->setAbsoluteTransformation(transformation);
    return object;
}

// The returned reference is to the member list itself, which is emptied on each call; callers that
// want to keep its contents need a copy.
ObjectVector& Game::spawnMultipleObjects(const mox2::world::IObjectTemplate*, int)
{
    m_spawnedObjects.clear();
    return m_spawnedObjects;
}

// Stores a corner and a size, not two corners. With (100, 200, 300, 400), isOutOfBounds() accepts
// x from 100 to 400 and z from 200 to 600. From this call on the rectangle is used instead of the
// terrain's extent.
void Game::setActiveCombatArea(float minX, float minZ, float sizeX, float sizeZ)
{
    m_useActiveCombatArea = true;
    m_activeCombatArea[0] = minX;
    m_activeCombatArea[1] = minZ;
    m_activeCombatArea[2] = sizeX;
    m_activeCombatArea[3] = sizeZ;
}

// Hands back the stored numbers whether or not an area has been activated.
void Game::getActiveCombatArea(float& minX, float& minZ, float& sizeX, float& sizeZ)
{
    minX = m_activeCombatArea[0];
    minZ = m_activeCombatArea[1];
    sizeX = m_activeCombatArea[2];
    sizeZ = m_activeCombatArea[3];
}

// Teams are numbered 1 and 2 and stored at 0 and 1; any other number reads as 0 tickets instead of
// reaching past the array.
int Game::getNumberOfTickets(int team)
{
    return team == 1 || team == 2 ? m_numberOfTickets[team - 1] : 0;
}

// A digest that is not null must hold at least as many bytes as m_levelCheck, because that many
// are copied.
void Game::setLevelCheck(const std::uint8_t* digest)
{
    if (digest)
        std::memcpy(m_levelCheck.data(), digest, m_levelCheck.size());
    else
        m_levelCheck.fill(0);
}

bool Game::hidableUndergrowthMaterials(const std::list<std::uint32_t>& materials)
{
    // Replaces the earlier list as a whole; materials from separate calls do not add up.
    m_hidableMaterials = materials;
    return true;
}

void Game::updateWorldCollision(float seconds)
{
    // The object grid is brought up to date before contacts are worked out, and the response
    // manager is reset before each update.
    if (mox2::world::objectManager)
        mox2::world::objectManager->updateObjectsInGrid();
    if (mox2::world::responsePhysicsManager) {
        mox2::world::responsePhysicsManager->reset();
        mox2::world::responsePhysicsManager->update(seconds, nullptr);
    }
}

void Game::updatePortals(float) {}

// Tweaked objects come first, then the regular objects, and the physics nodes last, so the nodes
// advance after the objects' own updates for this frame.
void Game::updateWorld(float seconds)
{
    if (mox2::world::objectManager) {
        mox2::world::objectManager->updateTweakingObjects();
        mox2::world::objectManager->updateObjects(seconds, static_cast<mox2::world::UpdateFreqencyType>(0), 3);
    }
    if (mox2::world::physicsNodeManager)
        mox2::world::physicsNodeManager->update(seconds, 0, nullptr);
}

// False while the AI is missing or not initialised; otherwise the result of action(). The quotient
// is set before tick() and action(), so it applies to this same frame.
bool Game::updateAI(float frameTime)
{
    ai::IAIMain* main = ai::IAIMain::instance;
    if (!main || !main->isInitialised())
        return false;
    // Frames dropped lately shrink the AI's share; the count decays by half.
    int skipped = main->skipFramesDif();
    // The first AI frame takes its own count as the baseline, so the difference is 0 and the
    // halving below is skipped.
    if (!g_skippedFramesOld)
        g_skippedFramesOld = skipped;
    if (*g_skippedFramesOld - skipped > 0) {
        // With an old count of 10 and a new one of 4, this gives 3, which becomes the next
        // baseline. A drop of 1 halves to 0 in integer division and leaves the AI its full share.
        skipped = (*g_skippedFramesOld - skipped) / 2;
        g_skippedFramesOld = skipped;
    }
    // Adding 1 keeps the divisor at 1 when no frames were skipped; a count of 3 leaves a quarter.
    main->setQZTAISystemQuotient(main->getAISystemQuotient() / (skipped + 1));
    main->tick(frameTime);
    return main->action(frameTime);
}

bool Game::updatePlayers(float)
{
    return false;
}

} // namespace vorn::qz

namespace vorn::qz {

namespace {

// The template classes of the level's object spawners and control points.
constexpr std::uint32_t kObjectSpawnerTemplateClass = 38049;
constexpr std::uint32_t kControlPointTemplateClass = 38053;
// In this mode skins and kits come from the game mode manager's team records, and the arguments of
// setTeamSkin() and setKit() are ignored.
constexpr int kCustomCombatMode = 5;

RandomSource g_botNameRandom = &std::rand;

// Once per process: later custom combat levels keep what the first gave.
bool g_skinsTakenFromCustomCombat = false;
bool g_kitsTakenFromCustomCombat = false;

} // namespace

// After this the next custom combat call copies skins and kits again, and the next AI frame sets a
// new baseline. The tables of an existing Game are not emptied.
void Game::forgetProcessState()
{
    g_skinsTakenFromCustomCombat = false;
    g_kitsTakenFromCustomCombat = false;
    g_skippedFramesOld.reset();
}

namespace {

// Without a player manager no name counts as taken, which also ends the numbering loops below at
// their first try.
bool nameIsTaken(const std::string& name)
{
    return mox2::world::playerManager && mox2::world::playerManager->getPlayerFromName(name);
}

// The caller must have checked objectTemplateManager, as it is used here untested. A name without
// a template is passed over.
void preCacheTemplate(const std::string& name)
{
    if (const mox2::world::IObjectTemplate* objectTemplate = mox2::world::objectTemplateManager->getTemplate(name))
        objectTemplate->preCache();
}

} // namespace

// Null brings back std::rand. A source must not return negative numbers: the draws are reduced
// with % and used as indices, and a negative one would index before the start of the vector.
void setBotNameRandomSource(RandomSource source)
{
    g_botNameRandom = source ? source : &std::rand;
}

// emplace() keeps what is there, so for the same team and skin number the first call wins. In
// custom combat mode one call copies the skins of both sides.
void Game::setTeamSkin(int team, int skin, const std::string& templateName)
{
    if (static_cast<int>(m_gamePlayMode) != kCustomCombatMode) {
        m_allSkins[team].emplace(skin, templateName);
        return;
    }
    // Without the custom combat settings there is nothing to take yet.
    if (g_skinsTakenFromCustomCombat || !gameModeManager)
        return;
    for (int side = 1; side <= 2; ++side) {
        const CustomCombat::Team* record = gameModeManager->getCustomCombat()->getTeam(side);
        if (!record)
            continue;
        // Skins are numbered from 1 in the record's order: three skins take the keys 1, 2 and 3.
        int index = 1;
        for (const auto& skin : record->m_skins)
            m_allSkins[side].emplace(index++, skin->getName());
    }
    g_skinsTakenFromCustomCombat = true;
}

std::string Game::getTeamSkin(int team, int skin)
{
    // Uses find() so that a query for an unknown team or skin returns an empty string without
    // adding an entry that precaching would later walk.
    const auto teamSkins = m_allSkins.find(team);
    if (teamSkins == m_allSkins.end())
        return {};
    const auto found = teamSkins->second.find(skin);
    return found == teamSkins->second.end() ? std::string() : found->second;
}

void Game::setKit(int team, int index, const std::string& templateName)
{
    if (static_cast<int>(m_gamePlayMode) != kCustomCombatMode) {
        // A kit's key is kit + 256 x team: a kit past 255 would take another
        // team's key. Any other team number files into team 2's table under
        // its own keys, as long as the key fits an int.
        constexpr int kLowestTeam = std::numeric_limits<int>::min() / 256;
        // The bounds fit exactly: 8388607 x 256 + 255 is the largest 32-bit int, and -8388608 x
        // 256 the smallest, so the key computed below cannot overflow.
        constexpr int kHighestTeam = (std::numeric_limits<int>::max() - 255) / 256;
        if (!mox2::consoleValueInRange("game.setKit team", team, kLowestTeam, kHighestTeam)
            || !mox2::consoleValueInRange("game.setKit kit", index, 0, 255))
            return;
        // Kit 3 of team 2 gets the key 3 + 512 = 515. A key already present keeps its first
        // template.
        getKits(team).emplace(index + 256 * team, templateName);
        return;
    }
    if (g_kitsTakenFromCustomCombat || !gameModeManager)
        return;
    for (int side = 1; side <= 2; ++side) {
        const CustomCombat::Team* record = gameModeManager->getCustomCombat()->getTeam(side);
        if (!record)
            continue;
        // The class count is the stride of the keys: all first kits come before all second kits.
        // With 7 classes, class 2's second kit on side 1 gets 2 + 1 x 7 + 256 = 265.
        const int classCount = static_cast<int>(record->m_classes.size());
        for (int c = 0; c < classCount; ++c) {
            const auto& kits = record->m_classes[static_cast<size_t>(c)]->m_kits;
            for (int e = 0; e < static_cast<int>(kits.size()); ++e) {
                // A disabled kit leaves its key unused and does not shift the ones after it, so a
                // key always tells the class and the place in it.
                if (kits[static_cast<size_t>(e)]->getEnabled())
                    getKits(side).emplace(c + e * classCount + 256 * side, kits[static_cast<size_t>(e)]->getName());
            }
        }
    }
    // Set even when a side had no record, so a later call does not look for it again.
    g_kitsTakenFromCustomCombat = true;
}

void Game::setTeamInsignia(int team, const std::string& insignia)
{
    if (team == 1 || team == 2)
        m_insignia[team - 1] = insignia;
}

void Game::setTeamInsigniaName(int team, const std::string& name)
{
    if (team == 1 || team == 2)
        m_insigniaName[team - 1] = name;
}

// First and second names are separate lists. When m_randomNames is off they are paired by
// position, so the order of these calls decides which belong together.
void Game::addFirstNameOnTeam(int team, const std::string& name)
{
    if (team == 1 || team == 2)
        m_firstNames[team - 1].push_back(name);
}

void Game::addSecondNameOnTeam(int team, const std::string& name)
{
    if (team == 1 || team == 2)
        m_secondNames[team - 1].push_back(name);
}

// Returns a name no current player has, but does not reserve it: until a player takes the name, a
// second call may return the same one. Both lists of the team must have entries, or the numbered
// "Player" names are used.
std::string Game::getRandomNameForTeam(int team)
{
    const bool hasNames = (team == 1 || team == 2) && !m_firstNames[team - 1].empty() && !m_secondNames[team - 1].empty();
    if (!hasNames) {
        if (!nameIsTaken("Player"))
            return "Player";
        // Starts at 2 because the bare "Player" counts as the first: the sequence is Player,
        // Player2, Player3.
        for (int number = 2;; ++number) {
            const std::string name = "Player" + std::to_string(number);
            if (!nameIsTaken(name))
                return name;
        }
    }
    // Copied into vectors so that the drawn numbers can be used as indices.
    const std::vector<std::string> first(m_firstNames[team - 1].begin(), m_firstNames[team - 1].end());
    const std::vector<std::string> second(m_secondNames[team - 1].begin(), m_secondNames[team - 1].end());
    const int firstCount = static_cast<int>(first.size());
    const int secondCount = static_cast<int>(second.size());
    // Pairs exist only as far as the shorter list reaches: with 5 first and 3 second names, the
    // last two first names are never used in paired mode. It is at least 1 here, so the % below
    // cannot divide by zero.
    const int pairCount = std::min(firstCount, secondCount);
    std::string candidate;
    for (int draw = 0; draw < 20; ++draw) {
        // Free mixing draws twice and reaches every combination, 12 for 3 first and 4 second
        // names; paired mode draws once and reaches only 3.
        if (m_randomNames) {
            const int i = g_botNameRandom() % firstCount;
            const int j = g_botNameRandom() % secondCount;
            candidate = first[i] + " " + second[j];
        } else {
            const int k = g_botNameRandom() % pairCount;
            candidate = first[k] + " " + second[k];
        }
        if (!nameIsTaken(candidate))
            return candidate;
    }
    // Twenty random draws can miss a free pair, so in paired mode all pairs are tried in order
    // before a number is added.
    if (!m_randomNames) {
        for (int k = 0; k < pairCount; ++k) {
            const std::string name = first[k] + " " + second[k];
            if (!nameIsTaken(name))
                return name;
        }
    }
    // Extends the last candidate drawn: if "A B" is taken, "A B1" is tried, then "A B2". The loop
    // ends because only finitely many names are in use.
    for (int number = 1;; ++number) {
        const std::string name = candidate + std::to_string(number);
        if (!nameIsTaken(name))
            return name;
    }
}

// The check of the template manager here is what preCacheTemplate() depends on for all the calls
// below.
void Game::preCacheKitsAndSkins()
{
    if (!mox2::world::objectTemplateManager)
        return;
    for (const auto& [team, skins] : m_allSkins) {
        for (const auto& [index, name] : skins)
            preCacheTemplate(name);
    }
    for (const auto& [key, name] : m_kitsTeam2)
        preCacheTemplate(name);
    for (const auto& [key, name] : m_kitsTeam1)
        preCacheTemplate(name);
}

// One pass over all templates picks out three classes by id: object spawners, control points and
// the free camera.
void Game::preCacheObjectSpawnsAndControlPoints()
{
    if (!mox2::world::objectTemplateManager)
        return;
    for (const mox2::world::IObjectTemplate* objectTemplate : mox2::world::objectTemplateManager->getTemplateList()) {
        const std::uint32_t classId = objectTemplate->getClassID();
        if (classId == kObjectSpawnerTemplateClass || classId == kControlPointTemplateClass ||
            classId == mox2::world::CID_FreeCameraTemplate)
            objectTemplate->preCache();
    }
}

} // namespace vorn::qz

namespace vorn::qz {

namespace {

// Ground of this material is out of bounds even inside the permitted rectangle.
constexpr int kOutOfBoundsMaterial = 7;
// Counted in bytes. A longer password is refused, not shortened.
constexpr std::size_t kRemoteAdminPasswordLimit = 8;

} // namespace

std::string Game::listMaps()
{
    std::string text;
    IGameDriver* driver = gameDriver();
    if (!driver)
        return text;
    int position = 0;
    for (const campaign_desc_t& level : driver->getMapList()) {
        // Positions count from 0 and are the same index setMapVotes() takes. A line reads like
        // "Map:0 'name' Mod:mod GPM:mode", followed by " NumVotes:3" only if there are votes.
        text += "Map:" + std::to_string(position) + " '" + level.levelName + "' Mod:" + level.modName +
                " GPM:" + gpmToString(level.gamePlayMode);
        // Maps beyond the vote slots are still listed but read as 0 votes, which keeps the index
        // inside the array. The int makes the later sum text a number and not a character.
        const int votes = position < kVoteSlots ? m_mapVotes[position] : 0;
        if (votes != 0)
            text += " NumVotes:" + std::to_string(votes);
        text += "\n";
        ++position;
    }
    return text;
}

// Votes for an index outside the slots are dropped without notice.
void Game::setMapVotes(int mapIndex, std::uint8_t votes)
{
    if (mapIndex >= 0 && mapIndex < kVoteSlots)
        m_mapVotes[mapIndex] = votes;
}

// Builds the whole script in memory and writes it in one call; true means that every byte was
// written. Without the network or template manager the file holds just the frame lines and still
// counts as written.
bool Game::writePrecache()
{
    // The running game supplies the level path if there is one; otherwise this object does.
    IGame* current = game ? game : this;
    const std::string path = current->getGameLevelPath() + "PreCache.con";
    mox2::io::File file;
    if (!file.open(path, mox2::io::FMCreate, mox2::io::FAWrite, 0))
        return false;
    std::string text = "Rem\nRem PreCache Objects\nRem\n\nObject.active __QZ_NONE__\n";
    if (mox2::io::networkManager && mox2::world::objectTemplateManager) {
        for (const auto& entry : mox2::io::networkManager->getPreCacheMap()) {
            // An id that names no template has nothing to create.
            const mox2::world::IObjectTemplate* objectTemplate =
                mox2::world::objectTemplateManager->getTemplate(static_cast<unsigned int>(entry.first));
            if (!objectTemplate)
                continue;
            text += "Object.create " + objectTemplate->getName() + "\nObject.delete\n";
        }
    }
    text += "Object.active __QZ_NONE__\n";
    const unsigned int written = file.write(text.data(), static_cast<unsigned int>(text.size()));
    file.close();
    return written == text.size();
}

// Height plays no part; only x and z are compared. An active combat area takes precedence over the
// terrain's extent, which starts at 0, 0.
bool Game::isOutOfBounds(const mox2::Vec3& position)
{
    const float x = position.x;
    const float z = position.z;
    const mox2::geom::ITerrain* terrain = mox2::geom::terrainBase;
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    if (m_useActiveCombatArea) {
        minX = m_activeCombatArea[0];
        minZ = m_activeCombatArea[1];
        maxX = minX + m_activeCombatArea[2];
        maxZ = minZ + m_activeCombatArea[3];
    } else if (terrain) {
        maxX = terrain->getSizeX();
        maxZ = terrain->getSizeZ();
    }
    // The edges belong to the inside: with x from 100 to 400, exactly 400 is still in bounds.
    if (x < minX || x > maxX || z < minZ || z > maxZ)
        return true;
    // Asked only for points that passed the rectangle test. Without a terrain the rectangle alone
    // decides.
    return terrain && terrain->getMaterial(x, z) == kOutOfBoundsMaterial;
}

void Game::placeScoutCamera(mox2::world::IObject* camera)
{
    // Removing first keeps a camera in the list at most once; placing it again moves it to the
    // front. It also runs the art camera check when the camera was already listed.
    removeScoutCamera(camera);
    m_scoutCameras.push_front(camera);
}

void Game::removeScoutCamera(mox2::world::IObject* camera)
{
    const auto found = std::find(m_scoutCameras.begin(), m_scoutCameras.end(), camera);
    if (found == m_scoutCameras.end())
        return;
    // Erased before the check, so whatever toggleScoutCamera() does there already sees the list
    // without this camera. A null entry can be erased too, but is not checked.
    m_scoutCameras.erase(found);
    if (camera)
        checkArtCamera(*camera);
}

// A local player watching through the removed camera from an art position
// is taken off it. The dedicated server has no local player.
void Game::checkArtCamera(const mox2::world::IObject& object)
{
    mox2::world::IPlayerManager* players = mox2::world::playerManager;
    mox2::world::IPlayer* local = players ? players->getLocalHumanPlayer() : nullptr;
    if (!local || !local->getVehicle())
        return;
    // Climbs from the player's vehicle through its parents until a part offers the control
    // interface. Parts without it are skipped.
    for (mox2::world::IObject* part = local->getVehicle(); part; part = part->m_parent) {
        auto* control = static_cast<mox2::world::IPlayerControlObject*>(
            part->queryInterface(mox2::world::IID_IPlayerControlObject));
        if (!control)
            continue;
        mox2::world::ICameraObject* camera = local->getCamera();
        if (control->getArtPos() == 1 && camera && static_cast<int>(camera->getViewMode()) == 17 &&
            static_cast<std::int64_t>(object.m_id) == m_artCameraId)
            toggleScoutCamera(-1);
        // The first control object found settles the matter, whether or not the camera was
        // toggled; parents above it are not looked at.
        return;
    }
}

// Effects are seen by players only: a dedicated server shows none.
void Game::playEffect(const std::string&, const mox2::Vec3&, const mox2::Vec3&) {}

mox2::world::IObject* Game::playCollisionEffect(const mox2::Vec3&, const std::string&, const mox2::Vec3&, float,
                                                float, const mox2::Vec3&)
{
    // Callers have to accept null, since no effect object is made.
    return nullptr;
}

bool Game::enableRemoteAdmin(const std::string& password)
{
    // An empty password would open the console to anyone; other characters
    // could run as commands when the settings are read back.
    if (password.size() > kRemoteAdminPasswordLimit || !isValidAdminAccountText(password)) {
        // The message states the rule and leaves out the refused text. A refusal changes nothing:
        // an earlier password and the active flag stay as they were.
        settingsWarning("Refused the remote admin password: 1 to 8 letters, digits, '.', '_' or '-'");
        return false;
    }
    // The game's own state is set first, so it holds even when there is no driver to pass the
    // password to.
    m_remoteConsolePassword = password;
    m_remoteConsoleActive = true;
    if (IGameDriver* driver = gameDriver())
        driver->enableRemoteAdmin(password);
    return true;
}

// Clears the active flag but leaves the stored password text, so the flag and not the text tells
// whether remote admin is on.
void Game::disableRemoteAdmin()
{
    if (IGameDriver* driver = gameDriver())
        driver->disableRemoteAdmin();
    m_remoteConsoleActive = false;
}

namespace {

// Set through setGameDriver() and not owned here. It may be null, and the callers in this code
// test for that.
IGameDriver* g_gameDriver = nullptr;

} // namespace

void setGameDriver(IGameDriver* driver) { g_gameDriver = driver; }
IGameDriver* gameDriver() { return g_gameDriver; }

const char* getVersionNumber()
{
    // Built on the first call and kept for the rest of the process, which is what keeps the
    // returned c_str() valid for callers that store it.
    static const std::string version = [] {
        constexpr int digits[4] = {1, 2, 1, 0};
        std::string text = "v" + std::to_string(digits[0]) + "." + std::to_string(digits[1]);
        // The third and fourth digits are appended without a dot and left out when 0, so 1, 2, 1,
        // 0 becomes "v1.21".
        if (digits[2] != 0)
            text += std::to_string(digits[2]);
        if (digits[3] != 0)
            text += std::to_string(digits[3]);
        return text;
    }();
    return version.c_str();
}

std::string getFullVersion()
{
    return std::string("QZTarvish ") + getVersionNumber();
}

std::string Game::getVersionNumber()
{
    // The qz:: is needed: inside the member the bare name would find the member itself and recurse
    // without end.
    return qz::getVersionNumber();
}

std::string Game::getFullVersion()
{
    return qz::getFullVersion();
}

} // namespace vorn::qz
