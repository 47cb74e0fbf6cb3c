// The server settings record: its defaults and the server settings script
// it is written as.

#include "game/QZMainNewRend/server/ServerSettings.h"

#include <algorithm>
#include <limits>

#include "game/QZMainNewRend/server/SettingsScripts.h"

namespace vorn::qz {

// A settings record is turned into console script text, one key and value per line, gathered in a
// ScriptText. The overloads of ScriptText choose how a number or switch is spelled, while free
// texts pass through a filter before they reach a line. The two clan tags are static, so the
// script of any record carries the same pair.
std::string ServerSettings::m_clanTagTeam1;
std::string ServerSettings::m_clanTagTeam2;

namespace {

// The integer part of a float, held inside the int range (NaN gives 0).
int truncated(float value)
{
    // NaN is the one value unequal to itself. It has to go first: both range tests below are false
    // for it, and converting it to int is undefined.
    if (!(value == value))
        return 0;
    // As a float this constant rounds up to 2147483648, the first value too large for int. The
    // next float below it, 2147483520, still converts.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    // The conversion drops the fraction towards zero: 120.9 gives 120 and -0.5 gives 0.
    return static_cast<int>(value);
}

bool isAddressCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
           c == '-';
}

// The address is written unquoted: only what an address or host name holds.
std::string addressText(const std::string& address)
{
    // Dropped characters close the gap, so "my host" becomes "myhost"; an empty address stays
    // empty.
    std::string kept;
    for (const char c : address)
        if (isAddressCharacter(c))
            kept += c;
    return kept;
}

// Collects the script in call order. A value handed to line must already be a std::string, int or
// bool: a bare character pointer would convert to bool before it converts to std::string.
class ScriptText {
public:
    void line(const char* key, const std::string& value) { m_text += std::string(key) + " " + value + "\n"; }
    void line(const char* key, int value) { line(key, std::to_string(value)); }
    // The explicit std::string matters: with a plain "1" or "0" this overload would choose itself
    // again and never end.
    void line(const char* key, bool value) { line(key, std::string(value ? "1" : "0")); }
    // The text is filtered before the quotes go round it, so a quote inside the value cannot end
    // it early: a"b is written as "ab".
    void quoted(const char* key, const std::string& value) { line(key, "\"" + quotableSettingsText(value) + "\""); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace

bool isSettingsAddressText(const std::string& address)
{
    // all_of is true for an empty range, so the empty address needs its own test.
    return !address.empty() && std::all_of(address.begin(), address.end(), isAddressCharacter);
}

std::string serverSettingsScript(const ServerSettings& s)
{
    ScriptText out;
    out.quoted("game.serverName", s.m_serverName);
    out.line("game.serverGamePlayMode", gpmToString(s.m_gamePlayMode));
    out.line("game.serverGameTime", s.m_gameTime);
    out.line("game.serverMaxPlayers", s.m_maxPlayers);
    out.line("game.serverScoreLimit", s.m_scoreLimit);
    out.line("game.serverInternet", s.m_internet);
    out.line("game.serverNumberOfRounds", s.m_numberOfRounds);
    out.line("game.serverSpawnTime", s.m_spawnTime);
    out.line("game.serverSpawnDelay", s.m_spawnDelay);
    out.line("game.serverGameStartDelay", s.m_gameStartDelay);
    out.line("game.serverGameRoundStartDelay", s.m_gameRoundStartDelay);
    out.line("game.serverSoldierFriendlyFire", s.m_soldierFriendlyFire);
    out.line("game.serverVehicleFriendlyFire", s.m_vehicleFriendlyFire);
    out.line("game.serverTicketRatio", s.m_ticketRatio);
    out.line("game.serverAlliedTeamRatio", s.m_alliedTeamRatio);
    out.line("game.serverAxisTeamRatio", s.m_axisTeamRatio);
    out.line("game.serverCoopAiSkill", s.m_coopAiSkill);
    out.line("game.serverCoopCpu", s.m_coopCpu);
    // With the flag set, m_password is left out of the script and m_scriptPassword takes its
    // place, even when that one is empty.
    out.quoted("game.serverPassword", s.m_passwordFromOtherScript ? s.m_scriptPassword : s.m_password);
    out.quoted("game.serverReservedPassword", s.m_reservedPassword);
    out.line("game.serverNumReservedSlots", s.m_numReservedSlots);
    // A float fits the int and bool overloads equally well and would not compile, so the time is
    // cut to whole seconds here.
    out.line("game.serverSpectatorAllowSwitchTime", truncated(s.m_spectatorAllowSwitchTime));
    out.line("game.serverAllowSpectatorVoting", s.m_allowSpectatorVoting);
    // Holds the count within the message array whatever the field says: -1 writes no line, 12
    // writes ten.
    const int welcomeCount = std::min(std::max(s.m_numWelcomeMessages, 0), ServerSettings::kMaxWelcomeMessages);
    // The index stands outside the quotes, as in 0 "Welcome", so quoted() cannot build this line
    // and the text is filtered here instead.
    for (int i = 0; i < welcomeCount; ++i)
        out.line("game.setServerWelcomeMessage",
                 std::to_string(i) + " \"" + quotableSettingsText(s.m_welcomeMessages[i]) + "\"");
    out.line("game.ServerBandwidthChokeLimit", s.m_bandwidthChokeLimit);
    out.line("game.ServerMaxAllowedConnectionType", connectionTypeToString(s.m_maxAllowedConnectionType));
    out.line("game.ServerAllowNoseCam", s.m_allowNoseCam);
    out.line("game.ServerDeathCameraType", s.m_deathCameraType);
    out.line("game.ServerFreeCamera", s.m_freeCamera);
    out.line("game.ServerExternalViews", s.m_externalViews);
    out.line("game.ServerAutoBalanceTeams", s.m_autoBalanceTeams);
    out.line("game.ServerAutoSwitchTeams", s.m_autoSwitchTeams);
    out.line("game.ServerTicketsCarryOver", s.m_ticketsCarryOver);
    out.line("game.ServerCPThreatIndicator", s.m_cpThreatIndicator);
    out.line("game.ServerAllowSpectators", s.m_allowSpectators);
    out.line("game.ServerAllowSpectatorChat", s.m_allowSpectatorChat);
    out.quoted("game.ServerClanTagTeam1", ServerSettings::m_clanTagTeam1);
    out.quoted("game.ServerClanTagTeam2", ServerSettings::m_clanTagTeam2);
    out.line("game.ServerNameTagDistance", s.m_nameTagDistance);
    out.line("game.ServerNameTagDistanceScope", s.m_nameTagDistanceScope);
    // Passed as text to keep the fraction: 0.5 is written as 0.500000.
    out.line("game.ServerKickBack", settingsFloat(s.m_kickBack));
    out.line("game.ServerKickBackOnSplash", settingsFloat(s.m_kickBackOnSplash));
    out.line("game.serverSoldierFriendlyFireOnSplash", s.m_soldierFriendlyFireOnSplash);
    out.line("game.serverVehicleFriendlyFireOnSplash", s.m_vehicleFriendlyFireOnSplash);
    // An empty address still produces its line, with nothing after the key and the space.
    out.line("game.serverIP", addressText(s.m_serverIP));
    out.line("game.serverPort", s.m_serverPort);
    out.line("game.gameSpyLANPort", s.m_gameSpyLANPort);
    out.line("game.gameSpyPort", s.m_gameSpyPort);
    out.line("game.ASEPort", s.m_asePort);
    out.line("game.serverHitIndication", s.m_hitIndication);
    out.line("game.serverTKPunishMode", s.m_tkPunishMode);
    out.line("game.serverCrossHairCenterPoint", s.m_crossHairCenterPoint);
    out.line("game.serverResetEvolData", s.m_resetEvolData);
    out.line("game.serverEventLogging", s.m_eventLogging);
    out.line("game.serverEventLogCompression", s.m_eventLogCompression);
    return out.text();
}

} // namespace vorn::qz
