/*
 * Turns one player's game events into named bucket operations that go through the recorder at
 * player level, keyed by the player's id. Simple events add to a counter at once, while durations
 * are stamped by a begin event and added by the matching end event. Events that end a life also
 * close the parachute, water and submarine timers through playerKilled. Weapon counters carry the
 * recorder's weapon index in their name, and the played-round and destroyed-vehicle counters first
 * pass a rule from GameSpyId.cpp.
 */
#include "game/Matchmaking/PlayerStats.h"

#include <cmath>
#include <limits>

#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/module/WorldPref.h"
#include "game/Matchmaking/GameSpyId.h"
#include "game/Matchmaking/StatsRecorder.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "io/archives/Md5.h"

namespace vorn::matchmaking {

namespace {

constexpr int kGame = 0;
constexpr int kSet = 0;
constexpr int kAdd = 1;
constexpr int kPlayerLevel = 2;

// Whole seconds, truncated toward zero, kept within a 32-bit int.
int wholeSeconds(double seconds)
{
    // NaN is the one value unequal to itself; it would pass both range tests below and reach the
    // cast.
    if (!(seconds == seconds))
        return 0;
    const double truncated = std::trunc(seconds);
    // Converting a double outside the int range is undefined in C++, so the value is clamped
    // before the cast. In range, 12.9 gives 12 and -0.5 gives 0.
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(truncated);
}

} // namespace

PlayerStatsImpl::PlayerStatsImpl(StatsRecorderImpl& recorder, mox2::world::IPlayer* player,
                                 const std::string& identity, const std::string& response, bool flag)
    : m_recorder(recorder), m_player(player)
{
    NewPlayer(g_statsgame, m_player->getId(), m_player->getName().c_str());
    // Identity and response are what a client sent to be known by (and
    // banned by): the log keeps digests, never the texts.
    set("pident", mox2::io::Md5::hexDigest(identity));
    set("auth", mox2::io::Md5::hexDigest(response));
    m_recorder.BucketIntOp(kGame, "connect", kSet, flag ? 0 : 1, kPlayerLevel, m_player->getId());
}

// The timers close before the kit drops the player, so that their durations are still written
// under an id it knows.
void PlayerStatsImpl::leave()
{
    playerKilled();
    RemovePlayer(g_statsgame, m_player->getId());
}

void PlayerStatsImpl::add(const std::string& name, int value)
{
    m_recorder.BucketIntOp(kGame, name, kAdd, value, kPlayerLevel, m_player->getId());
}

void PlayerStatsImpl::set(const std::string& name, const std::string& value)
{
    m_recorder.BucketStringOp(kGame, name, kSet, value, kPlayerLevel, m_player->getId());
}

std::string PlayerStatsImpl::teamKey(int team, const char* axis, const char* allies) const
{
    return team == 2 ? allies : axis;
}

// The index is appended straight to the text: "k" with weapon index 12 becomes "k12".
std::string PlayerStatsImpl::weaponKey(const char* text, const mox2::world::IObjectTemplate* weapon) const
{
    return text + std::to_string(m_recorder.weaponToIndex(weapon));
}

int PlayerStatsImpl::playerTeam() const
{
    const qz::QZPlayer* record = qz::getQZPlayer(m_player);
    return record ? record->getTeam() : 0;
}

int PlayerStatsImpl::currentKitType() const
{
    const qz::QZPlayer* record = qz::getQZPlayer(m_player);
    if (!record || !qz::game || !mox2::world::objectTemplateManager)
        return -1;
    const int team = record->getTeam();
    const qz::KitMap& kits = qz::game->getKits(team);
    // The kit map is keyed by team and kit in one number: team 2 with kit 3 looks up 2 * 256 + 3 =
    // 515.
    const auto entry = kits.find(team * 256 + record->getKit());
    if (entry == kits.end())
        return -1;
    const mox2::world::IObjectTemplate* kit = mox2::world::objectTemplateManager->getTemplate(entry->second);
    if (!kit)
        return -1;
    const int type = m_recorder.kitTypeOf(kit);
    // The type indexes m_kitUse, so anything outside its eight entries becomes -1, which callers
    // take as no kit.
    return type >= 0 && type < kKitTypes ? type : -1;
}

// A stamp above zero means a running timer. It is reset to -1 after use, so a second close adds
// nothing; an ordinary exit followed by playerKilled therefore counts the time once. A stamp of
// 100.0 closed at 112.7 adds 12.
void PlayerStatsImpl::updateStampedStat(double& stamp, const std::string& name)
{
    if (!(stamp > 0))
        return;
    add(name, wholeSeconds(m_recorder.now() - stamp));
    stamp = -1;
}

bool PlayerStatsImpl::countsAccuracy(const mox2::world::IObjectTemplate* weapon) const
{
    if (!weapon)
        return false;
    // The component is the one attachGameSpyIdsToTemplates set. A weapon without it, or whose id
    // was not in the accuracy list, has its rounds fired and hit ignored.
    auto* id = static_cast<IGameSpyId*>(
        const_cast<mox2::world::IObjectTemplate*>(weapon)->queryComponent(IID_IGameSpyId, IID_IGameSpyId));
    return id && id->getEnableAccuracyStats();
}

// The kit time is closed separately because playerKilled covers just the parachute, water and
// submarine timers.
void PlayerStatsImpl::kicked()
{
    add("tkicked", 1);
    endKitUse();
    playerKilled();
}

void PlayerStatsImpl::banned()
{
    add("tbaned", 1);
    endKitUse();
    playerKilled();
}

void PlayerStatsImpl::changedName()
{
    set("pname", m_player->getName());
}

void PlayerStatsImpl::setPlayerName(const std::string& name)
{
    set("player", name);
}

void PlayerStatsImpl::spawned()
{
    beginKitUse();
}

void PlayerStatsImpl::beginRepair(int value)
{
    m_repairStart = value;
}

// Counts by how much the value fell since beginRepair: a start of 80 and an end of 30 add 50. A
// value that stayed or rose adds nothing, and -1 stands for no repair in progress, so an end
// without a begin is ignored.
void PlayerStatsImpl::endRepair(int value)
{
    if (m_repairStart != -1 && value < m_repairStart)
        add("repair", m_repairStart - value);
    m_repairStart = -1;
}

void PlayerStatsImpl::beginHeal(int value)
{
    m_healStart = value;
}

// Works like endRepair but with its own start value, so a heal and a repair may overlap.
void PlayerStatsImpl::endHeal(int value)
{
    if (m_healStart != -1 && value < m_healStart)
        add("heal", m_healStart - value);
    m_healStart = -1;
}

void PlayerStatsImpl::suicide()
{
    add("suicides", 1);
    playerKilled();
}

// The rule reads m_teamJoinTime from this object, so joinedTeam must have recorded the last change
// before the round is counted.
void PlayerStatsImpl::addPlayedRound()
{
    GameSpyStatRule* rule = g_gameSpyStatRuleManager.rule(0);
    if (rule && rule->evaluate(this))
        add("rplayed", 1);
}

// The rule reads the occupancy flag and exit time, so setOccupied and setExitTime must be called
// for this vehicle first; otherwise the values of an earlier one decide.
void PlayerStatsImpl::addDestroyedVehicle()
{
    GameSpyStatRule* rule = g_gameSpyStatRuleManager.rule(1);
    if (rule && rule->evaluate(this))
        add("destroyedVehicles", 1);
}

void PlayerStatsImpl::teamKill()
{
    add("ktmates", 1);
}

void PlayerStatsImpl::deathByTeamKill()
{
    add("dtmates", 1);
    endKitUse();
    playerKilled();
}

void PlayerStatsImpl::kill(const mox2::world::IObjectTemplate* weapon)
{
    add(weaponKey("k", weapon), 1);
    // One is added each time the run passes the best so far, which makes the counter's sum equal
    // the best streak. Three kills add 3; after a death, a run of four adds 1 more, on its fourth
    // kill.
    if (++m_killStreak > m_bestKillStreak) {
        m_bestKillStreak = m_killStreak;
        add("killStreak", 1);
    }
    m_deathStreak = 0;
}

void PlayerStatsImpl::death(const mox2::world::IObjectTemplate* weapon)
{
    add(weaponKey("d", weapon), 1);
    m_killStreak = 0;
    // Mirrors the kill streak: a kill resets the death run and a death resets the kill run, while
    // both best values last as long as this object.
    if (++m_deathStreak > m_bestDeathStreak) {
        m_bestDeathStreak = m_deathStreak;
        add("deathStreak", 1);
    }
    endKitUse();
    playerKilled();
}

void PlayerStatsImpl::roundsFired(const mox2::world::IObjectTemplate* weapon, int count)
{
    if (countsAccuracy(weapon))
        add(weaponKey("sf", weapon), count);
}

void PlayerStatsImpl::roundsHit(const mox2::world::IObjectTemplate* weapon, int count)
{
    if (countsAccuracy(weapon))
        add(weaponKey("ho", weapon), count);
}

void PlayerStatsImpl::placedExplosive(const mox2::world::IObjectTemplate* weapon)
{
    add(weaponKey("placed", weapon), 1);
}

void PlayerStatsImpl::defusedExplosive(const mox2::world::IObjectTemplate* weapon)
{
    add(weaponKey("defused", weapon), 1);
}

void PlayerStatsImpl::detonatedExplosives(const mox2::world::IObjectTemplate* weapon, int count)
{
    add(weaponKey("detonated", weapon), count);
}

void PlayerStatsImpl::joinedTeam(int team, bool balanced)
{
    add(teamKey(team, "axjoin", "aljoin"), 1);
    if (balanced)
        add("tbalance", 1);
    // This stamp is world time, unlike the timers, which use the recorder's clock; the
    // played-round rule compares it directly with its threshold.
    m_teamJoinTime = mox2::WorldPref::mWorldTime;
}

void PlayerStatsImpl::locationCaptured()
{
    // The team is read at the moment of the event. A player without a record yields team 0, which
    // teamKey files under the "ax" name.
    add(teamKey(playerTeam(), "axlc", "allc"), 1);
}

void PlayerStatsImpl::flagCaptured()
{
    add(teamKey(playerTeam(), "axfc", "alfc"), 1);
}

void PlayerStatsImpl::flagDropped()
{
    add(teamKey(playerTeam(), "axfd", "alfd"), 1);
}

void PlayerStatsImpl::flagStolen()
{
    add(teamKey(playerTeam(), "axfs", "alfs"), 1);
}

// Each kit type has its own stamp, and beginning the same type again restarts it.
void PlayerStatsImpl::beginKitUse()
{
    const int type = currentKitType();
    if (type >= 0)
        m_kitUse[type] = m_recorder.now();
}

void PlayerStatsImpl::endKitUse()
{
    // The type is looked up anew rather than remembered, so this must run while the player still
    // has the team and kit that beginKitUse saw.
    const int type = currentKitType();
    if (type >= 0)
        updateStampedStat(m_kitUse[type], "ptime" + std::to_string(type));
}

// Opening again before a close moves the stamp forward, and the earlier stretch is not counted.
void PlayerStatsImpl::openParachute()
{
    m_parachute = m_recorder.now();
}

void PlayerStatsImpl::closeParachute()
{
    updateStampedStat(m_parachute, "paratime");
}

void PlayerStatsImpl::enterWater()
{
    m_water = m_recorder.now();
}

void PlayerStatsImpl::exitWater()
{
    updateStampedStat(m_water, "stime");
}

void PlayerStatsImpl::enterSubmarine()
{
    m_submarine = m_recorder.now();
}

void PlayerStatsImpl::exitSubmarine()
{
    updateStampedStat(m_submarine, "subtime");
}

// Timers that are not running are skipped, so this may follow an ordinary exit or run twice, as
// when a kicked player then leaves.
void PlayerStatsImpl::playerKilled()
{
    closeParachute();
    exitWater();
    exitSubmarine();
}

} // namespace vorn::matchmaking
