#include "GameStandIns.h"

#include "core/ConsoleClass.h"
#include "game/QZMainNewRend/GameConsoleTypes.h"
#include "game/QZMainNewRend/LevelChecksums.h"
#include "game/QZMainNewRend/SettingsScripts.h"

using namespace vorn;
using qz::ServerSettings;
using qz::Setup;

namespace standin {

namespace {

GameServer* current = nullptr;

GameServer* currentServer()
{
    return current;
}

ServerSettings* settings()
{
    return qz::setup ? &qz::setup->m_serverSettings : nullptr;
}

qz::MD5Database* md5()
{
    return &qz::MD5Database::getInstance();
}

std::list<mox2::ConsoleObject*>& standInList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

using enum mox2::ConsoleName;
using mox2::ConsoleMethod;
using mox2::ConsoleProperty;
using mox2::consolePointee;
using S = ServerSettings;

// A text field of the record, set only when it passes the setters' check.
template <std::string ServerSettings::*Field>
struct Text {
    static std::string get(S& s) { return s.*Field; }
    static void set(S& s, const std::string& text)
    {
        if (qz::checkQuotableSettingsText("text", text))
            s.*Field = text;
    }
};

template <std::string* Tag>
struct ClanTag {
    static std::string get() { return *Tag; }
    static void set(const std::string& text)
    {
        if (qz::checkQuotableSettingsText("clan tag", text))
            *Tag = text;
    }
};

qz::ConnectionType getConnectionType(Setup& s)
{
    return s.m_serverSettings.m_maxAllowedConnectionType;
}
void setConnectionType(Setup& s, qz::ConnectionType type)
{
    s.setServerMaxAllowedConnectionType(type);
}

#define SETTING(Type, name, field)                                                                                   \
    ConsoleProperty<Type, &S::field, nullptr, settings> name { standInList(), Dynamic, #name }
#define TEXT_SETTING(name, field)                                                                                    \
    ConsoleProperty<std::string, &Text<&S::field>::get, &Text<&S::field>::set, settings> name                       \
    {                                                                                                                \
        standInList(), Dynamic, #name                                                                                \
    }

mox2::SetConsoleClassDefaults gameStandIns("game", mox2::fullAccess);
TEXT_SETTING(serverName, m_serverName);
SETTING(qz::GamePlayMode, serverGamePlayMode, m_gamePlayMode);
SETTING(int, serverGameTime, m_gameTime);
SETTING(int, serverMaxPlayers, m_maxPlayers);
SETTING(int, serverScoreLimit, m_scoreLimit);
SETTING(bool, serverInternet, m_internet);
SETTING(int, serverNumberOfRounds, m_numberOfRounds);
SETTING(int, serverSpawnTime, m_spawnTime);
SETTING(int, serverSpawnDelay, m_spawnDelay);
SETTING(int, serverGameStartDelay, m_gameStartDelay);
SETTING(int, serverGameRoundStartDelay, m_gameRoundStartDelay);
SETTING(int, serverSoldierFriendlyFire, m_soldierFriendlyFire);
SETTING(int, serverVehicleFriendlyFire, m_vehicleFriendlyFire);
SETTING(int, serverTicketRatio, m_ticketRatio);
SETTING(int, serverAlliedTeamRatio, m_alliedTeamRatio);
SETTING(int, serverAxisTeamRatio, m_axisTeamRatio);
SETTING(int, serverCoopAiSkill, m_coopAiSkill);
SETTING(int, serverCoopCpu, m_coopCpu);
TEXT_SETTING(serverPassword, m_password);
TEXT_SETTING(serverReservedPassword, m_reservedPassword);
SETTING(int, serverNumReservedSlots, m_numReservedSlots);
SETTING(float, serverSpectatorAllowSwitchTime, m_spectatorAllowSwitchTime);
SETTING(bool, serverAllowSpectatorVoting, m_allowSpectatorVoting);
ConsoleMethod<void(int, std::string), &Setup::setServerWelcomeMessage, consolePointee<qz::setup>>
    setServerWelcomeMessage{standInList(), Dynamic, "setServerWelcomeMessage"};
SETTING(int, serverBandwidthChokeLimit, m_bandwidthChokeLimit);
ConsoleProperty<qz::ConnectionType, getConnectionType, setConnectionType, consolePointee<qz::setup>>
    serverMaxAllowedConnectionType{standInList(), Dynamic, "serverMaxAllowedConnectionType"};
SETTING(bool, serverAllowNoseCam, m_allowNoseCam);
SETTING(int, serverDeathCameraType, m_deathCameraType);
SETTING(bool, serverFreeCamera, m_freeCamera);
SETTING(bool, serverExternalViews, m_externalViews);
SETTING(bool, serverAutoBalanceTeams, m_autoBalanceTeams);
SETTING(bool, serverAutoSwitchTeams, m_autoSwitchTeams);
SETTING(bool, serverTicketsCarryOver, m_ticketsCarryOver);
SETTING(bool, serverCPThreatIndicator, m_cpThreatIndicator);
SETTING(bool, serverAllowSpectators, m_allowSpectators);
SETTING(bool, serverAllowSpectatorChat, m_allowSpectatorChat);
ConsoleProperty<std::string, ClanTag<&S::m_clanTagTeam1>::get, ClanTag<&S::m_clanTagTeam1>::set>
    serverClanTagTeam1{standInList(), Static, "serverClanTagTeam1"};
ConsoleProperty<std::string, ClanTag<&S::m_clanTagTeam2>::get, ClanTag<&S::m_clanTagTeam2>::set>
    serverClanTagTeam2{standInList(), Static, "serverClanTagTeam2"};
SETTING(int, serverNameTagDistance, m_nameTagDistance);
SETTING(int, serverNameTagDistanceScope, m_nameTagDistanceScope);
SETTING(float, serverKickBack, m_kickBack);
SETTING(float, serverKickBackOnSplash, m_kickBackOnSplash);
SETTING(int, serverSoldierFriendlyFireOnSplash, m_soldierFriendlyFireOnSplash);
SETTING(int, serverVehicleFriendlyFireOnSplash, m_vehicleFriendlyFireOnSplash);
SETTING(std::string, serverIP, m_serverIP);
SETTING(int, serverPort, m_serverPort);
SETTING(int, gameSpyLANPort, m_gameSpyLANPort);
SETTING(int, gameSpyPort, m_gameSpyPort);
SETTING(int, ASEPort, m_asePort);
SETTING(bool, serverHitIndication, m_hitIndication);
SETTING(bool, serverTKPunishMode, m_tkPunishMode);
SETTING(bool, serverCrossHairCenterPoint, m_crossHairCenterPoint);
SETTING(bool, serverResetEvolData, m_resetEvolData);
SETTING(bool, serverEventLogging, m_eventLogging);
SETTING(bool, serverEventLogCompression, m_eventLogCompression);

void setCurrentLevel(Setup& s, std::string level, std::string mode, std::string mod)
{
    s.setCurrentLevel(level, mode, mod);
}
ConsoleMethod<void(std::string, std::string, std::string), setCurrentLevel, consolePointee<qz::setup>>
    cmdSetCurrentLevel{standInList(), Dynamic, "setCurrentLevel"};

void addBan(GameServer& server, const std::string& prefix, const std::string& name, const std::string& time)
{
    server.bans.push_back(prefix + name + " " + time);
}
void addAddressBan(GameServer& server, std::string address, std::string time)
{
    addBan(server, "", address, time);
}
void addKeyBan(GameServer& server, std::string key, std::string time)
{
    addBan(server, "key:", key, time);
}
void enableRemoteAdmin(Setup& s, std::string password)
{
    if (!qz::isValidAdminAccountText(password) || password.size() > 8)
        return;
    s.m_remoteAdminEnabled = true;
    s.m_remoteAdminPassword = password;
}
void enableRemoteConsole(Setup& s, std::string user, std::string password, int port)
{
    s.enableRemoteConsole(user, password, port);
}
bool disableRemoteConsole(Setup& s)
{
    return s.disableRemoteConsole();
}

mox2::SetConsoleClassDefaults adminStandIns("admin", mox2::fullAccess);
ConsoleMethod<void(std::string, std::string), addAddressBan, currentServer> cmdAddAddress{
    standInList(), Dynamic, "addAddressToBanList"};
ConsoleMethod<void(std::string, std::string), addKeyBan, currentServer> cmdAddKey{standInList(), Dynamic,
                                                                                  "addKeyToBanList"};
ConsoleMethod<void(std::string), enableRemoteAdmin, consolePointee<qz::setup>> cmdEnableRemoteAdmin{
    standInList(), Dynamic, "enableRemoteAdmin"};
ConsoleMethod<void(std::string, std::string, int), enableRemoteConsole, consolePointee<qz::setup>>
    cmdEnableRemoteConsole{standInList(), Dynamic, "enableRemoteConsole"};
ConsoleMethod<bool(), disableRemoteConsole, consolePointee<qz::setup>> cmdDisableRemoteConsole{
    standInList(), Dynamic, "disableRemoteConsole"};
ConsoleProperty<bool, &GameServer::mapVote, nullptr, currentServer> enableMapVote{standInList(), Dynamic,
                                                                                 "enableMapVote"};
ConsoleProperty<bool, &GameServer::kickPlayerVote, nullptr, currentServer> enableKickPlayerVote{
    standInList(), Dynamic, "enableKickPlayerVote"};
ConsoleProperty<bool, &GameServer::kickTeamPlayerVote, nullptr, currentServer> enableKickTeamPlayerVote{
    standInList(), Dynamic, "enableKickTeamPlayerVote"};
ConsoleProperty<float, &GameServer::mapMajority, nullptr, currentServer> voteMapMajority{standInList(), Dynamic,
                                                                                        "voteMapMajority"};
ConsoleProperty<float, &GameServer::kickPlayerMajority, nullptr, currentServer> voteKickPlayerMajority{
    standInList(), Dynamic, "voteKickPlayerMajority"};
ConsoleProperty<float, &GameServer::kickTeamPlayerMajority, nullptr, currentServer> voteKickTeamPlayerMajority{
    standInList(), Dynamic, "voteKickTeamPlayerMajority"};
ConsoleProperty<float, &GameServer::votingTime, nullptr, currentServer> votingTime{standInList(), Dynamic,
                                                                                  "votingTime"};

void addChecksum(qz::MD5Database& db, std::string level, int ordinal, std::string digest)
{
    db.addChecksum(level, ordinal, digest);
}
void writeToFile(qz::MD5Database& db, std::string path)
{
    db.writeToFile(path);
}
mox2::SetConsoleClassDefaults md5StandIns("MD5", mox2::fullAccess);
ConsoleMethod<void(std::string, int, std::string), addChecksum, md5> cmdAddChecksum{standInList(), Dynamic,
                                                                                   "addChecksum"};
ConsoleMethod<void(std::string), writeToFile, md5> cmdWriteToFile{standInList(), Dynamic, "writeToFile"};

} // namespace

GameServer::GameServer()
{
    current = this;
    if (qz::setup)
        qz::setup->setGameServer(this);
}

GameServer::~GameServer()
{
    if (current == this)
        current = nullptr;
    if (qz::setup && qz::setup->getGameServer() == this)
        qz::setup->setGameServer(nullptr);
}

void registerCommands()
{
    static const bool done = mox2::mainConsoleObjects().registerConsoleObjects(standInList());
    (void)done;
}

} // namespace standin
