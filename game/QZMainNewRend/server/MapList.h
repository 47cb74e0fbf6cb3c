#pragma once
// One level of the map list: the level, its mod and the game play mode to
// play it in. The map list script names them unquoted, one entry per line.

#include <istream>
#include <ostream>
#include <string>

#include "game/QZMainNewRend/server/GameEnums.h"

namespace vorn::qz {

struct campaign_desc_t {
    std::string levelName;
    std::string modName;
    GamePlayMode gamePlayMode = GPM_Invalid;
};

// Equal modes, and level and mod names equal without regard to case.
bool operator==(const campaign_desc_t& a, const campaign_desc_t& b);
std::ostream& operator<<(std::ostream& out, const campaign_desc_t& level);

// The descriptor of no level: empty names, mode 7.
extern const campaign_desc_t invalid_campaign;

// The role of the process.
enum QZGameMode : int { GMSingle = 0, GMClient = 1, GMServer = 2, GMClientServer = 3, GMInvalid = 4 };
std::ostream& operator<<(std::ostream& out, QZGameMode mode);
std::istream& operator>>(std::istream& in, QZGameMode& mode);

} // namespace vorn::qz
