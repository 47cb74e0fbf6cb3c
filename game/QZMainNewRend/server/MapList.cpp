// The level descriptor of the map list and the process role: their
// comparison and their text forms.

#include "game/QZMainNewRend/server/MapList.h"

#include "core/strings/StringUtils.h"

namespace vorn::qz {

// Roles travel as words: the output operator looks a name up by the role's number, and the input
// operator searches the same table to get the number back.
const campaign_desc_t invalid_campaign{};

namespace {

// Indexed by the values of QZGameMode, GMSingle = 0 to GMClientServer = 3, so the names must keep
// that order.
const char* const gameModeNames[] = {"GMSingle", "GMClient", "GMServer", "GMClientServer"};

} // namespace

bool operator==(const campaign_desc_t& a, const campaign_desc_t& b)
{
    return a.gamePlayMode == b.gamePlayMode && mox2::equalsIgnoreCase(a.levelName, b.levelName) &&
           mox2::equalsIgnoreCase(a.modName, b.modName);
}

std::ostream& operator<<(std::ostream& out, const campaign_desc_t& level)
{
    return out << "mod(" << level.modName << ") gpm(" << gpmToString(level.gamePlayMode) << ") map("
               << level.levelName << ")";
}

std::ostream& operator<<(std::ostream& out, QZGameMode mode)
{
    return out << (mode >= GMSingle && mode <= GMClientServer ? gameModeNames[mode] : "GMInvalid");
}

std::istream& operator>>(std::istream& in, QZGameMode& mode)
{
    std::string word;
    in >> word;
    // Stays when no name matches, also after a failed read; the match is case-sensitive, so
    // "GMServer" gives 2 and "gmserver" gives GMInvalid.
    mode = GMInvalid;
    for (int value = GMSingle; value <= GMClientServer; ++value)
        if (word == gameModeNames[value])
            mode = static_cast<QZGameMode>(value);
    return in;
}

} // namespace vorn::qz
