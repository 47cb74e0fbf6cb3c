#pragma once
// The game enumerations as the settings scripts, the map list and the game
// console commands write them, with their readers: game play modes,
// connection types, kits (with the template settings, GameTemplateEnums.h)
// and lists of numbers ("4,5,6"). A reader never fails: a word it does not
// know gives its default.

#include <istream>
#include <list>
#include <ostream>
#include <string>

#include "game/objects/services/IGame.h"
#include "game/objects/templates/GameTemplateEnums.h"

namespace vorn::qz {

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

// Numbers joined by ",": "4,5,6"; an empty list writes nothing.
std::ostream& operator<<(std::ostream& out, const std::list<int>& values);
// Empties the list, then reads numbers separated by any one character until
// the end of the text or a blank after a number ("4, 5,6" is three numbers,
// "4 5" one). A number that does not read ends the list; when it is the
// first, 0 is appended, when a later one, the number before it is repeated.
std::istream& operator>>(std::istream& in, std::list<int>& values);

} // namespace vorn::qz
