// The ban list script: the game server's bans as console lines, rewritten
// after every change of the list and run again at the next start.

#include <cctype>
#include <list>

#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"
#include "game/objects/services/IGame.h"
#include "net/transport/BanEntryCheck.h"

namespace vorn::qz {

namespace {

// The console replaces an argument that begins with "v_" or "c_" (any case)
// by a variable or constant: such a key would not read back as itself.
bool isConsoleWord(const std::string& key)
{
    return key.size() >= 2 && key[1] == '_' && (std::tolower(static_cast<unsigned char>(key[0])) == 'v' ||
                                                 std::tolower(static_cast<unsigned char>(key[0])) == 'c');
}

// The entry and its time text: the text before the first blank, the rest.
void splitEntry(const std::string& entry, std::string& name, std::string& time)
{
    const size_t blank = entry.find(' ');
    name = entry.substr(0, blank);
    time = blank == std::string::npos ? std::string() : entry.substr(blank + 1);
}

// The time text as the transport writes it: "Perm" or ":" and digits.
bool isBanTime(const std::string& time)
{
    if (time == "Perm")
        return true;
    return time.size() > 1 && time[0] == ':' && time.find_first_not_of("0123456789", 1) == std::string::npos;
}

} // namespace

void Setup::storeBanList()
{
    std::list<std::string> entries;
    IDriverGameServer* running = runningGameServer();
    if (!running || !running->getBanList(entries, false))
        return;
    std::string text;
    int skipped = 0;
    for (const std::string& entry : entries) {
        const bool isKey = entry.compare(0, 4, "key:") == 0;
        std::string name, time;
        splitEntry(isKey ? entry.substr(4) : entry, name, time);
        const bool safe = isBanTime(time) && (isKey ? mox2::io::isValidBanKey(name) && !isConsoleWord(name)
                                                    : mox2::io::isValidBanAddress(name));
        if (!safe) {
            ++skipped;
            continue;
        }
        text += (isKey ? "admin.addKeyToBanList " : "admin.addAddressToBanList ") + name + " " + time + "\n";
    }
    if (skipped > 0)
        settingsWarning(std::to_string(skipped) +
                        " ban(s) cannot be written safely to the ban list script; they last until the restart");
    replaceScriptFile(getValidSaveSettingsDir("Settings/banlist.con"), text);
}

} // namespace vorn::qz
