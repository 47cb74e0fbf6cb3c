/*
 * Writes a game's statistics operations as text lines to one log file and keeps a record for each
 * player. beginRecording() opens the log, creates the game and writes the opening lines; the
 * bucket calls then add one line each until endRecording() closes the file, and with the log
 * closed they do nothing. Player records are made by registerPlayer() or on first lookup, and the
 * recorder owns and deletes them. Weapon and level names become ids through one shared
 * StatsIdentifiers object, which setStatsIdentifierRows() can replace.
 */
#include "game/Matchmaking/StatsRecorder.h"

#include <sys/stat.h>

#include <memory>

#include "console/Console.h"
#include "core/strings/StringUtils.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/Matchmaking/GameSpyId.h"
#include "game/Matchmaking/PlayerStats.h"
#include "game/objects/items/Kit.h"
#include "game/objects/services/IGame.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "io/module/System.h"
#include "io/files/UnixFileSystem.h"

namespace vorn::matchmaking {

namespace {

// The game's weapon and level rows are content we do not ship: only the end
// rows, so every weapon is unlisted (94) and no level has an id.
const StatsIdRow weapon_trans[] = {{nullptr, GS_UnknownDamageId}};
const StatsIdRow map_trans[] = {{nullptr, 0}};

// Weapons whose rounds fired and hit are counted, ended by -1.
const int g_accuracyWeapons[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, -1};

std::unique_ptr<StatsIdentifiers>& identsSlot()
{
    static std::unique_ptr<StatsIdentifiers> idents = std::make_unique<StatsIdentifiers>(weapon_trans, map_trans);
    return idents;
}

// Control characters would split or forge lines of the log.
std::string lineSafe(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    return out;
}

qz::IDriverServices* driver()
{
    return qz::getDriverServices();
}

} // namespace

// Shared by all recorders: while one has it open, beginRecording() refuses another.
mox2::io::File mDebugFile;

// Names are stored in lower case, as the lookups expect. The first loop stops on the end row,
// whose id then stands for unlisted weapons; the id in the end row of the levels is not used.
StatsIdentifiers::StatsIdentifiers(const StatsIdRow* weapons, const StatsIdRow* levels)
{
    for (; weapons && weapons->name; ++weapons)
        m_weapons.emplace(mox2::getLowerCase(weapons->name), weapons->id);
    if (weapons)
        m_unlistedWeapon = weapons->id;
    for (; levels && levels->name; ++levels)
        m_levels.emplace(mox2::getLowerCase(levels->name), levels->id);
}

int StatsIdentifiers::translateWeapon(const mox2::world::IObjectTemplate* weapon) const
{
    if (!weapon)
        return GS_UnknownDamageId;
    const std::string name = mox2::getLowerCase(weapon->getName());
    if (const auto found = m_weapons.find(name); found != m_weapons.end())
        return found->second;
    // Second try with the mod in front, so a row named "xpack1:" plus the weapon's name applies in
    // that mod only. A row with the bare name is found first and wins.
    const std::string mod = driver() ? mox2::getLowerCase(driver()->getRunningModName()) : std::string();
    if (const auto found = m_weapons.find(mod + ":" + name); found != m_weapons.end())
        return found->second;
    return m_unlistedWeapon;
}

int StatsIdentifiers::translateMap(const std::string& level) const
{
    const auto found = m_levels.find(mox2::getLowerCase(level));
    return found != m_levels.end() ? found->second : -1;
}

int StatsIdentifiers::getEnableAccuracyStatsForId(int i) const
{
    // The count takes in the closing -1: index 0 gives 5, 19 gives 24, and 20 or any index out of
    // range gives -1, so a caller can count up until it sees -1.
    constexpr int count = static_cast<int>(std::size(g_accuracyWeapons));
    return i >= 0 && i < count ? g_accuracyWeapons[i] : -1;
}

const StatsIdentifiers& statsIdentifiers()
{
    return *identsSlot();
}

// Replaces the object, so a reference from statsIdentifiers() must not be kept across this call.
// Null selects the built-in rows.
void setStatsIdentifierRows(const StatsIdRow* weapons, const StatsIdRow* levels)
{
    identsSlot() = std::make_unique<StatsIdentifiers>(weapons ? weapons : weapon_trans, levels ? levels : map_trans);
}

StatsRecorderImpl::StatsRecorderImpl()
    : m_clock([] { return mox2::io::System::getExactTime(); }),
      // Anything but a kit template has no kit type (9: no kit timer runs).
      m_kitType([](const mox2::world::IObjectTemplate* t) {
          // The class id is checked first because static_cast checks nothing.
          if (!t || t->getClassID() != mox2::world::CID_KitTemplate)
              return 9;
          return static_cast<int>(static_cast<const mox2::world::KitTemplate*>(t)->getType());
      })
{
}

StatsRecorderImpl::~StatsRecorderImpl()
{
    FreeGame(m_game);
    // Records still here go without their end-of-player work.
    for (auto& [player, stats] : m_players)
        delete stats;
}

bool StatsRecorderImpl::beginRecording()
{
    // endRecording() leaves m_game set, so this also stops a second recording by the same
    // recorder.
    if (m_game || mDebugFile.isOpen())
        return false;
    qz::IDriverServices* services = driver();
    if (!services)
        return false;
    const std::string mod = mox2::getLowerCase(services->getRunningModName());
    if (mod != "qztarvish" && mod != "xpack1" && mod != "xpack2")
        return false;
    int mode = 0;
    // The log numbers the first two modes the other way round: play mode 1 is written as 2, and 2
    // as 1. A mode not listed is refused before the file is touched.
    switch (services->getCurrentGamePlayMode()) {
    case 1: // GPM_CTF
        mode = 2;
        break;
    case 2: // GPM_CQ
        mode = 1;
        break;
    case 3: // GPM_TDM
        mode = 3;
        break;
    default:
        return false;
    }
    if (!mDebugFile.open(kStatsLogPath, mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
        return false;
    // The log carries digests of player identities: its owner alone reads it.
    auto* stream = dynamic_cast<mox2::io::UnixFileStream*>(mDebugFile.getStream());
    // Set through the descriptor, hence on the very file that was opened, and before the first
    // line is written. If it fails, nothing is recorded.
    if (!stream || ::fchmod(stream->getDescriptor(), 0600) != 0) {
        mDebugFile.close();
        return false;
    }
    mDebugFile.write(mox2::formatString("beginRecording\n"));
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->output("Official stats reporting ready.\n");
    m_game = NewGame(1);
    NewTeam(m_game, 1, "Axis");
    NewTeam(m_game, 2, "Allies");
    const std::string level = services->getCatalogueLevel();
    if (!level.empty()) {
        // Without an id the mapname line is left out, which is the case for any level while the
        // built-in rows are in use.
        const int id = statsIdentifiers().translateMap(level);
        if (id >= 0)
            BucketIntOp(0, "mapname", 0, id, 0, 0);
    }
    BucketIntOp(0, "mode", 0, mode, 0, 0);
    BucketStringOp(0, "hostname", 0, services->getServerName(), 0, 0);
    return true;
}

// Closing the log is enough to silence the bucket calls; the game itself stays until the
// destructor frees it.
void StatsRecorderImpl::endRecording()
{
    if (!m_game || !mDebugFile.isOpen())
        return;
    mDebugFile.write(std::string("Endrecording\n"));
    mDebugFile.close();
}

void StatsRecorderImpl::registerPlayer(mox2::world::IPlayer* player, const std::string& identity,
                                       const std::string& response, bool flag)
{
    if (!player || m_players.count(player))
        return;
    // Stored first: the record's first lines may look the player up.
    PlayerStatsImpl*& slot = m_players[player];
    // While the constructor runs the stored pointer is still null, so getPlayerStats() returns
    // null then instead of registering the player a second time.
    slot = new PlayerStatsImpl(*this, player, identity, response, flag);
}

void StatsRecorderImpl::unregisterPlayer(mox2::world::IPlayer* player)
{
    const auto found = m_players.find(player);
    if (found == m_players.end())
        return;
    // Copied out because erase() ends the iterator. leave() does the end-of-player work, which
    // deleting alone would skip.
    PlayerStatsImpl* stats = found->second;
    m_players.erase(found);
    stats->leave();
    delete stats;
}

// Registers an unknown player on first request, with the response text as both identity and
// response. Null comes back for a null player or when there is no game server.
PlayerStatsImpl* StatsRecorderImpl::getPlayerStats(mox2::world::IPlayer* player)
{
    if (!player)
        return nullptr;
    if (const auto found = m_players.find(player); found != m_players.end())
        return found->second;
    auto* server = qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
    if (!server)
        return nullptr;
    // The connection's identity is its accepted challenge response text.
    const std::string response = server->getChallengeResponce(player->getId());
    registerPlayer(player, response, response, false);
    const auto found = m_players.find(player);
    return found != m_players.end() ? found->second : nullptr;
}

PlayerStats* StatsRecorderImpl::getPlayerStats(int playerId)
{
    mox2::world::IPlayerManager* players = mox2::world::playerManager;
    return players ? getPlayerStats(players->getPlayerFromId(playerId)) : nullptr;
}

// Takes the id from the weapon's own component, not from the name tables behind translateWeapon().
int StatsRecorderImpl::weaponToIndex(const mox2::world::IObjectTemplate* weapon) const
{
    if (!weapon)
        return GS_UnknownDamageId;
    auto* id = static_cast<IGameSpyId*>(
        const_cast<mox2::world::IObjectTemplate*>(weapon)->queryComponent(IID_IGameSpyId, IID_IGameSpyId));
    return id ? id->getId() : GS_UnknownDamageId;
}

// The unnamed parameter is not logged. Recording in play mode 1 gives "Game: 0, Name: mode, Op: 0,
// Value: 2, index: 0".
void StatsRecorderImpl::BucketIntOp(int game, const std::string& name, int operation, int value, int, int index)
{
    if (mDebugFile.isOpen())
        mDebugFile.write(mox2::formatString("Game: %d, Name: %s, Op: %d, Value: %d, index: %d\n", game, name.c_str(),
                                            operation, value, index));
}

// The value is cleaned on its way in: a server name of "A", a line break and "B" is written as
// "AB", so it cannot start a line of its own.
void StatsRecorderImpl::BucketStringOp(int game, const std::string& name, int operation, const std::string& value,
                                       int, int index)
{
    if (mDebugFile.isOpen())
        mDebugFile.write(mox2::formatString("Game: %d, Name: %s, Op: %d, Value: %s, index: %d\n", game, name.c_str(),
                                            operation, lineSafe(value).c_str(), index));
}

} // namespace vorn::matchmaking
