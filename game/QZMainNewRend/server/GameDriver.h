#pragma once
// What the game and the server game ask of the driver that makes and runs
// them. The driver sits
// above the game: it hands its side over when it starts (setGameDriver) and
// takes it back (null) before it goes; without one, the steps that need it
// are skipped. The game never reaches the driver's own object.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "game/QZMainNewRend/server/MapList.h"
#include "game/QZMainNewRend/server/ServerSettings.h"

namespace vorn::matchmaking {
class StatsRecorder;
}

namespace vorn::mox2::io {
class ConsoleInfoServer;
}

namespace vorn::qz {

class EventLogger;
class IDriverGameServer;

class IGameDriver {
public:
    // Reads the administration settings (the game's start).
    virtual void loadAdminSettings() = 0;
    // Whether this run only computes the levels' checksums: a level load
    // then mounts nothing and runs no script.
    virtual bool isGeneratingMD5() = 0;
    // Mounts the archives of the mod the current map comes from.
    virtual void loadMapArchives() = 0;
    // The 16 bytes stored for the current level and the check ordinal, or
    // null.
    virtual const std::uint8_t* getLevelChecksum(int ordinal) = 0;
    // The statistics recorder, or null (the dedicated server makes none).
    virtual matchmaking::StatsRecorder* getStatsRecorder() = 0;
    // The map cycle, in its order.
    virtual const std::list<campaign_desc_t>& getMapList() = 0;
    // The remote console as the game switches it: on with that password,
    // or off.
    virtual void enableRemoteAdmin(const std::string& password) = 0;
    virtual void disableRemoteAdmin() = 0;

    // What the server game reads and asks of it; each answers "none" where
    // a driver does not offer that part. The running server game registers
    // its driver side (null when it goes).
    virtual void setGameServer(IDriverGameServer*) {}
    virtual IDriverGameServer* getGameServer() { return nullptr; }
    // The event log, or null.
    virtual EventLogger* getEventLogger() { return nullptr; }
    // The remote console's information channel, or null while it is off.
    virtual mox2::io::ConsoleInfoServer* getActiveConsoleInfo() { return nullptr; }
    // The driver's game mode (QZGameMode; 0, single, for none).
    virtual int getGameMode() { return 0; }
    // The server settings as the driver keeps them; the second saves them.
    virtual const ServerSettings& getServerSettings()
    {
        static const ServerSettings defaults;
        return defaults;
    }
    virtual void saveServerSettings() {}
    // The file of a settings path to read.
    virtual std::string getValidLoadSettingsDir(const std::string& path) { return path; }
    virtual std::string getServerWelcomeMessage(int) { return {}; }
    // The game id, the custom game's name and the map id the join tells.
    virtual std::string getGameId() { return {}; }
    virtual std::string getCustomGameName() { return {}; }
    virtual std::string getMapId() { return {}; }
    virtual std::string getCurrentLevel() { return {}; }
    // The id of the mod the server runs (the current custom game).
    virtual std::string getRunningModName() { return {}; }
    // Where a team's camera waits before its players spawn.
    virtual mox2::Vec3 getBeforeSpawnCameraPosition(int) { return {}; }
    virtual mox2::Vec3 getBeforeSpawnCameraRotation(int) { return {}; }
    // Starts the process again with those arguments (the driver's own
    // does not return).
    virtual void restartProcess(const std::string&) {}
    virtual void storeBanList() {}
    // The level cycle: run that level now; set the next one, then run it.
    virtual bool runLevel(const campaign_desc_t&) { return false; }
    virtual bool setNextLevel(const std::string&, const std::string&, const std::string&) { return false; }
    virtual void runNextLevel() {}
    // The lock-outs the process before this one left for the server game,
    // by kind, in the form their owner saved (IDriverGameServer::
    // saveLockouts), with the milliseconds they spent outside a process;
    // each is handed out once. False when there is none.
    enum class CarriedLockouts { Transport, RemoteCommand };
    virtual bool takeCarriedLockouts(CarriedLockouts, std::vector<std::uint8_t>&, std::uint32_t&) { return false; }

protected:
    ~IGameDriver() = default;
};

void setGameDriver(IGameDriver* driver);
IGameDriver* gameDriver();

// The driver's server settings, or null without a driver.
inline const ServerSettings* driverSettings()
{
    IGameDriver* driver = gameDriver();
    return driver ? &driver->getServerSettings() : nullptr;
}

// The version text "-version" prints and the engine log starts with: the
// game's own ("v1.21").
const char* getVersionNumber();
// The game's name with that version: "QZTarvish v1.21".
std::string getFullVersion();

} // namespace vorn::qz

// Simulation ticks the server game dropped because too many were due; the
// AI reads it to catch up.
extern int g_skippedSimulationFrames;
