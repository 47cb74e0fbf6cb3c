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

protected:
    ~IDriverServices() = default;
};

void setDriverServices(IDriverServices* services);
IDriverServices* getDriverServices();

} // namespace vorn::qz
