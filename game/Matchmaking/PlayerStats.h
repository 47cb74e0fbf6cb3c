#pragma once
// The statistics record of one player in a recorded round: each event the
// game reports becomes bucket operations (counters added to, names set,
// durations between two events, best kill and death streaks), written as
// log lines by the recorder while its log is open.

#include <string>

#include "game/objects/services/DriverServices.h"

namespace vorn::mox2::world {
class IPlayer;
class IObjectTemplate;
} // namespace vorn::mox2::world

namespace vorn::matchmaking {

class StatsRecorderImpl;

class PlayerStatsImpl final : public PlayerStats {
public:
    // Announces the player to the kit and writes "pident", "auth" (MD5 hex
    // digests of the two texts) and "connect" (1 unless flag).
    PlayerStatsImpl(StatsRecorderImpl& recorder, mox2::world::IPlayer* player, const std::string& identity,
                    const std::string& response, bool flag);
    ~PlayerStatsImpl() = default;
    PlayerStatsImpl(const PlayerStatsImpl&) = delete;
    PlayerStatsImpl& operator=(const PlayerStatsImpl&) = delete;

    // The player leaves: running timers close and the kit is told.
    void leave();

    void kicked() override;
    void banned() override;
    void changedName() override;
    void setPlayerName(const std::string& name) override;
    void spawned() override;
    void beginRepair(int value) override;
    void endRepair(int value) override;
    void beginHeal(int value) override;
    void endHeal(int value) override;
    void suicide() override;
    void addPlayedRound() override;
    void addDestroyedVehicle() override;
    void teamKill() override;
    void deathByTeamKill() override;
    void kill(const mox2::world::IObjectTemplate* weapon) override;
    void death(const mox2::world::IObjectTemplate* weapon) override;
    void roundsFired(const mox2::world::IObjectTemplate* weapon, int count) override;
    void roundsHit(const mox2::world::IObjectTemplate* weapon, int count) override;
    void placedExplosive(const mox2::world::IObjectTemplate* weapon) override;
    void defusedExplosive(const mox2::world::IObjectTemplate* weapon) override;
    void detonatedExplosives(const mox2::world::IObjectTemplate* weapon, int count) override;
    void joinedTeam(int team, bool balanced) override;
    void locationCaptured() override;
    void flagCaptured() override;
    void flagDropped() override;
    void flagStolen() override;
    void beginKitUse() override;
    void endKitUse() override;
    void openParachute() override;
    void closeParachute() override;
    void enterWater() override;
    void exitWater() override;
    void enterSubmarine() override;
    void exitSubmarine() override;
    void playerKilled() override;
    void setExitTime(double seconds) override { m_vehicleExitTime = seconds; }
    void setOccupied(bool occupied) override { m_vehicleOccupied = occupied; }

    StatsRecorderImpl& recorder() const { return m_recorder; }
    mox2::world::IPlayer* player() const { return m_player; }

    // World time at which the player last changed team.
    double m_teamJoinTime = 0.0;
    // The vehicle the player destroyed last: had it an occupant, and when
    // did its last occupant leave (precise clock).
    bool m_vehicleOccupied = false;
    double m_vehicleExitTime = 0.0;

private:
    static constexpr int kKitTypes = 8;

    void add(const std::string& name, int value);
    void set(const std::string& name, const std::string& value);
    // "ax" text for any team but 2, "al" text for team 2.
    std::string teamKey(int team, const char* axis, const char* allies) const;
    std::string weaponKey(const char* text, const mox2::world::IObjectTemplate* weapon) const;
    int playerTeam() const;
    // The kit type (0 to 7) of the player's kit, or -1.
    int currentKitType() const;
    // Closes a running timer: adds the whole seconds since stamp on name.
    void updateStampedStat(double& stamp, const std::string& name);
    bool countsAccuracy(const mox2::world::IObjectTemplate* weapon) const;

    StatsRecorderImpl& m_recorder;
    mox2::world::IPlayer* m_player;
    double m_kitUse[kKitTypes] = {-1, -1, -1, -1, -1, -1, -1, -1};
    double m_parachute = -1;
    double m_water = -1;
    double m_submarine = -1;
    int m_healStart = -1;
    int m_repairStart = -1;
    int m_killStreak = 0;
    int m_deathStreak = 0;
    int m_bestKillStreak = 0;
    int m_bestDeathStreak = 0;
};

} // namespace vorn::matchmaking
