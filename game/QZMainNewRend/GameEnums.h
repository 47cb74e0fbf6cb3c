#pragma once
// The game play modes and connection types as the settings scripts and the
// map list write them, with their readers. The game console commands read
// and write the same words through these functions.

#include <istream>
#include <ostream>
#include <string>

namespace vorn::qz {

enum GamePlayMode : int {
    GPM_CTF = 1,
    GPM_CQ = 2,
    GPM_TDM = 3,
    GPM_COOP = 4,
    GPM_CCOMBAT = 5,
    GPM_EVOL = 6,
    GPM_Invalid = 7, // no valid mode: the descriptor of no level
};

enum ConnectionType : int {
    CTConnecting = 0,
    CTModem28Kbps = 1,
    CTModem56Kbps = 2,
    CTCable128Kbps = 3,
    CTCable256Kbps = 4,
    CTLanT1 = 5,
    CTNumTypes = 6,
};

// "GPM_CTF" ... "GPM_EVOL"; every value but 1 and 3 to 6 is "GPM_CQ".
const std::string& gpmToString(GamePlayMode mode);
// The mode of a word in any case, names and short words alike ("tdm",
// "Evolution"); any other word, the empty one included, gives GPM_CQ.
GamePlayMode stringToGpm(const std::string& word);
std::ostream& operator<<(std::ostream& out, GamePlayMode mode);
std::istream& operator>>(std::istream& in, GamePlayMode& mode);

// "CTConnecting" ... "CTLanT1"; any other value is "CTNumTypes".
std::string connectionTypeToString(ConnectionType type);
// Exact names only (case matters); anything else gives CTNumTypes.
ConnectionType stringToConnectionType(const std::string& word);
std::ostream& operator<<(std::ostream& out, ConnectionType type);
std::istream& operator>>(std::istream& in, ConnectionType& type);

} // namespace vorn::qz
