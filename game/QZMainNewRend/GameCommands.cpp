// The game module's console commands in their registration order: ten group
// markers, each followed by the commands of its group and access. The order
// decides which of two equally named commands answers (the first active
// one), so the commands still to come join at their places, marked below.
// Every "game" command here acts on the driver and is active while it exists.

#include <algorithm>
#include <list>
#include <string>

#include "core/ConsoleClass.h"
#include "game/QZMainNewRend/GameConsoleTypes.h"
#include "game/QZMainNewRend/GameModule.h"
#include "game/QZMainNewRend/ModLevelCommands.h"
#include "game/QZMainNewRend/ServerSettingsCommands.h"
#include "game/QZMainNewRend/Setup.h"

namespace vorn::qz {

// The list lives inside the function so that it is built on first use. The commands below are
// file-level objects that ask for it while the program is still starting, when a plain global list
// in another file might not exist yet. Within this file they are constructed from top to bottom,
// which is what turns their place in the source into their registration order.
std::list<mox2::ConsoleObject*>& myList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

namespace {

using enum mox2::ConsoleName;
using mox2::ConsoleMethod;
using mox2::ConsoleProperty;
using mox2::ConsoleReadOnly;
using mox2::consolePointee;
using mox2::SetConsoleClassDefaults;
using Text = std::string;

// A marker works through its constructor: it sets the class name and access for the commands
// constructed after it, which name neither themselves. Moving a command across a marker therefore
// changes both its console name and who may call it.
SetConsoleClassDefaults MD5fullAccessSetConsoleClassDefaults("MD5", mox2::fullAccess);
// CONNECT: addChecksum, writeToFile

SetConsoleClassDefaults DebugendUserAccessSetConsoleClassDefaults("Debug", mox2::endUserAccess);

// One class can have several markers, one for each access level. A marker with no commands yet
// still holds the place of its group.
SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", mox2::fullAccess);
// CONNECT: animationTweakingEnabled, useFrustumGrid, setDebugFreeCameraEnter, profilerPrioritizeGame

SetConsoleClassDefaults GameendUserAccessSetConsoleClassDefaults("Game", mox2::endUserAccess);
// The driver's own list in DriverCommands.cpp binds the same method under "game", so a change to
// Setup::sayAll affects both commands.
ConsoleMethod<void(Text), &Setup::sayAll, consolePointee<setup>> cmdSayAll{myList(), Dynamic, "sayAll"};
// CONNECT: listPlayers, listMaps, voteMap, voteKickPlayer, voteKickTeamPlayer, TKForgive, TKPunish,
// changePlayerName, dumpNetworkDebugStats, debugCallbackDisabled, setRemoteConsoleCurrentLine

SetConsoleClassDefaults GamefullAccessSetConsoleClassDefaults("Game", mox2::fullAccess);
// CONNECT: viewDistance, isTunnelMap, maxCollVelSqr, collisionFactor, maxCollInterval,
// useBelowGroundCulling, entryPointRadius, debugEntryPoints, lockFps, showVersion
ConsoleMethod<void(), &Setup::showPorts, consolePointee<setup>> cmdShowPorts{myList(), Dynamic, "showPorts"};
// CONNECT: setBeforeSpawnCameraPosition, setBeforeSpawnCameraRotation, joinServer, hostServer,
// continueCampaign, continueSkirmish, goToInterface

// Mods, levels and game modes.
ConsoleMethod<void(Text, Text, Text), &Setup::addLevel, consolePointee<setup>> cmdAddLevel{
    myList(), Dynamic, "addLevel", currentGamePlayModeName, currentModName};
// Takes the level alone; unlike addLevel above, there is no mode or mod for the console to fill
// in.
ConsoleMethod<void(Text), &Setup::addSortedLevel, consolePointee<setup>> cmdAddSortedLevel{myList(), Dynamic,
                                                                                          "addSortedLevel"};
// Start-up runs the mod's init.con first and hands m_modPaths to the file manager only afterwards,
// so this command has to be registered before that script runs.
ConsoleMethod<void(Text), addModPathChecked, consolePointee<setup>> cmdAddModPath{myList(), Dynamic, "addModPath"};
// Reading goes straight to the driver, while writing passes through a separate function.
// readModFromMapList puts "Settings/maplist.con" directly behind this path with no separator, so
// the path has to end with one.
ConsoleProperty<Text, &Setup::getSettingsPath, setSettingsPathChecked, consolePointee<setup>> cmdSettingsPath{
    myList(), Dynamic, "settingsPath"};
ConsoleProperty<Text, &Setup::getCustomGameName, &Setup::setCustomGameName, consolePointee<setup>>
    cmdCustomGameName{myList(), Dynamic, "customGameName"};
ConsoleProperty<Text, &Setup::getCustomGameVersion, &Setup::setCustomGameVersion, consolePointee<setup>>
    cmdCustomGameVersion{myList(), Dynamic, "customGameVersion"};
ConsoleProperty<Text, &Setup::getCustomGameUrl, &Setup::setCustomGameUrl, consolePointee<setup>>
    cmdCustomGameUrl{myList(), Dynamic, "customGameUrl"};
ConsoleProperty<Text, &Setup::getCustomGameInfo, &Setup::setCustomGameInfo, consolePointee<setup>>
    cmdCustomGameInfo{myList(), Dynamic, "customGameInfo"};
ConsoleMethod<void(Text, Text), &Setup::addModServerInfoIcon, consolePointee<setup>> cmdAddModServerInfoIcon{
    myList(), Dynamic, "addModServerInfoIcon"};
// Read-only because initEngine acts on the flag early: it selects the null renderer, sets the
// frame rate limit and reads the map list. A later change could not undo any of that.
ConsoleReadOnly<bool, &Setup::m_dedicatedServer, consolePointee<setup>> cmdDedicatedServer{myList(), Dynamic,
                                                                                          "dedicatedServer"};
// A property with a data member and no setter reads and writes that member directly. Nothing
// limits the value and no other part of the driver is told of the change.
ConsoleProperty<QZGameMode, &Setup::m_gameMode, nullptr, consolePointee<setup>> cmdGameMode{myList(), Dynamic,
                                                                                           "gameMode"};
// Like settingsPath, this reads from the driver directly but writes through a function of its own.
ConsoleProperty<Text, &Setup::getGameLevelPath, setGameLevelPathChecked, consolePointee<setup>> cmdGameLevelPath{
    myList(), Dynamic, "gameLevelPath"};
ConsoleProperty<bool, &Setup::m_aiPathfindingDebuggingActive, nullptr, consolePointee<setup>>
    cmdAiPathfindingDebuggingActive{myList(), Dynamic, "aiPathfindingDebuggingActive"};
ConsoleProperty<bool, &Setup::m_aiSensingDebuggingActive, nullptr, consolePointee<setup>>
    cmdAiSensingDebuggingActive{myList(), Dynamic, "aiSensingDebuggingActive"};
// Writes the driver's mode only, whereas serverGamePlayMode further down writes the record as
// well. After this command the two can differ. On a dedicated server the first value comes from
// readModFromMapList.
ConsoleProperty<GamePlayMode, &Setup::m_currentGamePlayMode, nullptr, consolePointee<setup>> cmdGamePlayMode{
    myList(), Dynamic, "gamePlayMode"};

// The server settings: each a value of the driver's record, active while the
// driver exists. Texts that the script writes between double quotes, and the
// address it writes bare, are refused when the script could not read them back.
constexpr int kMostPlayers = 64;
// Defines a command for a setting that needs no rule of its own. SERVER_SETTING(int, m_gameTime,
// serverGameTime) makes an object cmd_serverGameTime whose console name is "serverGameTime", so
// the third argument is what scripts depend on. Values are stored as given, with no range check. A
// setting that needs a limit or a text check is written out in full instead.
#define SERVER_SETTING(Type, field, name)                                                                            \
    ConsoleProperty<Type, &ServerSettings::field, nullptr, serverSettingsRecord> cmd_##name { myList(), Dynamic, #name }

// A double quote inside the name would end the quoted text early when the script is read back,
// which is why the setter does not assign the field directly. The middle argument tells the shared
// function which setting it is handling.
ConsoleProperty<Text, &ServerSettings::m_serverName,
                [](ServerSettings& s, const Text& name) { setQuotedSetting(s.m_serverName, "server name", name); },
                serverSettingsRecord>
    cmdServerName{myList(), Dynamic, "serverName"};
// The answer is constant and does not look at the driver. A script that needs the driver's actual
// flag has to read dedicatedServer.
ConsoleReadOnly<bool, [](const Setup&) { return true; }, consolePointee<setup>> cmdServerDedicated{
    myList(), Dynamic, "serverDedicated"};
// Also the driver's play mode; the get answers only the record's.
ConsoleProperty<GamePlayMode, [](const Setup& s) { return s.m_serverSettings.m_gamePlayMode; },
                [](Setup& s, GamePlayMode mode) {
                    // The record and the driver are set together because they are used apart:
                    // level commands with no mode take the driver's, while the get above answers
                    // from the record.
                    s.m_serverSettings.m_gamePlayMode = mode;
                    s.m_currentGamePlayMode = mode;
                },
                consolePointee<setup>>
    cmdServerGamePlayMode{myList(), Dynamic, "serverGamePlayMode"};
SERVER_SETTING(int, m_gameTime, serverGameTime);
// Too many players are cut down rather than refused: 100 is stored as 64, and 32 stays 32. A
// script can therefore read back less than it wrote.
ConsoleProperty<int, &ServerSettings::m_maxPlayers,
                [](ServerSettings& s, int players) { s.m_maxPlayers = std::min(players, kMostPlayers); },
                serverSettingsRecord>
    cmdServerMaxPlayers{myList(), Dynamic, "serverMaxPlayers"};
SERVER_SETTING(int, m_scoreLimit, serverScoreLimit);
SERVER_SETTING(bool, m_internet, serverInternet);
SERVER_SETTING(int, m_numberOfRounds, serverNumberOfRounds);
SERVER_SETTING(int, m_spawnTime, serverSpawnTime);
SERVER_SETTING(int, m_spawnDelay, serverSpawnDelay);
SERVER_SETTING(int, m_gameStartDelay, serverGameStartDelay);
SERVER_SETTING(int, m_gameRoundStartDelay, serverGameRoundStartDelay);
SERVER_SETTING(int, m_soldierFriendlyFire, serverSoldierFriendlyFire);
SERVER_SETTING(int, m_vehicleFriendlyFire, serverVehicleFriendlyFire);
SERVER_SETTING(int, m_ticketRatio, serverTicketRatio);

// Teams, access and spectators.
SERVER_SETTING(int, m_alliedTeamRatio, serverAlliedTeamRatio);
SERVER_SETTING(int, m_axisTeamRatio, serverAxisTeamRatio);
SERVER_SETTING(int, m_coopAiSkill, serverCoopAiSkill);
SERVER_SETTING(int, m_coopCpu, serverCoopCpu);
// Follows the same path as the server name, since the password is also written between double
// quotes.
ConsoleProperty<Text, &ServerSettings::m_password,
                [](ServerSettings& s, const Text& password) {
                    setQuotedSetting(s.m_password, "server password", password);
                },
                serverSettingsRecord>
    cmdServerPassword{myList(), Dynamic, "serverPassword"};
ConsoleProperty<Text, &ServerSettings::m_reservedPassword,
                [](ServerSettings& s, const Text& password) {
                    setQuotedSetting(s.m_reservedPassword, "reserved slots password", password);
                },
                serverSettingsRecord>
    cmdServerReservedPassword{myList(), Dynamic, "serverReservedPassword"};
// A negative count becomes 0, so -3 is stored as 0 and 4 stays 4. The number is not compared with
// m_maxPlayers, so a script may set the two in either order.
ConsoleProperty<int, &ServerSettings::m_numReservedSlots,
                [](ServerSettings& s, int slots) { s.m_numReservedSlots = std::max(slots, 0); }, serverSettingsRecord>
    cmdServerNumReservedSlots{myList(), Dynamic, "serverNumReservedSlots"};
SERVER_SETTING(float, m_spectatorAllowSwitchTime, serverSpectatorAllowSwitchTime);
SERVER_SETTING(bool, m_allowSpectatorVoting, serverAllowSpectatorVoting);
// Goes to a method of the driver, not to a field of the record, because it takes a number along
// with the text.
ConsoleMethod<void(int, Text), &Setup::setServerWelcomeMessage, consolePointee<setup>> cmdSetServerWelcomeMessage{
    myList(), Dynamic, "setServerWelcomeMessage"};
ConsoleMethod<void(int), [](const Setup&, int) {}, consolePointee<setup>> cmdGetServerWelcomeMessage{
    myList(), Dynamic, "getServerWelcomeMessage"};
SERVER_SETTING(bool, m_autoBalanceTeams, serverAutoBalanceTeams);
SERVER_SETTING(bool, m_autoSwitchTeams, serverAutoSwitchTeams);
SERVER_SETTING(bool, m_ticketsCarryOver, serverTicketsCarryOver);
SERVER_SETTING(bool, m_cpThreatIndicator, serverCPThreatIndicator);
SERVER_SETTING(bool, m_allowSpectators, serverAllowSpectators);

// Chat, clan tags (shared by every record), bandwidth and views.
SERVER_SETTING(bool, m_allowSpectatorChat, serverAllowSpectatorChat);
// The tag is a static member, so the setter ignores the record it receives and one change shows in
// every record. The record is still the command's target, which ties the command to the driver's
// existence like its neighbours.
ConsoleProperty<Text, &ServerSettings::m_clanTagTeam1,
                [](ServerSettings&, const Text& tag) {
                    setQuotedSetting(ServerSettings::m_clanTagTeam1, "clan tag of team 1", tag);
                },
                serverSettingsRecord>
    cmdServerClanTagTeam1{myList(), Dynamic, "serverClanTagTeam1"};
ConsoleProperty<Text, &ServerSettings::m_clanTagTeam2,
                [](ServerSettings&, const Text& tag) {
                    setQuotedSetting(ServerSettings::m_clanTagTeam2, "clan tag of team 2", tag);
                },
                serverSettingsRecord>
    cmdServerClanTagTeam2{myList(), Dynamic, "serverClanTagTeam2"};
SERVER_SETTING(int, m_nameTagDistance, serverNameTagDistance);
SERVER_SETTING(int, m_nameTagDistanceScope, serverNameTagDistanceScope);
SERVER_SETTING(int, m_bandwidthChokeLimit, serverBandwidthChokeLimit);
// Uses the driver's own get and set methods in place of a record field. The command
// maxAllowedConnectionType in the Admin group is separate and acts on the game server.
ConsoleProperty<ConnectionType, &Setup::getServerMaxAllowedConnectionType, &Setup::setServerMaxAllowedConnectionType,
                consolePointee<setup>>
    cmdServerMaxAllowedConnectionType{myList(), Dynamic, "serverMaxAllowedConnectionType"};
SERVER_SETTING(bool, m_allowNoseCam, serverAllowNoseCam);
SERVER_SETTING(bool, m_freeCamera, serverFreeCamera);
SERVER_SETTING(bool, m_externalViews, serverExternalViews);
SERVER_SETTING(float, m_kickBack, serverKickBack);
SERVER_SETTING(float, m_kickBackOnSplash, serverKickBackOnSplash);
// Held apart from serverSoldierFriendlyFire: setting one leaves the other as it was.
SERVER_SETTING(int, m_soldierFriendlyFireOnSplash, serverSoldierFriendlyFireOnSplash);
SERVER_SETTING(int, m_vehicleFriendlyFireOnSplash, serverVehicleFriendlyFireOnSplash);
// The address is written without quotes, so a blank inside it would split it into two words when
// the script is read back. That is why it has a setter of its own and does not share
// setQuotedSetting.
ConsoleProperty<Text, &ServerSettings::m_serverIP, setServerAddress, serverSettingsRecord> cmdServerIP{
    myList(), Dynamic, "serverIP"};

// Ports, indications and logging. The three query ports keep 0 while the
// lobby uses its fallback ports.
SERVER_SETTING(int, m_serverPort, serverPort);
SERVER_SETTING(bool, m_hitIndication, serverHitIndication);
// Sets the record only; TKPunishMode in the Admin group sets the value on the game server.
SERVER_SETTING(bool, m_tkPunishMode, serverTKPunishMode);
SERVER_SETTING(bool, m_crossHairCenterPoint, serverCrossHairCenterPoint);
SERVER_SETTING(int, m_deathCameraType, serverDeathCameraType);
SERVER_SETTING(bool, m_resetEvolData, serverResetEvolData);
// The flag belongs to the driver, not to the record. Reading takes the member, but a change has to
// go through the method, so the member should not be bound for both.
ConsoleProperty<bool, &Setup::m_serverStatusMonitor, &Setup::setServerStatusMonitor, consolePointee<setup>>
    cmdServerStatusMonitor{myList(), Dynamic, "serverStatusMonitor"};
SERVER_SETTING(bool, m_eventLogging, serverEventLogging);
SERVER_SETTING(bool, m_eventLogCompression, serverEventLogCompression);
// These three names lack the "server" prefix of the other settings. Scripts use the names as they
// stand.
SERVER_SETTING(int, m_gameSpyLANPort, gameSpyLANPort);
SERVER_SETTING(int, m_gameSpyPort, gameSpyPort);
SERVER_SETTING(int, m_asePort, ASEPort);
#undef SERVER_SETTING

// CONNECT: the game's own commands, intensityScale to numDeltasPerBaseLine

// Levels, the process restart and bot names. A level command given only a
// level keeps the driver's game play mode and mod of the moment.
ConsoleMethod<NoBool(Text, Text, Text),
              [](Setup& s, const Text& level, const Text& mode, const Text& mod) { s.runLevel(level, mode, mod); },
              consolePointee<setup>>
    cmdRunLevel{myList(), Dynamic, "runLevel", currentGamePlayModeName, currentModName};
// The name and argument order are fixed by a second reader: before the console exists,
// readModFromMapList searches the map list for the word "game.setCurrentLevel" in any case and
// takes the next three words as level, mode and mod. That reader fills in no defaults, so a line
// without a mod, accepted here, ends start-up there with an error.
ConsoleMethod<void(Text, Text, Text),
              [](Setup& s, const Text& level, const Text& mode, const Text& mod) { s.setCurrentLevel(level, mode, mod); },
              consolePointee<setup>>
    cmdSetCurrentLevel{myList(), Dynamic, "setCurrentLevel", currentGamePlayModeName, currentModName};
// Only stores the flag; setting it does not start a restart.
ConsoleProperty<bool, &Setup::m_exitAtRestart, nullptr, consolePointee<setup>> cmdExitAtRestart{myList(), Dynamic,
                                                                                                "exitAtRestart"};
ConsoleMethod<void(), &Setup::restartServer, consolePointee<setup>> cmdRestartServer{myList(), Dynamic,
                                                                                    "restartServer"};
// There is no matching command to read the number back.
ConsoleMethod<void(U32), [](Setup& s, unsigned int number) { s.m_missionNr = number; }, consolePointee<setup>>
    cmdSetMissionNr{myList(), Dynamic, "setMissionNr"};
// A team number beyond int wraps to a negative one, which the game ignores.
ConsoleMethod<void(U32, Text),
              [](IGame& g, unsigned int team, const Text& name) { g.addFirstNameOnTeam(static_cast<int>(team), name); },
              gameTarget>
    cmdAddFirstNameOnTeam{myList(), Dynamic, "addFirstNameOnTeam"};
// The team number is converted as for the first names: 4294967295 arrives in the game as -1.
ConsoleMethod<void(U32, Text),
              [](IGame& g, unsigned int team, const Text& name) { g.addSecondNameOnTeam(static_cast<int>(team), name); },
              gameTarget>
    cmdAddSecondNameOnTeam{myList(), Dynamic, "addSecondNameOnTeam"};
// The only one of the three name commands that gives an answer; it converts the team number in the
// same way.
ConsoleMethod<Text(U32), [](IGame& g, unsigned int team) { return g.getRandomNameForTeam(static_cast<int>(team)); },
              gameTarget>
    cmdGetRandomNameForTeam{myList(), Dynamic, "getRandomNameForTeam"};
ConsoleProperty<bool, &IGame::getRandomNames, &IGame::setRandomNames, gameTarget> cmdRandomNames{myList(), Dynamic,
                                                                                                 "randomNames"};
// Needs the server side of a game, whereas randomNames above needs only a game. The driver alone
// is not enough for either.
ConsoleProperty<bool, &IGameServer::getAutoSpawnBots, &IGameServer::setAutoSpawnBots, gameServerTarget>
    cmdAutoSpawnBots{myList(), Dynamic, "autoSpawnBots"};
ConsoleProperty<int, &IGameServer::getMaxAILodNum, &IGameServer::setMaxAILodNum, gameServerTarget> cmdMaxAILodNum{
    myList(), Dynamic, "maxAILodNum"};

// CONNECT: the game's own commands, interpolationTime to spawnWaveTime

SetConsoleClassDefaults AdminendUserAccessSetConsoleClassDefaults("Admin", mox2::endUserAccess);
// Team-kill rules, the administrator's kill, and remote administration. The
// accounts are checked where they are set (the driver and the game), since
// they are written back into a script that runs with full access.
ConsoleProperty<float, &IGameServer::getSpawnDelayPenaltyForTK, &IGameServer::setSpawnDelayPenaltyForTK,
                gameServerTarget>
    cmdSpawnDelayPenaltyForTK{myList(), Dynamic, "spawnDelayPenaltyForTK"};
// The limit is a float, so a value such as 2.5 reaches the game with its fraction.
ConsoleProperty<float, &IGameServer::getNrOfTKToKick, &IGameServer::setNrOfTKToKick, gameServerTarget>
    cmdNrOfTKToKick{myList(), Dynamic, "nrOfTKToKick"};
ConsoleProperty<bool, &IGameServer::getBanPlayerOnTKKick, &IGameServer::setBanPlayerOnTKKick, gameServerTarget>
    cmdBanPlayerOnTKKick{myList(), Dynamic, "banPlayerOnTKKick"};
ConsoleProperty<bool, &IGameServer::getTKPunishMode, &IGameServer::setTKPunishMode, gameServerTarget>
    cmdTKPunishMode{myList(), Dynamic, "TKPunishMode"};
// The id goes to the game unchecked, so handling a number that matches no player is up to
// admin_killPlayer.
ConsoleMethod<void(int), [](IGameServer& g, int playerId) { g.admin_killPlayer(playerId); }, gameServerTarget>
    cmdAdminKillPlayer{myList(), Dynamic, "admin_killPlayer"};
// Whether the remote administration server listens, not whether it was asked to.
ConsoleMethod<bool(), [](const Setup& s) { return s.m_remoteConsoleRunning; }, consolePointee<setup>>
    cmdGetRemoteConsoleEnabled{myList(), Dynamic, "getRemoteConsoleEnabled"};
// The default belongs to the last argument: a call with two texts passes 4711 as the number. Both
// texts must be given.
ConsoleMethod<void(Text, Text, int), &Setup::enableRemoteConsole, consolePointee<setup>> cmdEnableRemoteConsole{
    myList(), Dynamic, "enableRemoteConsole", 4711};
// The lambda passes nothing back, so the command gives no answer. Whether the server still listens
// can be read with getRemoteConsoleEnabled.
ConsoleMethod<void(), [](Setup& s) { s.disableRemoteConsole(); }, consolePointee<setup>> cmdDisableRemoteConsole{
    myList(), Dynamic, "disableRemoteConsole"};
// Switches a member of the driver that is separate from the remote console, so neither pair of
// commands affects the other.
ConsoleMethod<void(), [](Setup& s) { s.m_consoleInfoServer.setEnabled(true); }, consolePointee<setup>>
    cmdEnableConsoleInfoServer{myList(), Dynamic, "enableConsoleInfoServer"};
ConsoleMethod<void(), [](Setup& s) { s.m_consoleInfoServer.setEnabled(false); }, consolePointee<setup>>
    cmdDisableConsoleInfoServer{myList(), Dynamic, "disableConsoleInfoServer"};
ConsoleProperty<ConnectionType, &IGameServer::getMaxAllowedConnectionType, &IGameServer::setMaxAllowedConnectionType,
                gameServerTarget>
    cmdMaxAllowedConnectionType{myList(), Dynamic, "maxAllowedConnectionType"};
// The password is handed on unchanged, so any rule about its characters has to be enforced by the
// game.
ConsoleMethod<void(Text), [](IGame& g, const Text& password) { g.enableRemoteAdmin(password); }, gameTarget>
    cmdEnableRemoteAdmin{myList(), Dynamic, "enableRemoteAdmin"};
ConsoleMethod<NoBool(), [](IGame& g) { g.disableRemoteAdmin(); }, gameTarget> cmdDisableRemoteAdmin{
    myList(), Dynamic, "disableRemoteAdmin"};
// CONNECT: voteMapMajority to listBannedKeys
// The level change, filled in from the driver's mode and mod at call time;
// the map-list form is declared after it and so is never found.
ConsoleMethod<void(Text, Text, Text),
              [](IGameServer& g, const Text& map, const Text& mode, const Text& mod) { g.changeMap(map, mode, mod); },
              gameServerTarget>
    cmdChangeMap{myList(), Dynamic, "changeMap", currentGamePlayModeName, currentModName};
// Both forms share one name and one target, so they are active at the same time and the earlier
// one wins. Moving this one up would hide the form that takes a level name.
ConsoleMethod<void(int), [](IGameServer& g, int position) { g.changeMap(position); }, gameServerTarget>
    cmdChangeMapByPosition{myList(), Dynamic, "changeMap"};
ConsoleProperty<int, &IGameServer::getTagPlayerId, &IGameServer::setTagPlayerId, gameServerTarget> cmdTagPlayerId{
    myList(), Dynamic, "tagPlayerId"};
// This and the three view settings after it act on the game server. The "server" commands of
// similar name change the driver's record instead, and neither side updates the other here.
ConsoleProperty<int, &IGameServer::getBandwidthChokeLimit, &IGameServer::setBandwidthChokeLimit, gameServerTarget>
    cmdBandwidthChokeLimit{myList(), Dynamic, "bandwidthChokeLimit"};
ConsoleProperty<bool, &IGameServer::getAllowNoseCam, &IGameServer::setAllowNoseCam, gameServerTarget>
    cmdAllowNoseCam{myList(), Dynamic, "allowNoseCam"};
ConsoleProperty<bool, &IGameServer::getExternalViews, &IGameServer::setExternalViews, gameServerTarget>
    cmdExternalViews{myList(), Dynamic, "externalViews"};
ConsoleProperty<bool, &IGameServer::getCrossHairCenterPoint, &IGameServer::setCrossHairCenterPoint,
                gameServerTarget>
    cmdCrossHairCenterPoint{myList(), Dynamic, "crossHairCenterPoint"};
// CONNECT: toggleGamePause to spawnWaveTime

SetConsoleClassDefaults RendererendUserAccessSetConsoleClassDefaults("Renderer", mox2::endUserAccess);

// The two Console markers differ only in access, so a command added to this class must go behind
// the right one.
SetConsoleClassDefaults ConsolefullAccessSetConsoleClassDefaults("Console", mox2::fullAccess);
// CONNECT: engineSpeed, worldsize, debugOutputOnlyToFile

SetConsoleClassDefaults ConsoleendUserAccessSetConsoleClassDefaults("Console", mox2::endUserAccess);

// As the last marker, it leaves "Player" with full access as the current defaults. Another file
// that defines commands therefore has to begin with its own marker, as DriverCommands.cpp does.
SetConsoleClassDefaults PlayerfullAccessSetConsoleClassDefaults("Player", mox2::fullAccess);
// CONNECT: isAlive, team, skinSelection, spawnGroup, kit, vehicleHp, debugStats

} // namespace

} // namespace vorn::qz
