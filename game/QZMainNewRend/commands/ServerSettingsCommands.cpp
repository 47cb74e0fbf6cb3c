#include "game/QZMainNewRend/commands/ServerSettingsCommands.h"

#include <algorithm>
#include <climits>

#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "core/math/FloatToInt.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/driver/StatusMonitor.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"

namespace vorn::qz {

ServerSettings* serverSettingsRecord()
{
    return setup ? &setup->m_serverSettings : nullptr;
}

namespace {

// A line that the script the server wrote itself would only say again.
bool saidBefore()
{
    return setup && setup->isReadingOwnServerSettings();
}

} // namespace

void setQuotedSetting(std::string& field, const char* setting, const std::string& text)
{
    // The name line the operator wrote is saved as written even when refused.
    if (saidBefore() ? isQuotableSettingsText(text) : checkQuotableSettingsText(setting, text))
        field = text;
}

void setJoinPassword(ServerSettings& settings, const std::string& password)
{
    const std::string before = settings.m_password;
    if (!checkQuotableSettingsText("server password", password))
        return;
    const bool loading = setup && setup->isLoadingServerSettings();
    const bool late = setup && setup->m_joinPasswordTaken;
    if (loading && settings.m_passwordFromOtherScript && password == settings.m_scriptPassword)
        return; // the save's own line read back: the start-up script's password stays in force
    if (loading || late) {
        // The settings script's own, or one that counts from the next map
        // through it.
        settings.m_scriptPassword = password;
        settings.m_passwordFromOtherScript = false;
    } else if (!settings.m_passwordFromOtherScript) {
        // A start-up script's (serverautoexec.con), which sets it again at
        // every start: in force, but the settings script keeps its own.
        settings.m_scriptPassword = before;
        settings.m_passwordFromOtherScript = true;
    }
    settings.m_password = password;
    if (setup && setup->m_joinPasswordTaken && settings.m_password != before)
        settingsWarning("game.serverPassword counts from the next map: this map took its join password when it "
                        "started; set it in settings/serversettings.con or settings/serverautoexec.con to have it "
                        "from the start");
}

void setPlayerLimit(ServerSettings& settings, int players)
{
    // A negative limit would admit no one and reach the server browsers as such.
    if (players < 0 && !mox2::consoleValueInRange("game.serverMaxPlayers", players, 0, kMostPlayers))
        return;
    if (players > kMostPlayers)
        mox2::consoleWarning(mox2::formatString("game.serverMaxPlayers %d is stored as %d: it lies in 0 to %d",
                                                players, kMostPlayers, kMostPlayers));
    if (players == 0 && !saidBefore())
        mox2::consoleWarning("game.serverMaxPlayers 0 is stored, but nobody can join: the server admits no player");
    const int before = settings.m_maxPlayers;
    settings.m_maxPlayers = std::min(players, kMostPlayers);
    // The map's game, its tickets and its bots were sized by the limit it
    // took; the settings script reread at a map's end changes nothing.
    if (setup && setup->m_playerLimitTaken && !setup->isLoadingServerSettings() && settings.m_maxPlayers != before)
        settingsWarning(mox2::formatString(
            "game.serverMaxPlayers %d counts from the next map: this map took its player limit when it started; "
            "set it in settings/serversettings.con to have it from the start",
            settings.m_maxPlayers));
}

void setBoundedSetting(int& field, const char* setting, int value, int lowest, int highest)
{
    if (mox2::consoleValueInRange(setting, value, lowest, highest))
        field = value;
}

void setHeldSetting(int& field, const char* setting, int value, int lowest, int highest)
{
    const int held = std::clamp(value, lowest, highest);
    if (held != value)
        mox2::consoleWarning(
            mox2::formatString("%s %d is stored as %d: it lies in %d to %d", setting, value, held, lowest, highest));
    field = held;
}

void sayTakenAs(const char* setting, double typed, double inForce, const char* why)
{
    if (typed != inForce && !saidBefore())
        mox2::consoleWarning(
            mox2::formatString("%s %g is stored as typed, but the game takes it as %g: %s", setting, typed, inForce, why));
}

int noneBelowZero(int value)
{
    return std::max(value, 0);
}

float noneBelowZero(float value)
{
    return std::max(value, 0.0f);
}

int percentInForce(int percent)
{
    // The game scales damage by the percentage as a ratio held in 0 to 1.
    return std::clamp(percent, 0, 100);
}

int nameTagDistanceTold(int distance)
{
    return static_cast<unsigned char>(mox2::clampedInt<int>(static_cast<float>(distance)));
}

int nameTagScopeTold(int distance)
{
    return static_cast<unsigned short>(mox2::clampedInt<int>(static_cast<float>(distance)));
}

void setNumberOfRounds(ServerSettings& settings, int rounds)
{
    // The map plays one round at 0 as at 1; a negative count would reach the
    // game as some four billion rounds.
    if (rounds < 0) {
        mox2::consoleValueInRange("game.serverNumberOfRounds", rounds, 1, INT_MAX);
        return;
    }
    setHeldSetting(settings.m_numberOfRounds, "game.serverNumberOfRounds", rounds, 1, INT_MAX);
}

void setServerAddress(ServerSettings& settings, const std::string& address)
{
    if (isSettingsAddressText(address)) {
        settings.m_serverIP = address;
        return;
    }
    settingsWarning("Refused the server address: the settings script keeps only a non-empty text of letters, "
                    "digits, '.', ':' and '-'");
}

} // namespace vorn::qz

namespace vorn::qz {

void Setup::setServerStatusMonitor(bool on)
{
    m_serverStatusMonitor = on;
    if (on && !m_statusMonitor) {
        m_statusMonitor = new StatusMonitor();
        if (!m_statusMonitor->hasScreen())
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "No status screen: standard input and output are not a terminal; the log stays on standard "
                   "error.";
    }
}

void Setup::destroyStatusMonitor()
{
    delete m_statusMonitor;
    m_statusMonitor = nullptr;
}

} // namespace vorn::qz
