#pragma once
// What the game asks of the driver that makes and runs it. The driver sits
// above the game: it hands its side over when it starts (setGameDriver) and
// takes it back (null) before it goes; without one, the steps that need it
// are skipped. The game never reaches the driver's own object.

#include <cstdint>
#include <list>
#include <string>

#include "game/QZMainNewRend/driver/MapList.h"

namespace vorn::matchmaking {
class StatsRecorder;
}

namespace vorn::qz {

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

protected:
    ~IGameDriver() = default;
};

void setGameDriver(IGameDriver* driver);
IGameDriver* gameDriver();

// The version text "-version" prints and the engine log starts with: the
// game's own ("v1.21").
const char* getVersionNumber();
// The game's name with that version: "QZTarvish v1.21".
std::string getFullVersion();

} // namespace vorn::qz
