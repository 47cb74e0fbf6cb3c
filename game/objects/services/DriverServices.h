#pragma once
// What the game objects ask of the driver above them: the folders of a
// settings path, the current level and the statistics recorder. The driver
// registers its services when it starts and removes them (null) before it
// goes; while none are registered, the steps that need them are skipped.

#include <string>

namespace vorn::mox2::world {
class IObjectTemplate;
}

namespace vorn::matchmaking {

// One player's round statistics as the recorder keeps them.
class PlayerStats {
public:
    virtual void placedExplosive(const mox2::world::IObjectTemplate* weapon) = 0;
    virtual void roundsFired(const mox2::world::IObjectTemplate* weapon, int count) = 0;
    virtual void roundsHit(const mox2::world::IObjectTemplate* weapon, int count) = 0;
    // A vehicle the player destroyed: its last exit time and whether anyone
    // sat in it are set first, then the destruction is counted.
    virtual void setExitTime(double seconds) = 0;
    virtual void setOccupied(bool occupied) = 0;
    virtual void addDestroyedVehicle() = 0;

    // The other events of a recorded round. A record that does not keep one
    // leaves it alone.
    virtual void kill(const mox2::world::IObjectTemplate*) {}
    virtual void death(const mox2::world::IObjectTemplate*) {}
    virtual void suicide() {}
    virtual void teamKill() {}
    virtual void deathByTeamKill() {}
    virtual void kicked() {}
    virtual void banned() {}
    virtual void changedName() {}
    virtual void setPlayerName(const std::string&) {}
    virtual void spawned() {}
    virtual void joinedTeam(int, bool) {}
    virtual void addPlayedRound() {}
    virtual void beginRepair(int) {}
    virtual void endRepair(int) {}
    virtual void beginHeal(int) {}
    virtual void endHeal(int) {}
    virtual void defusedExplosive(const mox2::world::IObjectTemplate*) {}
    virtual void detonatedExplosives(const mox2::world::IObjectTemplate*, int) {}
    virtual void locationCaptured() {}
    virtual void flagCaptured() {}
    virtual void flagDropped() {}
    virtual void flagStolen() {}
    virtual void beginKitUse() {}
    virtual void endKitUse() {}
    virtual void openParachute() {}
    virtual void closeParachute() {}
    virtual void enterWater() {}
    virtual void exitWater() {}
    virtual void enterSubmarine() {}
    virtual void exitSubmarine() {}
    virtual void playerKilled() {}

protected:
    ~PlayerStats() = default;
};

class StatsRecorder {
public:
    // The statistics of the player with that id, or null.
    virtual PlayerStats* getPlayerStats(int playerId) = 0;

protected:
    ~StatsRecorder() = default;
};

} // namespace vorn::matchmaking

namespace vorn::qz {

class IDriverServices {
public:
    // The folder the file of a settings path is saved in.
    virtual std::string getValidSaveSettingsDir(const std::string& path) = 0;
    // The file of a settings path to read.
    virtual std::string getValidLoadSettingsDir(const std::string& path) = 0;
    // The name of the level being played.
    virtual std::string getCurrentLevel() = 0;
    // The statistics recorder, or null (the dedicated server makes none).
    virtual matchmaking::StatsRecorder* getStatsRecorder() = 0;
    // What a recorded round reads of the driver: the mod the server runs,
    // the game play mode of the current level (-1 for none), the server
    // name and the level catalogue's current level (empty for none).
    virtual std::string getRunningModName() { return {}; }
    virtual int getCurrentGamePlayMode() { return -1; }
    virtual std::string getServerName() { return {}; }
    virtual std::string getCatalogueLevel() { return {}; }
    // Whether a renderer draws (never on the dedicated server).
    virtual bool hasActiveRenderer() { return false; }

protected:
    ~IDriverServices() = default;
};

void setDriverServices(IDriverServices* services);
IDriverServices* getDriverServices();

// The statistics record of the player with that id in the driver's
// recorder; null without a driver, a recorder or a record.
inline matchmaking::PlayerStats* recordedPlayerStats(int playerId)
{
    IDriverServices* driver = getDriverServices();
    matchmaking::StatsRecorder* recorder = driver ? driver->getStatsRecorder() : nullptr;
    return recorder ? recorder->getPlayerStats(playerId) : nullptr;
}

} // namespace vorn::qz
