/*
 * Converts game modes, connection types and integer lists to and from text, for streams and for
 * direct calls. The stream operators for the two enums go through the matching string functions,
 * so both routes accept the same words. Unknown text becomes a fallback value and is not reported
 * as an error.
 */
#include "game/QZMainNewRend/server/GameEnums.h"

#include "core/strings/StringUtils.h"

namespace vorn::qz {

namespace {

// Unused word slots are null and skipped. Words must be upper case, because the reader compares
// them with upper-cased input.
struct ModeWords {
    GamePlayMode mode;
    const char* words[3];
};

// In the order the reader tries them.
const ModeWords modeWords[] = {
    {GPM_CQ, {"CQ", "CONQUEST", nullptr}},   {GPM_CTF, {"CTF", nullptr, nullptr}},
    {GPM_TDM, {"TDM", nullptr, nullptr}},    {GPM_COOP, {"COOP", nullptr, nullptr}},
    {GPM_CCOMBAT, {"CUSTOMCOMBAT", "CCOMBAT", nullptr}}, {GPM_EVOL, {"EVOL", "EVOLUTION", nullptr}},
};

// Indexed by the enum's value, so the order must follow ConnectionType.
const char* const connectionTypeNames[] = {"CTConnecting",   "CTModem28Kbps",  "CTModem56Kbps",
                                           "CTCable128Kbps", "CTCable256Kbps", "CTLanT1"};

} // namespace

const std::string& gpmToString(GamePlayMode mode)
{
    static const std::string names[] = {"GPM_CQ", "GPM_CTF", "GPM_CQ", "GPM_TDM", "GPM_COOP", "GPM_CCOMBAT", "GPM_EVOL"};
    // Values outside GPM_CTF to GPM_EVOL give "GPM_CQ", which keeps the index inside the table.
    return mode >= GPM_CTF && mode <= GPM_EVOL ? names[mode] : names[0];
}

// Ignores case and takes the full name or a short word: "evolution" becomes "EVOLUTION" and gives
// GPM_EVOL.
GamePlayMode stringToGpm(const std::string& word)
{
    const std::string upper = mox2::getUpperCase(word);
    for (const ModeWords& entry : modeWords) {
        if (upper == gpmToString(entry.mode))
            return entry.mode;
        for (const char* other : entry.words)
            if (other && upper == other)
                return entry.mode;
    }
    return GPM_CQ;
}

std::ostream& operator<<(std::ostream& out, GamePlayMode mode)
{
    return out << gpmToString(mode);
}

std::istream& operator>>(std::istream& in, GamePlayMode& mode)
{
    std::string word;
    in >> word;
    mode = stringToGpm(word);
    return in;
}

std::string connectionTypeToString(ConnectionType type)
{
    return type >= CTConnecting && type <= CTLanT1 ? connectionTypeNames[type] : "CTNumTypes";
}

ConnectionType stringToConnectionType(const std::string& word)
{
    // Unlike the game modes, this match is case-sensitive.
    for (int type = CTConnecting; type <= CTLanT1; ++type)
        if (word == connectionTypeNames[type])
            return static_cast<ConnectionType>(type);
    return CTNumTypes;
}

std::ostream& operator<<(std::ostream& out, ConnectionType type)
{
    return out << connectionTypeToString(type);
}

std::istream& operator>>(std::istream& in, ConnectionType& type)
{
    std::string word;
    in >> word;
    type = stringToConnectionType(word);
    return in;
}

std::ostream& operator<<(std::ostream& out, const std::list<int>& values)
{
    const char* separator = "";
    for (int value : values) {
        out << separator << value;
        separator = ",";
    }
    return out;
}

// Replaces the list's contents. "4,7 9" gives 4 and 7 and stops before the space; "4,x" gives 4
// and 4.
std::istream& operator>>(std::istream& in, std::list<int>& values)
{
    values.clear();
    // Starts at 0 and keeps the last number that read, so a number that does
    // not read appends a defined value.
    int value = 0;
    for (;;) {
        int next = 0;
        const bool read = static_cast<bool>(in >> next);
        if (read)
            value = next;
        values.push_back(value);
        if (!read)
            break;
        const int following = in.peek();
        if (following == std::char_traits<char>::eof() || following == ' ')
            break;
        // Takes any non-blank character as the separator, not just a comma.
        char separator;
        if (!(in >> separator))
            break;
    }
    return in;
}

} // namespace vorn::qz
