#pragma once
// Every setting of the hosted game in one record, kept by the driver (the
// game reads it through IGameDriver::getServerSettings) and persisted as the
// server settings script: one `game` console line per field, read back at
// the next start.

#include <string>

#include "game/QZMainNewRend/server/GameEnums.h"

namespace vorn::qz {

// The highest UDP or TCP port; every port setting lies in 0 to this.
inline constexpr int kHighestPort = 65535;

struct ServerSettings {
    static constexpr int kMaxWelcomeMessages = 10;

    // Texts start empty, every other field at its default.
    ServerSettings() = default;
    ServerSettings(const ServerSettings&) = default;
    ServerSettings& operator=(const ServerSettings&) = default;

    std::string m_serverName;
    GamePlayMode m_gamePlayMode = GPM_CQ;
    int m_gameTime = 0;
    int m_maxPlayers = 32;
    int m_scoreLimit = 0;
    int m_numberOfRounds = 5;
    int m_spawnTime = 20;
    int m_spawnDelay = 3;
    int m_gameStartDelay = 20;
    int m_gameRoundStartDelay = 10;
    int m_soldierFriendlyFire = 100;
    int m_vehicleFriendlyFire = 100;
    int m_ticketRatio = 100;
    bool m_internet = true;
    int m_alliedTeamRatio = 1;
    int m_axisTeamRatio = 1;
    int m_coopAiSkill = 75;
    int m_coopCpu = 20;
    std::string m_password;
    // The join password the settings script is written with once the
    // start-up script (serverautoexec.con) set the one in force: that one
    // lasts while the program runs, and its script sets it again at the next
    // start, or no longer once its line is gone.
    std::string m_scriptPassword;
    bool m_passwordFromOtherScript = false;
    float m_spectatorAllowSwitchTime = 120.0f;
    bool m_allowSpectatorVoting = false;
    std::string m_reservedPassword;
    int m_numReservedSlots = 0;
    bool m_autoBalanceTeams = false;
    bool m_autoSwitchTeams = false;
    bool m_ticketsCarryOver = false;
    bool m_cpThreatIndicator = true;
    bool m_allowSpectators = true;
    bool m_allowSpectatorChat = true;
    int m_nameTagDistance = 50;
    int m_nameTagDistanceScope = 300;
    int m_bandwidthChokeLimit = 0;
    ConnectionType m_maxAllowedConnectionType = CTLanT1;
    bool m_allowNoseCam = true;
    bool m_freeCamera = false;
    bool m_externalViews = true;
    float m_kickBack = 0.0f;
    float m_kickBackOnSplash = 0.0f;
    int m_soldierFriendlyFireOnSplash = 100;
    int m_vehicleFriendlyFireOnSplash = 100;
    std::string m_welcomeMessages[kMaxWelcomeMessages];
    int m_numWelcomeMessages = 0;
    std::string m_serverIP;
    int m_serverPort = 15567;
    bool m_hitIndication = true;
    bool m_tkPunishMode = false;
    bool m_crossHairCenterPoint = true;
    int m_deathCameraType = 1;
    bool m_resetEvolData = false;
    int m_gameSpyLANPort = 0;
    int m_gameSpyPort = 0;
    int m_asePort = 0;
    bool m_eventLogging = false;
    bool m_eventLogCompression = false;

    // Shared by every copy of the record.
    static std::string m_clanTagTeam1;
    static std::string m_clanTagTeam2;
};

// The server settings script of a record: 55 lines in their fixed order,
// with a welcome message line per message after the spectator-voting line.
// Quoted texts lose double quotes and control characters.
std::string serverSettingsScript(const ServerSettings& settings);

// True for an address the script writes unquoted and reads back unchanged:
// not empty, only letters, digits, '.', ':' and '-'. The writer drops every
// other character.
bool isSettingsAddressText(const std::string& address);

} // namespace vorn::qz
