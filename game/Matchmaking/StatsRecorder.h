#pragma once
// The statistics recorder of one round: for a round on a statistics mod and
// mode it opens the statistics log, starts a kit game with the teams "Axis"
// and "Allies" and writes the round's server values; each player gets a
// record (PlayerStatsImpl) on first use, which writes the player's events.
// Every bucket operation is one line of the log. The driver holds at most
// one recorder in its slot; the dedicated server makes none, a test host
// does.

#include <functional>
#include <map>
#include <string>

#include "game/Matchmaking/StatsKit.h"
#include "game/objects/services/DriverServices.h"
#include "io/files/File.h"

namespace vorn::mox2::world {
class IPlayer;
class IObjectTemplate;
} // namespace vorn::mox2::world

namespace vorn::matchmaking {

class PlayerStatsImpl;

// The id of a weapon that no row names.
inline constexpr int GS_UnknownDamageId = 94;

// One row of an identifier table; a row without a name ends the table.
struct StatsIdRow {
    const char* name;
    int id;
};

// Weapon and level names to the numeric ids of the statistics protocol;
// names compare without regard to case.
class StatsIdentifiers {
public:
    StatsIdentifiers(const StatsIdRow* weapons, const StatsIdRow* levels);

    // The id of a weapon template by its name, or by "<mod>:<name>" with the
    // running mod; 94 when no row names it.
    int translateWeapon(const mox2::world::IObjectTemplate* weapon) const;
    // The id of a level, or -1.
    int translateMap(const std::string& level) const;
    // Entry i of the accuracy list: the ids 5 to 24, then -1.
    int getEnableAccuracyStatsForId(int i) const;

private:
    std::map<std::string, int> m_weapons;
    std::map<std::string, int> m_levels;
    int m_unlistedWeapon = GS_UnknownDamageId;
};

// The process-wide tables, built from the shipped rows.
const StatsIdentifiers& statsIdentifiers();
// Rebuilds the process-wide tables from other rows (content the game ships
// separately; tests).
void setStatsIdentifierRows(const StatsIdRow* weapons, const StatsIdRow* levels);

// The statistics log, closed while no recording runs.
extern mox2::io::File mDebugFile;
// Where the log goes, as the file manager resolves it.
inline constexpr const char* kStatsLogPath = "globalData/statsDebug.txt";

class StatsRecorderImpl final : public StatsRecorder {
public:
    using Clock = std::function<double()>;
    // The kit type (0 to 7) of a kit template, or 9 for none.
    using KitTypeReader = std::function<int(const mox2::world::IObjectTemplate*)>;

    StatsRecorderImpl();
    ~StatsRecorderImpl();
    StatsRecorderImpl(const StatsRecorderImpl&) = delete;
    StatsRecorderImpl& operator=(const StatsRecorderImpl&) = delete;

    // True when the round qualifies and the log was opened.
    bool beginRecording();
    void endRecording();
    void tick() {}
    void registerPlayer(mox2::world::IPlayer* player, const std::string& identity, const std::string& response,
                        bool flag);
    void unregisterPlayer(mox2::world::IPlayer* player);
    // The player's record, registered on demand on a server game; null
    // without one.
    PlayerStatsImpl* getPlayerStats(mox2::world::IPlayer* player);
    // The same for the player of that id.
    PlayerStats* getPlayerStats(int playerId) override;
    // The id a template's statistics component carries, or 94.
    int weaponToIndex(const mox2::world::IObjectTemplate* weapon) const;

    void BucketIntOp(int game, const std::string& name, int operation, int value, int level, int index);
    void BucketStringOp(int game, const std::string& name, int operation, const std::string& value, int level,
                        int index);

    bool hasGame() const { return m_game != nullptr; }
    std::size_t playerCount() const { return m_players.size(); }

    // The precise clock; tests inject their own.
    double now() const { return m_clock(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    int kitTypeOf(const mox2::world::IObjectTemplate* kitTemplate) const { return m_kitType(kitTemplate); }
    void setKitTypeReader(KitTypeReader reader) { m_kitType = std::move(reader); }

private:
    statsgame_t m_game = nullptr;
    std::map<mox2::world::IPlayer*, PlayerStatsImpl*> m_players;
    Clock m_clock;
    KitTypeReader m_kitType;
};

} // namespace vorn::matchmaking
