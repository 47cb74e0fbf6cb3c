// The game module's console commands in their registration order: ten group
// markers, each followed by the commands of its group and access. The order
// decides which of two equally named commands answers (the first active
// one), so the commands still to come join at their places, marked below.
// Every "game" command here acts on the driver and is active while it exists.

#include <algorithm>
#include <climits>
#include <list>
#include <string>

#include "core/console/ConsoleClass.h"
#include "engine/effects/particles/Emitter.h"
#include "engine/world/physics/CollisionSettings.h"
#include "game/QZMainNewRend/commands/EngineCommands.h"
#include "game/QZMainNewRend/server/Game.h"
#include "game/QZMainNewRend/commands/GameConsoleTypes.h"
#include "game/QZMainNewRend/commands/GameModule.h"
#include "game/QZMainNewRend/commands/ModLevelCommands.h"
#include "game/QZMainNewRend/commands/ServerSettingsCommands.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/objects/soldier/SoldierSwitches.h"
#include "net/connection/ClientConnection.h"
#include "net/connection/GhostManager.h"

namespace vorn::qz {

// The list is built on the first call, so the command objects below can enter it while static
// objects are still being constructed. Module::init and Module::close hand this same list to the
// console registry, which is why it is returned by reference.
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

// A command that restarts the server runs only when the driver admits it,
// and names itself as the cause of the restart it leads to.
template <typename Run>
void restartAsked(const char* command, Run run)
{
    // Without a driver there is nobody to ask and the command simply runs. A refusal returns
    // before `run`, so nothing of the command takes effect.
    if (setup && !setup->admitRestart(command))
        return;
    // Runs before restartAsked returns, so callers may capture their arguments by reference.
    run();
    // `setup` is a global and is read again after the run. Clearing the text afterwards keeps this
    // command from being named as the cause of a later restart.
    if (setup)
        setup->m_restartAsk.clear();
}

// A marker gives its class name and access level to the commands declared after it, up to the next
// marker. This works because objects at namespace scope in one source file are constructed from
// top to bottom. Moving a command across a marker changes both its prefix and who may run it.
SetConsoleClassDefaults MD5fullAccessSetConsoleClassDefaults("MD5", mox2::fullAccess);
// The level checksum table, filled by the mod's "LevelCheck.con".
ConsoleMethod<void(Text, int, Text),
              [](MD5Database& table, const Text& level, int ordinal, const Text& digest) {
                  // The level comes first, then the ordinal, then the digest, in the order they
                  // are typed. checksumTable never gives null, so this command does not wait for a
                  // driver or a game.
                  table.addChecksum(level, ordinal, digest);
              },
              checksumTable>
    cmdAddChecksum{myList(), Dynamic, "addChecksum"};
// Bound straight to the member function, on the same table that addChecksum fills.
ConsoleMethod<void(Text), &MD5Database::writeToFile, checksumTable> cmdWriteToFile{myList(), Dynamic, "writeToFile"};

// No command is declared before the next marker, so nothing receives this class and access pair.
SetConsoleClassDefaults DebugendUserAccessSetConsoleClassDefaults("Debug", mox2::endUserAccess);

SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", mox2::fullAccess);
// No target is named, so the command does not depend on a driver or game. It is a method and not a
// property: it writes the global switch but offers no way to read it.
ConsoleMethod<void(bool), [](bool on) { g_animationTweakingEnabled = on; }> cmdAnimationTweakingEnabled{
    myList(), Dynamic, "animationTweakingEnabled"};
// The console name differs from the global it sets: useFrustumGrid writes globalUseGrid.
ConsoleMethod<void(bool), [](bool on) { globalUseGrid = on; }> cmdUseFrustumGrid{myList(), Dynamic,
                                                                                 "useFrustumGrid"};
// Bound to the free function, which receives the current game as its first argument. A game that
// is not built on Game accepts the command and stays unchanged.
ConsoleMethod<void(bool), setDebugFreeCameraEnter, gameTarget> cmdSetDebugFreeCameraEnter{myList(), Dynamic,
                                                                                          "setDebugFreeCameraEnter"};
// With nullptr in the setter's place the member is both read and written directly. Where a change
// must have further effects, the properties below name a setter instead.
ConsoleProperty<bool, &Setup::m_profilerPrioritizeGame, nullptr, consolePointee<setup>> cmdProfilerPrioritizeGame{
    myList(), Dynamic, "profilerPrioritizeGame"};

// Commands from here to the next marker are open to end users. A command that changes server rules
// belongs behind the full-access marker further down.
SetConsoleClassDefaults GameendUserAccessSetConsoleClassDefaults("Game", mox2::endUserAccess);
// The target gives the driver while it exists; without it the command is inactive, so the bound
// function needs no null test.
ConsoleMethod<void(Text), &Setup::sayAll, consolePointee<setup>> cmdSayAll{myList(), Dynamic, "sayAll"};
// What a player does from the game's own interface. Votes, team-kill
// decisions and renames act for the local human player, never for the caller.
int localHumanPlayerId()
{
    // Two cases end in -1: there is no player manager, or it knows no local human player.
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    return local ? local->getId() : -1;
}
// The returned text is the command's answer. It is bound through IGame, so it does not need the
// networked game that the votes below ask for.
ConsoleMethod<Text(), &IGame::listPlayers, gameTarget> cmdListPlayers{myList(), Dynamic, "listPlayers"};
ConsoleMethod<Text(), &IGame::listMaps, gameTarget> cmdListMaps{myList(), Dynamic, "listMaps"};
// Only the map number comes from the console. The first argument is fixed at -1, so the caller
// cannot put a voter of its own choice there.
ConsoleMethod<bool(int), [](IGameServer& g, int map) { return g.voteMap(-1, map); }, networkedGameTarget>
    cmdVoteMap{myList(), Dynamic, "voteMap"};
// The number is the player to be kicked, not the one who votes.
ConsoleMethod<bool(int), [](IGameServer& g, int player) { return g.voteKickPlayer(player); }, networkedGameTarget>
    cmdVoteKickPlayer{myList(), Dynamic, "voteKickPlayer"};
ConsoleMethod<bool(int), [](IGameServer& g, int player) { return g.voteKickTeamPlayer(player); },
              networkedGameTarget>
    cmdVoteKickTeamPlayer{myList(), Dynamic, "voteKickTeamPlayer"};
// The local player is looked up at each call, not when the command is declared, so a changed or
// missing player is noticed. With none, TKForgive receives -1.
ConsoleMethod<void(), [](IGameServer& g) { g.TKForgive(localHumanPlayerId()); }, networkedGameTarget> cmdTKForgive{
    myList(), Dynamic, "TKForgive"};
// Same lookup as TKForgive, so both decisions are made in the name of the same player.
ConsoleMethod<void(), [](IGameServer& g) { g.TKPunish(localHumanPlayerId()); }, networkedGameTarget> cmdTKPunish{
    myList(), Dynamic, "TKPunish"};
ConsoleMethod<bool(Text), &IGame::changePlayerName, gameTarget> cmdChangePlayerName{myList(), Dynamic,
                                                                                    "changePlayerName"};
// The target is the network manager and not the driver: the switch can be reached exactly while
// that manager is there.
ConsoleProperty<bool, &mox2::io::NetworkManager::m_dumpNetworkDebugStats, nullptr, networkManagerTarget>
    cmdDumpNetworkDebugStats{myList(), Dynamic, "dumpNetworkDebugStats"};
ConsoleProperty<bool, &Setup::m_debugCallbackDisabled, nullptr, consolePointee<setup>> cmdDebugCallbackDisabled{
    myList(), Dynamic, "debugCallbackDisabled"};
// Values after the command name are defaults for arguments left out at the end. Typed alone, this
// command passes an empty text.
ConsoleMethod<void(Text), &Setup::setRemoteConsoleCurrentLine, consolePointee<setup>> cmdSetRemoteConsoleCurrentLine{
    myList(), Dynamic, "setRemoteConsoleCurrentLine", Text()};

// Same class name as the group before, now with full access. If both groups held a command of the
// same name, the one declared earlier would win while it is active.
SetConsoleClassDefaults GamefullAccessSetConsoleClassDefaults("Game", mox2::fullAccess);
// Engine settings, each stored as given. The physics reads its collision
// settings from the world's record, which these commands reach while the
// driver exists.
#define COLLISION_SETTING(Type, field, name)                                                                         \
    ConsoleProperty<Type, [](const Setup&) { return mox2::world::collisionSettings.field; },                        \
                    [](Setup&, Type value) { mox2::world::collisionSettings.field = value; }, consolePointee<setup>> \
        cmd_##name { myList(), Dynamic, #name }
// Goes through a getter and setter pair, so the driver takes part in each change; a plain member
// would be stored without it noticing.
ConsoleProperty<float, &Setup::getViewDistance, &Setup::setViewDistance, consolePointee<setup>> cmdViewDistance{
    myList(), Dynamic, "viewDistance"};
ConsoleProperty<bool, &Setup::m_isTunnelMap, nullptr, consolePointee<setup>> cmdIsTunnelMap{myList(), Dynamic,
                                                                                           "isTunnelMap"};
// The macro's last argument becomes both the object's name and the console name. The driver is
// only the condition for being active: the two lambdas ignore it and use the world's global
// record.
COLLISION_SETTING(float, maxCollVelSqr, maxCollVelSqr);
COLLISION_SETTING(float, collisionFactor, collisionFactor);
// A whole number here: the type argument decides how the console text is read, so it must agree
// with the field.
COLLISION_SETTING(int, maxCollInterval, maxCollInterval);
COLLISION_SETTING(bool, useBelowGroundCulling, useBelowGroundCulling);
// The one collision setting whose console name differs from its field: entryPointRadius is stored
// in tunnelEntryRadius.
COLLISION_SETTING(float, tunnelEntryRadius, entryPointRadius);
COLLISION_SETTING(bool, debugEntryPoints, debugEntryPoints);
#undef COLLISION_SETTING
// Reads the stored limit directly but writes through setFrameRateLimit. Storing into the member
// here would bypass that function.
ConsoleProperty<float, &Setup::m_frameRateLimit, &Setup::setFrameRateLimit, consolePointee<setup>> cmdLockFps{
    myList(), Dynamic, "lockFps"};
// Needs no target, so the version can be asked for before a driver or a game exists.
ConsoleMethod<void(), showVersion> cmdShowVersion{myList(), Dynamic, "showVersion"};
ConsoleMethod<void(), &Setup::showPorts, consolePointee<setup>> cmdShowPorts{myList(), Dynamic, "showPorts"};
// The camera of players before they spawn, one per team: 0 and below is
// team 1's, 3 and above team 2's.
using Vec3Arg = mox2::ConsoleAs<mox2::Vec3, "Vec3">;
// Vec3Arg gives the vector type its console name "Vec3". The team number is passed on as typed;
// sorting it to one of the two teams is left to the driver.
ConsoleMethod<void(int, Vec3Arg), &Setup::setBeforeSpawnCameraPosition, consolePointee<setup>>
    cmdSetBeforeSpawnCameraPosition{myList(), Dynamic, "setBeforeSpawnCameraPosition"};
ConsoleMethod<void(int, Vec3Arg), &Setup::setBeforeSpawnCameraRotation, consolePointee<setup>>
    cmdSetBeforeSpawnCameraRotation{myList(), Dynamic, "setBeforeSpawnCameraRotation"};

// The restart state that the command line also sets: stored as given; the
// server starts, joins and loads nothing for it.
ConsoleMethod<void(Text, bool),
              [](Setup& s, const Text& address, bool internet) {
                  // This command can only raise m_joinServer: there is no argument that lowers it.
                  // The address and the internet flag are replaced at each call.
                  s.m_joinServerAddress = address;
                  s.m_joinServer = true;
                  s.m_joinInternet = internet;
              },
              consolePointee<setup>>
    cmdJoinServer{myList(), Dynamic, "joinServer"};
// Bound directly to the driver, so the typed flag reaches hostServer unchanged.
ConsoleMethod<void(bool), &Setup::hostServer, consolePointee<setup>> cmdHostServer{myList(), Dynamic, "hostServer"};
ConsoleMethod<void(bool, Text, int, bool),
              [](Setup& s, bool resume, const Text& profile, int id, bool fresh) {
                  // The two flags stand first and last. "continueCampaign 1 p1 2 0" stores true,
                  // the profile "p1", the id 2 and false for a new campaign. Swapped flags would
                  // still read without an error.
                  s.m_continueCampaign = resume;
                  s.m_campaignProfile = profile;
                  s.m_campaignId = id;
                  s.m_newCampaign = fresh;
              },
              consolePointee<setup>>
    cmdContinueCampaign{myList(), Dynamic, "continueCampaign"};
ConsoleMethod<void(bool), [](Setup& s, bool resume) { s.m_continueSkirmish = resume; }, consolePointee<setup>>
    cmdContinueSkirmish{myList(), Dynamic, "continueSkirmish"};
// Any whole number is stored; no range is tested here.
ConsoleMethod<void(int), [](Setup& s, int screen) { s.m_goToInterface = screen; }, consolePointee<setup>>
    cmdGoToInterface{myList(), Dynamic, "goToInterface"};

// Mods, levels and game modes.
ConsoleMethod<void(Text, Text, Text), &Setup::addLevel, consolePointee<setup>> cmdAddLevel{
    myList(), Dynamic, "addLevel", currentGamePlayModeName, currentModName};
ConsoleMethod<void(Text), &Setup::addSortedLevel, consolePointee<setup>> cmdAddSortedLevel{myList(), Dynamic,
                                                                                          "addSortedLevel"};
// A free function stands between the console and the driver. It gets the driver as its first
// argument, so the command still needs one to be active.
ConsoleMethod<void(Text), addModPathChecked, consolePointee<setup>> cmdAddModPath{myList(), Dynamic, "addModPath"};
// Reading asks the driver directly, while writing goes through the free function. Binding a setter
// of the driver here would leave that step out.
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
// Declared read-only, so the console has no setter to call. It reports the driver's actual flag,
// unlike serverDedicated below, which answers a constant.
ConsoleReadOnly<bool, &Setup::m_dedicatedServer, consolePointee<setup>> cmdDedicatedServer{myList(), Dynamic,
                                                                                          "dedicatedServer"};
// Read through ConsoleWordValue, which reports success for any text, so even a misspelt word
// replaces the mode held before.
ConsoleProperty<QZGameMode, &Setup::m_gameMode, nullptr, consolePointee<setup>> cmdGameMode{myList(), Dynamic,
                                                                                           "gameMode"};
// The path kept by the driver. getGameLevelPath further down asks the current game instead and
// needs one to exist.
ConsoleProperty<Text, &Setup::getGameLevelPath, setGameLevelPathChecked, consolePointee<setup>> cmdGameLevelPath{
    myList(), Dynamic, "gameLevelPath"};
ConsoleProperty<bool, &Setup::m_aiPathfindingDebuggingActive, nullptr, consolePointee<setup>>
    cmdAiPathfindingDebuggingActive{myList(), Dynamic, "aiPathfindingDebuggingActive"};
ConsoleProperty<bool, &Setup::m_aiSensingDebuggingActive, nullptr, consolePointee<setup>>
    cmdAiSensingDebuggingActive{myList(), Dynamic, "aiSensingDebuggingActive"};
// Sets the driver's current mode only. "tdm" stores GPM_TDM; an unknown word such as "xyz" stores
// GPM_CQ and does not keep the old mode.
ConsoleProperty<GamePlayMode, &Setup::m_currentGamePlayMode, nullptr, consolePointee<setup>> cmdGamePlayMode{
    myList(), Dynamic, "gamePlayMode"};

// The server settings: each a value of the driver's record, active while the
// driver exists. Their numbers are read exactly: a value that does not read
// as written sets nothing (the settings script is written back from them).
// Texts that the script writes between double quotes, and the address it
// writes bare, are refused when the script could not read them back.
#define SERVER_SETTING(Type, field, name)                                                                            \
    ConsoleProperty<mox2::ConsoleExact<Type>, &ServerSettings::field, nullptr, serverSettingsRecord>                 \
        cmd_##name { myList(), Dynamic, #name }

// A lambda is needed because setQuotedSetting takes the field and a readable label besides the
// text. If the text is refused, the earlier name stays.
ConsoleProperty<Text, &ServerSettings::m_serverName,
                [](ServerSettings& s, const Text& name) { setQuotedSetting(s.m_serverName, "server name", name); },
                serverSettingsRecord>
    cmdServerName{myList(), Dynamic, "serverName"};
// Answers true whatever the driver's own flag says; the driver only has to exist.
ConsoleReadOnly<bool, [](const Setup&) { return true; }, consolePointee<setup>> cmdServerDedicated{
    myList(), Dynamic, "serverDedicated"};
// Also the driver's play mode; the get answers only the record's.
ConsoleProperty<GamePlayMode, [](const Setup& s) { return s.m_serverSettings.m_gamePlayMode; },
                [](Setup& s, GamePlayMode mode) {
                    // The record and the driver are set together so that they agree after this
                    // command. They can part again: serverGamePlayMode GPM_TDM followed by
                    // gamePlayMode GPM_CTF leaves GPM_TDM in the record and GPM_CTF in the driver,
                    // and this command then still reads GPM_TDM.
                    s.m_serverSettings.m_gamePlayMode = mode;
                    s.m_currentGamePlayMode = mode;
                },
                consolePointee<setup>>
    cmdServerGamePlayMode{myList(), Dynamic, "serverGamePlayMode"};
// Settings stored as given that the game takes as another value: one line
// says what is in force.
#define TAKEN_SETTING(Type, field, name, inForce, why)                                                               \
    ConsoleProperty<mox2::ConsoleExact<Type>, &ServerSettings::field,                                                \
                    [](ServerSettings& s, Type value) {                                                              \
                        s.field = value;                                                                             \
                        sayTakenAs("game." #name, value, inForce(value), why);                                       \
                    },                                                                                               \
                    serverSettingsRecord>                                                                            \
        cmd_##name { myList(), Dynamic, #name }
// Settings the game would take as another value: refused, with a warning.
#define BOUNDED_SETTING(field, name, lowest, highest)                                                                \
    ConsoleProperty<ExactInt, &ServerSettings::field,                                                                \
                    [](ServerSettings& s, int value) {                                                               \
                        setBoundedSetting(s.field, "game." #name, value, lowest, highest);                           \
                    },                                                                                               \
                    serverSettingsRecord>                                                                            \
        cmd_##name { myList(), Dynamic, #name }
// Both bounds are allowed values. Outside them the field keeps its earlier value, so the settings
// script is never written back with a time that the game would change.
BOUNDED_SETTING(m_gameTime, serverGameTime, 0, kMostRoundMinutes);
// Has a setter of its own in place of the macro. It writes the record; maxNrOfPlayers below talks
// to the running game.
ConsoleProperty<ExactInt, &ServerSettings::m_maxPlayers, setPlayerLimit, serverSettingsRecord> cmdServerMaxPlayers{
    myList(), Dynamic, "serverMaxPlayers"};
// With INT_MAX as the upper bound only negative scores can be refused, since an int cannot hold
// more.
BOUNDED_SETTING(m_scoreLimit, serverScoreLimit, 0, INT_MAX);
// Expands to an object cmd_serverInternet with the console name "serverInternet" that reads and
// writes m_internet directly. The type is wrapped in ConsoleExact, so text that does not read as a
// bool leaves the field as it was.
SERVER_SETTING(bool, m_internet, serverInternet);
// The record's number of rounds, read as an exact int and handed to its own setter with the
// record.
ConsoleProperty<ExactInt, &ServerSettings::m_numberOfRounds, setNumberOfRounds, serverSettingsRecord>
    cmdServerNumberOfRounds{myList(), Dynamic, "serverNumberOfRounds"};
// The field is stored first, the notice follows. For -5 the record holds -5, and sayTakenAs gets
// both -5 and noneBelowZero(-5), so that it can tell the typed value from the one in force.
TAKEN_SETTING(int, m_spawnTime, serverSpawnTime, noneBelowZero, "a time below 0 is none");
TAKEN_SETTING(int, m_spawnDelay, serverSpawnDelay, noneBelowZero, "a delay below 0 is none");
// These start delays live in the record. The running game's countdown is changed by
// delayBeforeStartingGame, which refuses a negative value instead of storing it.
TAKEN_SETTING(int, m_gameStartDelay, serverGameStartDelay, noneBelowZero, "a delay below 0 is none");
TAKEN_SETTING(int, m_gameRoundStartDelay, serverGameRoundStartDelay, noneBelowZero,
              "a delay below 0 is none");
// The percentages of damage dealt to the own team, stored as given: the
// game scales the damage by them held in 0 to 100, and the browsers are
// told what it holds.
TAKEN_SETTING(int, m_soldierFriendlyFire, serverSoldierFriendlyFire, percentInForce, "it holds 0 to 100 %");
// A percentage in whole numbers: 150 stays 150 in the record while the game counts it as 100. The
// live rule vehicleFFRatio expects a share from 0 to 1 instead.
TAKEN_SETTING(int, m_vehicleFriendlyFire, serverVehicleFriendlyFire, percentInForce, "it holds 0 to 100 %");
// A negative ratio leaves both teams without tickets.
BOUNDED_SETTING(m_ticketRatio, serverTicketRatio, 0, INT_MAX);

// Teams, access and spectators.
// A negative size ratio leaves a team without tickets.
BOUNDED_SETTING(m_alliedTeamRatio, serverAlliedTeamRatio, 0, INT_MAX);
// Refuses a negative ratio like its allied counterpart, for the same reason: the team would have
// no tickets.
BOUNDED_SETTING(m_axisTeamRatio, serverAxisTeamRatio, 0, INT_MAX);
// Stored as typed, with neither a bound nor a notice.
SERVER_SETTING(int, m_coopAiSkill, serverCoopAiSkill);
SERVER_SETTING(int, m_coopCpu, serverCoopCpu);
// The password players join with has its own setter, which gets the record and the text. The
// reserved-slot password below needs no more than the quoting test.
ConsoleProperty<Text, &ServerSettings::m_password, setJoinPassword, serverSettingsRecord> cmdServerPassword{
    myList(), Dynamic, "serverPassword"};
ConsoleProperty<Text, &ServerSettings::m_reservedPassword,
                [](ServerSettings& s, const Text& password) {
                    // A text that the script could not read back between its quotes is not stored,
                    // and the earlier password stays in force.
                    setQuotedSetting(s.m_reservedPassword, "reserved slots password", password);
                },
                serverSettingsRecord>
    cmdServerReservedPassword{myList(), Dynamic, "serverReservedPassword"};
ConsoleProperty<ExactInt, &ServerSettings::m_numReservedSlots,
                [](ServerSettings& s, int slots) {
                    // The full console name is passed along because the helper has no other way to
                    // know which command called it. The allowed range starts at 0 and has no upper
                    // bound short of INT_MAX.
                    setHeldSetting(s.m_numReservedSlots, "game.serverNumReservedSlots", slots, 0, INT_MAX);
                },
                serverSettingsRecord>
    cmdServerNumReservedSlots{myList(), Dynamic, "serverNumReservedSlots"};
// A float here and an int in the settings above: noneBelowZero has to accept both types.
TAKEN_SETTING(float, m_spectatorAllowSwitchTime, serverSpectatorAllowSwitchTime, noneBelowZero,
              "a time below 0 is none");
SERVER_SETTING(bool, m_allowSpectatorVoting, serverAllowSpectatorVoting);
// The first argument is an exact number, so a mistyped one runs nothing and no message is
// replaced.
ConsoleMethod<void(ExactInt, Text), &Setup::setServerWelcomeMessage, consolePointee<setup>>
    cmdSetServerWelcomeMessage{myList(), Dynamic, "setServerWelcomeMessage"};
ConsoleMethod<void(ExactInt), [](const Setup&, int) {}, consolePointee<setup>> cmdGetServerWelcomeMessage{
    myList(), Dynamic, "getServerWelcomeMessage"};
// Part of the record. The running game has its own switch, reached by autoBalanceTeam, and this
// line does not touch it.
SERVER_SETTING(bool, m_autoBalanceTeams, serverAutoBalanceTeams);
SERVER_SETTING(bool, m_autoSwitchTeams, serverAutoSwitchTeams);
SERVER_SETTING(bool, m_ticketsCarryOver, serverTicketsCarryOver);
SERVER_SETTING(bool, m_cpThreatIndicator, serverCPThreatIndicator);
SERVER_SETTING(bool, m_allowSpectators, serverAllowSpectators);

// Chat, clan tags (shared by every record), bandwidth and views.
SERVER_SETTING(bool, m_allowSpectatorChat, serverAllowSpectatorChat);
// The tag is a static member shared by all records, so it is bound without an object. The record
// in the target only decides whether the command is active.
ConsoleProperty<Text, &ServerSettings::m_clanTagTeam1,
                [](ServerSettings&, const Text& tag) {
                    // The record handed to the lambda is unused: the text goes to the shared
                    // member, and every other record sees the new tag at once.
                    setQuotedSetting(ServerSettings::m_clanTagTeam1, "clan tag of team 1", tag);
                },
                serverSettingsRecord>
    cmdServerClanTagTeam1{myList(), Dynamic, "serverClanTagTeam1"};
ConsoleProperty<Text, &ServerSettings::m_clanTagTeam2,
                [](ServerSettings&, const Text& tag) {
                    // As for team 1, with its own label, so that a message can name the right tag.
                    setQuotedSetting(ServerSettings::m_clanTagTeam2, "clan tag of team 2", tag);
                },
                serverSettingsRecord>
    cmdServerClanTagTeam2{myList(), Dynamic, "serverClanTagTeam2"};
// The record keeps the full number. Typing 300 stores 300, while nameTagDistanceTold(300) supplies
// the value that players are told, since one byte ends at 255.
TAKEN_SETTING(int, m_nameTagDistance, serverNameTagDistance, nameTagDistanceTold,
              "players are told it in one byte, 0 to 255");
// Two bytes instead of one, so 300 fits here and a notice is only due outside 0 to 65535.
TAKEN_SETTING(int, m_nameTagDistanceScope, serverNameTagDistanceScope, nameTagScopeTold,
              "players are told it in two bytes, 0 to 65535");
SERVER_SETTING(int, m_bandwidthChokeLimit, serverBandwidthChokeLimit);
// Works on the driver and not on the record, because getter and setter belong to Setup. The word
// must match exactly: "CTLanT1" is found, while "ctlant1" gives CTNumTypes.
ConsoleProperty<ConnectionType, &Setup::getServerMaxAllowedConnectionType, &Setup::setServerMaxAllowedConnectionType,
                consolePointee<setup>>
    cmdServerMaxAllowedConnectionType{myList(), Dynamic, "serverMaxAllowedConnectionType"};
SERVER_SETTING(bool, m_allowNoseCam, serverAllowNoseCam);
SERVER_SETTING(bool, m_freeCamera, serverFreeCamera);
SERVER_SETTING(bool, m_externalViews, serverExternalViews);
// Negative factors are kept in the record and only explained. The live command kickBack handles
// them in the same way.
TAKEN_SETTING(float, m_kickBack, serverKickBack, noneBelowZero, "a kick-back below 0 deals nothing");
TAKEN_SETTING(float, m_kickBackOnSplash, serverKickBackOnSplash, noneBelowZero,
              "a kick-back below 0 deals nothing");
// Splash damage has its own percentage, apart from the one for direct hits, so changing one leaves
// the other alone.
TAKEN_SETTING(int, m_soldierFriendlyFireOnSplash, serverSoldierFriendlyFireOnSplash, percentInForce,
              "it holds 0 to 100 %");
TAKEN_SETTING(int, m_vehicleFriendlyFireOnSplash, serverVehicleFriendlyFireOnSplash, percentInForce,
              "it holds 0 to 100 %");
// The script writes this text without quotes, so it needs a stricter test than the quoted names
// and passwords; that is why it has its own setter.
ConsoleProperty<Text, &ServerSettings::m_serverIP, setServerAddress, serverSettingsRecord> cmdServerIP{
    myList(), Dynamic, "serverIP"};

// Ports, indications and logging. The three query ports keep 0 while the
// lobby uses its fallback ports. A port outside 0..65535 is refused: the
// socket would take its low 16 bits, another port than the one named. The
// game port refuses 0 too: the system would pick one that nobody is told,
// and another at every map's restart, so no player could join or rejoin.
#define PORT_SETTING(field, name, lowest)                                                                            \
    ConsoleProperty<ExactInt, &ServerSettings::field,                                                                \
                    [](ServerSettings& s, int port) {                                                                \
                        if (mox2::consoleValueInRange("game." #name, port, lowest, kHighestPort))                    \
                            s.field = port;                                                                          \
                    },                                                                                               \
                    serverSettingsRecord>                                                                            \
        cmd_##name { myList(), Dynamic, #name }
// The lowest allowed port is 1 here. 70000 is refused and the old port stays; cut to 16 bits it
// would have become 4464. A value of 0 is refused as well.
PORT_SETTING(m_serverPort, serverPort, 1);
SERVER_SETTING(bool, m_hitIndication, serverHitIndication);
SERVER_SETTING(bool, m_tkPunishMode, serverTKPunishMode);
SERVER_SETTING(bool, m_crossHairCenterPoint, serverCrossHairCenterPoint);
// A plain number: any int that reads exactly is stored, and no list of known types is consulted
// here.
SERVER_SETTING(int, m_deathCameraType, serverDeathCameraType);
SERVER_SETTING(bool, m_resetEvolData, serverResetEvolData);
// Reads the driver's member but writes through its setter, so it is declared by hand:
// SERVER_SETTING binds only fields of the record.
ConsoleProperty<ExactBool, &Setup::m_serverStatusMonitor, &Setup::setServerStatusMonitor, consolePointee<setup>>
    cmdServerStatusMonitor{myList(), Dynamic, "serverStatusMonitor"};
SERVER_SETTING(bool, m_eventLogging, serverEventLogging);
SERVER_SETTING(bool, m_eventLogCompression, serverEventLogCompression);
// The lower bound is 0 here, in contrast to the game port, because 0 has a meaning for the query
// ports. -1 is still refused.
PORT_SETTING(m_gameSpyLANPort, gameSpyLANPort, 0);
PORT_SETTING(m_gameSpyPort, gameSpyPort, 0);
PORT_SETTING(m_asePort, ASEPort, 0);
#undef PORT_SETTING
#undef BOUNDED_SETTING
#undef TAKEN_SETTING
#undef SERVER_SETTING

// Players, teams and kits; the level, objects, the server start and driver
// values. Commands of the game base reach the game as that base; those with
// the server game's test reach it as the game while it is the server game.

// The game as its base class, for the base's own operations.
Game* gameBase()
{
    // dynamic_cast passes a null pointer through, so the result is null both without a game and
    // for a game that is not built on Game. In either case the commands using this target are
    // inactive.
    return dynamic_cast<Game*>(gameTarget());
}
// The game while it is the server game, for the game's operations.
IGame* serverGameAsGame()
{
    // Tests for the server game but returns the general interface. A command bound to an IGame
    // operation can thus be limited to the server game.
    return gameServerTarget() ? game : nullptr;
}
// The port the game listens on when none is given.
constexpr int kDefaultGamePort = 15567;

// The value is a global of the world library; the driver serves only as the condition for being
// active.
ConsoleProperty<float, &mox2::world::g_intensityScale, nullptr, consolePointee<setup>> cmdIntensityScale{
    myList(), Dynamic, "intensityScale"};
ConsoleProperty<bool, &Setup::m_mouseLook, nullptr, consolePointee<setup>> cmdMouseLook{myList(), Dynamic,
                                                                                      "mouseLook"};
// Acts on the running game through its own getter and setter. The limit in the server settings is
// a separate value, set by serverMaxPlayers.
ConsoleProperty<int, &IGame::getMaxNrOfPlayers, &IGame::setMaxNrOfPlayers, gameTarget> cmdMaxNrOfPlayers{
    myList(), Dynamic, "maxNrOfPlayers"};
// Takes a connection id, while killPlayer below takes a player id. The two numbers must not be
// mixed up.
ConsoleMethod<void(int), [](IGame& g, int connectionId) { g.spawnPlayer(connectionId); }, gameTarget>
    cmdSpawnPlayer{myList(), Dynamic, "spawnPlayer"};
// Bound to an IGame operation but active only while the game is the server game, which is what
// serverGameAsGame tests.
ConsoleMethod<void(int), [](IGame& g, int playerId) { g.killPlayer(playerId); }, serverGameAsGame> cmdKillPlayer{
    myList(), Dynamic, "killPlayer"};
ConsoleMethod<void(int, Text), &IGame::spawnTemplateName, gameTarget> cmdSpawnTemplateName{myList(), Dynamic,
                                                                                          "spawnTemplateName"};
ConsoleMethod<void(int, int, Text), &IGame::setTeamSkin, gameTarget> cmdSetTeamSkin{myList(), Dynamic,
                                                                                   "setTeamSkin"};
// The console reads the kit as a KitType, and the cast hands it on as the int that Game::setKit
// takes. gameBase is the target because the operation belongs to Game, not to IGame.
ConsoleMethod<void(int, KitType, Text),
              [](Game& g, int team, KitType kit, const Text& name) { g.setKit(team, static_cast<int>(kit), name); },
              gameBase>
    cmdSetKit{myList(), Dynamic, "setKit"};
ConsoleMethod<void(int, Text), &IGame::setTeamInsignia, gameTarget> cmdSetTeamInsignia{myList(), Dynamic,
                                                                                      "setTeamInsignia"};
ConsoleMethod<void(int, Text), &IGame::setTeamInsigniaName, gameTarget> cmdSetTeamInsigniaName{
    myList(), Dynamic, "setTeamInsigniaName"};
// The bool is the command's answer, so a script or administrator can see the result.
ConsoleMethod<bool(), &Game::writePrecache, gameBase> cmdWritePrecache{myList(), Dynamic, "writePrecache"};
// A method without arguments: it reports the path of the current game and cannot change it.
ConsoleMethod<Text(), &IGame::getGameLevelPath, gameTarget> cmdGetGameLevelPath{myList(), Dynamic,
                                                                               "getGameLevelPath"};
ConsoleMethod<void(bool), &IGame::setUseActiveCombatArea, gameTarget> cmdSetUseActiveCombatArea{
    myList(), Dynamic, "setUseActiveCombatArea"};
// The four numbers reach the game in the order typed, and none is tested here.
ConsoleMethod<void(float, float, float, float), &IGame::setActiveCombatArea, gameTarget> cmdSetActiveCombatArea{
    myList(), Dynamic, "setActiveCombatArea"};
// The server has no local player: the answer is always 0.
ConsoleMethod<bool(Text, int), [](Setup& s, const Text&, int) { return s.createLocalPlayer(); },
              consolePointee<setup>>
    cmdCreateLocalPlayer{myList(), Dynamic, "createLocalPlayer"};
ConsoleMethod<void(Text, int, KitType, ConsoleVec3),
              [](Game& g, const Text& name, int team, KitType kit, const mox2::Vec3& position) {
                  // A position left out becomes a default-constructed Vec3. Name, team and kit
                  // have no default.
                  g.createAIPlayer(name, team, static_cast<int>(kit), position);
              },
              gameBase>
    cmdCreateAIPlayer{myList(), Dynamic, "createAIPlayer", mox2::Vec3()};
// The last argument is fixed at 0 and cannot be typed. Unlike createAIPlayer this goes through
// IGame, so it does not require a game built on Game.
ConsoleMethod<void(Text, int), [](IGame& g, const Text& name, int team) { g.createUnspawnedAIPlayer(name, team, 0); },
              gameTarget>
    cmdCreateUnspawnedAIPlayer{myList(), Dynamic, "createUnspawnedAIPlayer"};
// The driver is asked first; if it refuses, restartExe is not called. Capturing `s` by reference
// is fine because restartAsked runs the lambda before it returns.
ConsoleMethod<void(), [](Setup& s) { restartAsked("game.restartExe", [&s] { s.restartExe("", "", false); }); },
              consolePointee<setup>>
    cmdRestartExe{myList(), Dynamic, "restartExe"};
// Stored for later use; setting the scores starts nothing by itself.
ConsoleMethod<void(int), [](Setup& s, int scores) { s.m_campaignScores = scores; }, consolePointee<setup>>
    cmdSetCampaignScores{myList(), Dynamic, "setCampaignScores"};
ConsoleMethod<void(float), [](Setup& s, float difficulty) { s.m_campaignDifficulty = difficulty; },
              consolePointee<setup>>
    cmdSetCampaignDifficulty{myList(), Dynamic, "setCampaignDifficulty"};
// The server joins no other server: the answer is always 0, and a
// reconnection does nothing.
ConsoleMethod<bool(Text, Text), [](Setup& s, const Text&, const Text&) { return s.connectToServer(); },
              consolePointee<setup>>
    cmdConnectToServer{myList(), Dynamic, "connectToServer"};
// A fixed empty text is passed; the command itself takes no argument.
ConsoleMethod<void(), [](Setup& s) { s.reconnect(""); }, consolePointee<setup>> cmdReconnect{myList(), Dynamic,
                                                                                            "reconnect"};
// Typed alone, this calls startServer("", 15567, "", 0). The last two arguments are always these
// fixed values.
ConsoleMethod<bool(Text, int),
              [](IGameServer& g, const Text& address, int port) { return g.startServer(address, port, "", 0); },
              gameServerTarget>
    cmdStartServer{myList(), Dynamic, "startServer", "", kDefaultGamePort};
ConsoleMethod<bool(Text, ConsoleVec3, ConsoleVec3),
              [](IGame& g, const Text& name, const mox2::Vec3& position, const mox2::Vec3& rotation) {
                  // Calls the form that takes a place and a rotation; both vectors must be typed,
                  // since no defaults are declared.
                  return g.spawnObject(name, position, rotation);
              },
              gameTarget>
    cmdSpawnObjectAt{myList(), Dynamic, "spawnObjectAt"};
// The form with a name alone belongs to the server game, so it has a narrower target than
// spawnObjectAt.
ConsoleMethod<bool(Text), [](IGameServer& g, const Text& name) { return g.spawnObject(name); }, gameServerTarget>
    cmdSpawnObject{myList(), Dynamic, "spawnObject"};

// Traffic statistics, tickets and spawn rules of the server game. Ticket
// commands act on teams 1 and 2 alone: a team number beyond int wraps to a
// negative one, which the game ignores.
ConsoleMethod<bool(int), &IGameServer::getStatsGatheringEnabled, gameServerTarget> cmdGetStatsGatheringEnabled{
    myList(), Dynamic, "getStatsGatheringEnabled"};
// The first number selects the statistics, the second value switches them. The getter above takes
// the same kind of number.
ConsoleMethod<void(int, bool), &IGameServer::setStatsGatheringEnabled, gameServerTarget> cmdSetStatsGatheringEnabled{
    myList(), Dynamic, "setStatsGatheringEnabled"};
ConsoleMethod<void(U32, float),
              [](IGameServer& g, unsigned int team, float perMinute) {
                  // The cast turns 4294967295 into -1, so an oversized team number arrives as a
                  // negative one and not as a valid team.
                  g.setTicketLostPerMin(static_cast<int>(team), perMinute);
              },
              gameServerTarget>
    cmdSetTicketLostPerMin{myList(), Dynamic, "setTicketLostPerMin"};
ConsoleMethod<void(U32, U32),
              [](IGameServer& g, unsigned int team, unsigned int tickets) {
                  // Team and count both go through the cast; 3000000000 tickets would arrive as
                  // -1294967296.
                  g.setNumberOfTickets(static_cast<int>(team), static_cast<int>(tickets));
              },
              gameServerTarget>
    cmdSetNumberOfTickets{myList(), Dynamic, "setNumberOfTickets"};
// A live value of the server game. It is lost from reach, for reading as well as writing, while no
// server game exists.
ConsoleProperty<bool, &IGameServer::getSpawnPlayers, &IGameServer::setSpawnPlayers, gameServerTarget> cmdSpawnPlayers{
    myList(), Dynamic, "spawnPlayers"};
ConsoleProperty<float, &IGameServer::getDamageForBeingOutSideWorld, &IGameServer::setDamageForBeingOutSideWorld,
                gameServerTarget>
    cmdDamageForBeingOutSideWorld{myList(), Dynamic, "damageForBeingOutSideWorld"};
ConsoleProperty<bool, &IGameServer::getSpawnWaves, &IGameServer::setSpawnWaves, gameServerTarget> cmdSpawnWaves{
    myList(), Dynamic, "spawnWaves"};
// The running game's spawn delay. serverSpawnDelay changes the record instead, so setting one does
// not set the other here.
ConsoleProperty<float, &IGameServer::getSpawnDelay, &IGameServer::setSpawnDelay, gameServerTarget> cmdSpawnDelay{
    myList(), Dynamic, "spawnDelay"};
// Debugging switches, the round's grading and explosions on soldiers. The
// damage switch is a number to the console: any value but 0 sets it.
ConsoleProperty<float, [](IGameServer& g) { return g.getDebugDamage() ? 1.0f : 0.0f; },
                [](IGameServer& g, float on) { g.setDebugDamage(on != 0.0f); }, gameServerTarget>
    cmdDebugDamage{myList(), Dynamic, "debugDamage"};
// Only the current server game is changed; no field of the settings record is written.
ConsoleProperty<bool, &IGameServer::getForcePlayerToTeam, &IGameServer::setForcePlayerToTeam, gameServerTarget>
    cmdForcePlayerToTeam{myList(), Dynamic, "forcePlayerToTeam"};
ConsoleMethod<void(float, float), &IGameServer::setTeamRatio, gameServerTarget> cmdSetTeamRatio{myList(), Dynamic,
                                                                                              "setTeamRatio"};
ConsoleMethod<void(U32, U32),
              [](IGameServer& g, unsigned int team, unsigned int perPlayer) {
                  // Whole tickets are typed but handed over as a float. Up to 16777216 the
                  // conversion is exact; 16777217 already becomes 16777216.
                  g.setNumberOfTicketPerPlayer(static_cast<int>(team), static_cast<float>(perPlayer));
              },
              gameServerTarget>
    cmdSetNumberOfTicketPerPlayer{myList(), Dynamic, "setNumberOfTicketPerPlayer"};
// A count of 2^31 or more reads as negative, which stores no tickets.
ConsoleMethod<void(U32, U32),
              [](IGameServer& g, unsigned int team, unsigned int tickets) {
                  // Sets the count of the moment, whereas setNumberOfTickets calls a different
                  // operation of the game. Both use the same casts.
                  g.setCurrentNumberOfTickets(static_cast<int>(team), static_cast<int>(tickets));
              },
              gameServerTarget>
    cmdSetCurrentNumberOfTickets{myList(), Dynamic, "setCurrentNumberOfTickets"};
// Takes no argument and gives no answer; it only needs the server game.
ConsoleMethod<void(), &IGameServer::clearDebugLines, gameServerTarget> cmdClearDebugLines{myList(), Dynamic,
                                                                                          "clearDebugLines"};
ConsoleProperty<bool, &IGameServer::getDrawDebug, &IGameServer::setDrawDebug, gameServerTarget> cmdDrawDebug{
    myList(), Dynamic, "drawDebug"};
// Read as a U8, matching the small type that the getter and setter use for the team.
ConsoleProperty<U8, &IGameServer::getAssultTeam, &IGameServer::setAssultTeam, gameServerTarget> cmdAssultTeam{
    myList(), Dynamic, "assultTeam"};
// The two distances are handed over together, so neither can be changed alone by this command.
ConsoleMethod<void(float, float), &IGameServer::setMaxNameTagDistance, gameServerTarget> cmdSetMaxNameTagDistance{
    myList(), Dynamic, "setMaxNameTagDistance"};
// A method without a result: the switch can be set, but this command does not report its state.
ConsoleMethod<void(bool), &IGameServer::setGodMode, gameServerTarget> cmdSetGodMode{myList(), Dynamic,
                                                                                   "setGodMode"};
ConsoleMethod<void(float), &IGameServer::setMinorVictory, gameServerTarget> cmdSetMinorVictory{myList(), Dynamic,
                                                                                              "setMinorVictory"};
ConsoleMethod<void(float), &IGameServer::setMajorVictory, gameServerTarget> cmdSetMajorVictory{myList(), Dynamic,
                                                                                              "setMajorVictory"};
// This and the following property adjust explosions on soldiers only, each through its own pair of
// functions on the server game.
ConsoleProperty<float, &IGameServer::getExpUpForceModifierOnSoldier, &IGameServer::setExpUpForceModifierOnSoldier,
                gameServerTarget>
    cmdExpUpForceModifierOnSoldier{myList(), Dynamic, "expUpForceModifierOnSoldier"};
ConsoleProperty<float, &IGameServer::getExpRadiusCutOnSoldier, &IGameServer::setExpRadiusCutOnSoldier,
                gameServerTarget>
    cmdExpRadiusCutOnSoldier{myList(), Dynamic, "expRadiusCutOnSoldier"};
// One count for every client, set before any game exists.
ConsoleProperty<UInt, &GhostManager::m_numDeltasPerBaseLine> cmdNumDeltasPerBaseLine{myList(), Dynamic,
                                                                                    "numDeltasPerBaseLine"};

// Levels, the process restart and bot names. A level command given only a
// level keeps the driver's game play mode and mod of the moment.
ConsoleMethod<NoBool(Text, Text, Text),
              [](Setup& s, const Text& level, const Text& mode, const Text& mod) {
                  // Level, mode and mod are captured by reference, which holds because the lambda
                  // runs inside this call. If the driver refuses, the current level goes on.
                  // Omitted mode and mod come from the two functions named as defaults, so they
                  // are worked out when the command runs.
                  restartAsked("game.runLevel", [&] { s.runLevel(level, mode, mod); });
              },
              consolePointee<setup>>
    cmdRunLevel{myList(), Dynamic, "runLevel", currentGamePlayModeName, currentModName};
// Not wrapped in restartAsked, unlike runLevel: the driver is told the level without being asked
// to admit a restart.
ConsoleMethod<void(Text, Text, Text),
              [](Setup& s, const Text& level, const Text& mode, const Text& mod) { s.setCurrentLevel(level, mode, mod); },
              consolePointee<setup>>
    cmdSetCurrentLevel{myList(), Dynamic, "setCurrentLevel", currentGamePlayModeName, currentModName};
// Stored directly in the driver; setting it does not start a restart.
ConsoleProperty<bool, &Setup::m_exitAtRestart, nullptr, consolePointee<setup>> cmdExitAtRestart{myList(), Dynamic,
                                                                                                "exitAtRestart"};
// Uses the same question to the driver as restartExe, under its own command name, so that the
// cause can be told apart.
ConsoleMethod<void(), [](Setup& s) { restartAsked("game.restartServer", [&s] { s.restartServer(); }); },
              consolePointee<setup>>
    cmdRestartServer{myList(), Dynamic, "restartServer"};
// Unsigned, so a minus sign is not a valid mission number. The value is stored without a range
// test.
ConsoleMethod<void(U32), [](Setup& s, unsigned int number) { s.m_missionNr = number; }, consolePointee<setup>>
    cmdSetMissionNr{myList(), Dynamic, "setMissionNr"};
// A team number beyond int wraps to a negative one, which the game ignores.
ConsoleMethod<void(U32, Text),
              [](IGame& g, unsigned int team, const Text& name) { g.addFirstNameOnTeam(static_cast<int>(team), name); },
              gameTarget>
    cmdAddFirstNameOnTeam{myList(), Dynamic, "addFirstNameOnTeam"};
// Same cast as for first names; the two lists are filled by separate commands.
ConsoleMethod<void(U32, Text),
              [](IGame& g, unsigned int team, const Text& name) { g.addSecondNameOnTeam(static_cast<int>(team), name); },
              gameTarget>
    cmdAddSecondNameOnTeam{myList(), Dynamic, "addSecondNameOnTeam"};
// Answers with a text and leaves the choice to the game. The team goes through the same cast as in
// the commands that add names.
ConsoleMethod<Text(U32), [](IGame& g, unsigned int team) { return g.getRandomNameForTeam(static_cast<int>(team)); },
              gameTarget>
    cmdGetRandomNameForTeam{myList(), Dynamic, "getRandomNameForTeam"};
ConsoleProperty<bool, &IGame::getRandomNames, &IGame::setRandomNames, gameTarget> cmdRandomNames{myList(), Dynamic,
                                                                                                 "randomNames"};
ConsoleProperty<bool, &IGameServer::getAutoSpawnBots, &IGameServer::setAutoSpawnBots, gameServerTarget>
    cmdAutoSpawnBots{myList(), Dynamic, "autoSpawnBots"};
ConsoleProperty<int, &IGameServer::getMaxAILodNum, &IGameServer::setMaxAILodNum, gameServerTarget> cmdMaxAILodNum{
    myList(), Dynamic, "maxAILodNum"};

// Network timing and test aids, the level's flags, the driver's display
// switches and how a level runs its object scripts. The server game has no
// connection type of its own: it reads CTLanT1 and ignores a new one.
Game* gameBaseTarget()
{
    // Gives the same pointer as gameBase above, including null without a game or for one that is
    // not built on Game.
    return dynamic_cast<Game*>(gameTarget());
}
// A member of the network manager, so it can be set without a game as long as that manager exists.
// Negative times do not fit the unsigned type.
ConsoleProperty<U32, &mox2::io::NetworkManager::m_interpolationTime, nullptr, networkManagerTarget>
    cmdInterpolationTime{myList(), Dynamic, "interpolationTime"};
ConsoleProperty<U32, &mox2::io::NetworkManager::m_extrapolationTime, nullptr, networkManagerTarget>
    cmdExtrapolationTime{myList(), Dynamic, "extrapolationTime"};
ConsoleProperty<bool, &Setup::m_showAIStats, nullptr, consolePointee<setup>> cmdShowAIStats{myList(), Dynamic,
                                                                                           "showAIStats"};
ConsoleProperty<bool, &Setup::m_showAILOD, nullptr, consolePointee<setup>> cmdShowAILOD{myList(), Dynamic,
                                                                                       "showAILOD"};
// Bound to IGame: it is a property of the level in the current game and is out of reach without
// one.
ConsoleProperty<bool, &IGame::getIsAiLevel, &IGame::setIsAiLevel, gameTarget> cmdIsAiLevel{myList(), Dynamic,
                                                                                          "isAiLevel"};
// A field of Game itself, hence the cast target; IGame alone does not offer it. No setter stands
// in between, so the number is stored as typed.
ConsoleProperty<float, &Game::m_botSpawnFreq, nullptr, gameBaseTarget> cmdBotSpawnFreq{myList(), Dynamic,
                                                                                     "botSpawnFreq"};
ConsoleProperty<bool, &IGame::getIsNightLevel, &IGame::setIsNightLevel, gameTarget> cmdIsNightLevel{
    myList(), Dynamic, "isNightLevel"};
ConsoleMethod<bool(std::list<int>),
              [](IGame& g, const std::list<int>& materials) {
                  // Copies the list because the game takes unsigned numbers. A typed -1 arrives as
                  // 4294967295.
                  return g.hidableUndergrowthMaterials(std::list<std::uint32_t>(materials.begin(), materials.end()));
              },
              gameTarget>
    cmdHidableUndergrowthMaterials{myList(), Dynamic, "hidableUndergrowthMaterials"};
// Fixed argument 0: the caller cannot pass a reason or number of its own.
ConsoleMethod<NoBool(), [](IGameServer& g) { g.disconnect(0); }, networkedGameTarget> cmdDisconnect{
    myList(), Dynamic, "disconnect"};
// The words are those of connectionTypeToString, and their case matters.
ConsoleProperty<ConnectionType, &IGameServer::getConnectionType, &IGameServer::setConnectionType,
                networkedGameTarget>
    cmdConnectionType{myList(), Dynamic, "connectionType"};
// A test aid on the networked game. The ratio goes to the setter as typed, with no range test
// here.
ConsoleProperty<float, &IGameServer::getPacketDropRatio, &IGameServer::setPacketDropRatio, networkedGameTarget>
    cmdPacketDropRatio{myList(), Dynamic, "packetDropRatio"};
ConsoleProperty<bool, &Setup::m_showNetworkInfo, nullptr, consolePointee<setup>> cmdShowNetworkInfo{
    myList(), Dynamic, "showNetworkInfo"};
// A static member bound without a target: one value for all client connections, which can be set
// before there is a game.
ConsoleProperty<bool, &ClientConnection::m_useAutoPingAdjust> cmdUseAutoPingAdjust{myList(), Dynamic,
                                                                                  "useAutoPingAdjust"};
// Getter and setter belong to Game, so this needs the same cast target as botSpawnFreq.
ConsoleProperty<bool, &Game::getSpawnAtCameraPosition, &Game::setSpawnAtCameraPosition, gameBaseTarget>
    cmdSpawnAtCameraPosition{myList(), Dynamic, "spawnAtCameraPosition"};
// Static, so it needs no game object and can be set before the first game is created.
ConsoleProperty<bool, &Game::m_enableConFileCache> cmdEnableConFileCache{myList(), Dynamic, "enableConFileCache"};

// Round flow and rules: the same operations in this group and, for remote
// administrators, in the "admin" group below, each declared in both. Their
// numbers are read exactly: a value that does not read as written runs
// nothing, so the rule in force stays.
using TogglePause = ConsoleMethod<void(), [](Setup& s) { s.toggleGamePause(true); }, consolePointee<setup>>;
// A rule typed outside what the game takes is refused, as one that does
// not read: the rule in force stays, and one line names what was typed and
// what is in force (what the command reads back).
template <mox2::ConsoleTypeName Command, class T>
bool ruleTaken(bool taken, T typed, const char* range, T inForce)
{
    // Speaks only on refusal and passes `taken` back, so that callers can use it directly as the
    // condition for setting. Typing 2 for game.soldierFFRatio gives a line with that command name,
    // the 2, the range text and the ratio still in force. The temporary texts behind c_str() live
    // until formatString has returned.
    if (!taken)
        mox2::consoleWarning(mox2::formatString("%s %s refused: %s; %s stays in force", Command.text,
                                                mox2::writeConsoleResult<T>(typed).c_str(), range,
                                                mox2::writeConsoleResult<T>(inForce).c_str()));
    return taken;
}
// A limit past the game's signed range would reach it as a negative one (a
// minus does not read as "U32").
template <mox2::ConsoleTypeName Command, auto Get, class G>
bool limitTaken(G& g, unsigned int value)
{
    // The value in force is read before any setter runs, even when the new one is accepted.
    // 2147483647 passes; 2147483648 is refused, as it would turn into -2147483648.
    return ruleTaken<Command>(value <= INT_MAX, value, "it lies in 0 to 2147483647", (g.*Get)());
}
// A time, delay, ratio or count below 0 would end what it times at once,
// pass a spawn wave every frame or leave the teams without tickets.
template <mox2::ConsoleTypeName Command, auto Get>
bool notNegative(IGameServer& g, float value)
{
    // 0 itself passes. A NaN is refused too, because its comparison with 0 is false.
    return ruleTaken<Command>(value >= 0.0f, value, "it is 0 or more", (g.*Get)());
}
// Set through `Set` only when `value` lies in lowest..highest.
template <mox2::ConsoleTypeName Command, mox2::ConsoleTypeName Range, auto Set, auto Get>
void setInRange(IGameServer& g, float value, float lowest, float highest)
{
    // Both ends of the range are allowed, and a NaN fails the test. The Range text is only
    // printed: whoever changes the bounds must change the text to match.
    if (ruleTaken<Command>(value >= lowest && value <= highest, value, Range.text, (g.*Get)()))
        (g.*Set)(value);
}
// Joins the test and the setter for rules with a lower bound only. Set and Get must belong to the
// same rule, or the refusal would quote a foreign value.
template <mox2::ConsoleTypeName Command, auto Set, auto Get>
void setNotNegative(IGameServer& g, float value)
{
    // On refusal the setter is not called at all, so none of its side effects happen either.
    if (notNegative<Command, Get>(g, value))
        (g.*Set)(value);
}
// The command name is a template argument because the same rule exists under "game" and "admin"; a
// refusal can then name the command that was typed.
template <mox2::ConsoleTypeName Command>
using TicketRatio = ConsoleMethod<void(ExactFloat),
                                  [](IGameServer& g, float ratio) {
                                      // A ratio of 0 is accepted and a negative one refused.
                                      setNotNegative<Command, &IGameServer::setTicketRatio,
                                                     &IGameServer::getTicketRatio>(g, ratio);
                                  },
                                  gameServerTarget>;
using AutoBalanceTeam =
    ConsoleProperty<ExactBool, &IGameServer::getAutoBalanceTeam, &IGameServer::setAutoBalanceTeam, gameServerTarget>;
// A property of the game server taking 0 or more.
#define NOT_NEGATIVE_RULE(Name, set, get)                                                                            \
    template <mox2::ConsoleTypeName Command>                                                                         \
    using Name = ConsoleProperty<ExactFloat, &IGameServer::get,                                                      \
                                 [](IGameServer& g, float value) {                                                   \
                                     setNotNegative<Command, &IGameServer::set, &IGameServer::get>(g, value);        \
                                 },                                                                                  \
                                 gameServerTarget>
// Written: the running countdown and the round delay; read: the countdown.
NOT_NEGATIVE_RULE(DelayBeforeStartingGame, setDelayBeforeStartingGame, getDelayBeforeStartingGame);
// Reads and writes the round delay alone. It is a separate rule from the countdown above, with a
// getter and setter of its own.
NOT_NEGATIVE_RULE(RoundDelayBeforeStartingGame, setRoundDelayBeforeStartingGame, getRoundDelayBeforeStartingGame);
// Concerns the wave now being counted down; the length of later waves is the business of
// SpawnWaveTime below.
NOT_NEGATIVE_RULE(TimeToNextWave, setTimeToNextWave, getTimeToNextWave);
// Written: the wave time and the running wave countdown; read: the wave time.
NOT_NEGATIVE_RULE(SpawnWaveTime, setSpawnWaveTime, getSpawnWaveTime);
#undef NOT_NEGATIVE_RULE
// The share of a team mate's damage that counts, 0 to 1 (0.3: 30 %).
#define RATIO_RULE(Name, set, get)                                                                                   \
    template <mox2::ConsoleTypeName Command>                                                                         \
    using Name = ConsoleProperty<ExactFloat, &IGameServer::get,                                                      \
                                 [](IGameServer& g, float ratio) {                                                   \
                                     setInRange<Command, "it lies in 0 to 1", &IGameServer::set, &IGameServer::get>( \
                                         g, ratio, 0.0f, 1.0f);                                                      \
                                 },                                                                                  \
                                 gameServerTarget>
// A share, not a percentage: 0.3 and 1 are accepted, while 30 is refused. The server settings of
// similar name take 0 to 100.
RATIO_RULE(SoldierFFRatio, setSoldierFFRatio, getSoldierFFRatio);
RATIO_RULE(VehicleFFRatio, setVehicleFFRatio, getVehicleFFRatio);
// The splash share is kept apart from the direct one, so refusing or setting it leaves
// SoldierFFRatio as it was.
RATIO_RULE(SoldierFFRatioOnSplash, setSoldierFFRatioOnSplash, getSoldierFFRatioOnSplash);
RATIO_RULE(VehicleFFRatioOnSplash, setVehicleFFRatioOnSplash, getVehicleFFRatioOnSplash);
#undef RATIO_RULE
// Stored as given; below 0 the attacker is dealt nothing, as at 0.
template <mox2::ConsoleTypeName Command>
void sayNegativeKickBack(float factor)
{
    // At 0 or above nothing is said. The value has already been stored by the caller, so this is a
    // notice and not a refusal.
    if (factor < 0.0f)
        mox2::consoleWarning(mox2::formatString("%s %g is stored, but acts as 0: a kick-back below 0 deals nothing",
                                                Command.text, static_cast<double>(factor)));
}
// Differs from the ratio rules: no number is turned away for being negative. The name is needed
// only for the notice.
template <mox2::ConsoleTypeName Command>
using KickBack = ConsoleProperty<ExactFloat, &IGameServer::getKickBack, [](IGameServer& g, float factor) {
    // Stored before the notice, whose text says that the value is stored. The order keeps that
    // statement true.
    g.setKickBack(factor);
    sayNegativeKickBack<Command>(factor);
}, gameServerTarget>;
// Same pattern as KickBack for splash damage, with its own pair of functions.
template <mox2::ConsoleTypeName Command>
using KickBackOnSplash = ConsoleProperty<ExactFloat, &IGameServer::getKickBackOnSplash,
                                         [](IGameServer& g, float factor) {
                                             g.setKickBackOnSplash(factor);
                                             sayNegativeKickBack<Command>(factor);
                                         },
                                         gameServerTarget>;
// Through the game interface: the setter also tells every client the rules.
template <mox2::ConsoleTypeName Command>
using TimeLimit = ConsoleProperty<ExactU32, &IGame::getTimeLimit,
                                  [](IGame& g, unsigned int seconds) {
                                      // Counted in seconds: a limit of twenty minutes is typed as
                                      // 1200. Above 2147483647 the setter is not reached, so the
                                      // clients are not told of a change either.
                                      if (limitTaken<Command, &IGame::getTimeLimit>(g, seconds))
                                          g.setTimeLimit(seconds);
                                  },
                                  gameTarget>;
// Reads an exact unsigned number, so text with a minus sign never reaches the limit test.
template <mox2::ConsoleTypeName Command>
using ScoreLimit = ConsoleProperty<ExactU32, &IGameServer::getScoreLimit,
                                   [](IGameServer& g, unsigned int score) {
                                       // Uses the server game's own getter for the refusal line,
                                       // so it quotes the limit that really applies.
                                       if (limitTaken<Command, &IGameServer::getScoreLimit>(g, score))
                                           g.setScoreLimit(score);
                                   },
                                   gameServerTarget>;
using RestartMap = ConsoleMethod<void(), &IGameServer::restartMap, gameServerTarget>;
// Needs the command name for restartAsked, so that the driver learns whether the "game" or the
// "admin" form asked for the restart.
template <mox2::ConsoleTypeName Command>
using RunNextLevel =
    ConsoleMethod<void(), [](Setup& s) { restartAsked(Command.text, [&s] { s.runNextLevel(); }); },
                  consolePointee<setup>>;
// The driver reports a refused level itself.
using SetNextLevel = ConsoleMethod<void(Text, Text, Text),
                                   [](Setup& s, const Text& level, const Text& mode, const Text& mod) {
                                       // No restart is asked for. The mode and mod have no
                                       // defaults in this command, in contrast to runLevel and
                                       // setCurrentLevel.
                                       s.setNextLevel(level, mode, mod);
                                   },
                                   consolePointee<setup>>;
// Written: the time before restart and the running end-game countdown, 1 to
// 30 seconds; read: the countdown.
template <mox2::ConsoleTypeName Command>
using TimeBeforeRestartMap =
    ConsoleProperty<ExactFloat, &IGameServer::getTimeBeforeRestartMap,
                    [](IGameServer& g, float seconds) {
                        // 1 and 30 are both accepted; 0.5 or 31 leaves the time as it was and
                        // prints the value in force.
                        setInRange<Command, "it lies in 1 to 30", &IGameServer::setTimeBeforeRestartMap,
                                   &IGameServer::getTimeBeforeRestartMap>(g, seconds, 1.0f, 30.0f);
                    },
                    gameServerTarget>;
// -1 leaves 4294967295 rounds: every round end restarts the map.
using NrOfRounds =
    ConsoleMethod<void(ExactInt),
                  [](IGameServer& g, int rounds) { g.setNrOfRounds(static_cast<unsigned int>(rounds)); },
                  gameServerTarget>;

// Needs no command name, since nothing in this command prints one. The same alias is declared
// again in the "admin" group.
TogglePause cmdToggleGamePause{myList(), Dynamic, "toggleGamePause"};
// The name in angle brackets is used for messages only; the console finds the command by its
// marker's class and the last argument. Renaming a command means changing both texts.
TicketRatio<"game.setTicketRatio"> cmdSetTicketRatio{myList(), Dynamic, "setTicketRatio"};
AutoBalanceTeam cmdAutoBalanceTeam{myList(), Dynamic, "autoBalanceTeam"};
// A refused value leaves both the countdown and the round delay alone, because the setter is not
// reached.
DelayBeforeStartingGame<"game.delayBeforeStartingGame"> cmdDelayBeforeStartingGame{myList(), Dynamic, "delayBeforeStartingGame"};
RoundDelayBeforeStartingGame<"game.roundDelayBeforeStartingGame"> cmdRoundDelayBeforeStartingGame{myList(), Dynamic, "roundDelayBeforeStartingGame"};
// The splash rule is a separate command two lines on; setting this one does not change it.
SoldierFFRatio<"game.soldierFFRatio"> cmdSoldierFFRatio{myList(), Dynamic, "soldierFFRatio"};
VehicleFFRatio<"game.vehicleFFRatio"> cmdVehicleFFRatio{myList(), Dynamic, "vehicleFFRatio"};
SoldierFFRatioOnSplash<"game.soldierFFRatioOnSplash"> cmdSoldierFFRatioOnSplash{myList(), Dynamic, "soldierFFRatioOnSplash"};
VehicleFFRatioOnSplash<"game.vehicleFFRatioOnSplash"> cmdVehicleFFRatioOnSplash{myList(), Dynamic, "vehicleFFRatioOnSplash"};
KickBack<"game.kickBack"> cmdKickBack{myList(), Dynamic, "kickBack"};
// Declared twice; the first always answers.
KickBackOnSplash<"game.kickBackOnSplash"> cmdKickBackOnSplash{myList(), Dynamic, "kickBackOnSplash"};
KickBackOnSplash<"game.kickBackOnSplash"> cmdKickBackOnSplashAgain{myList(), Dynamic, "kickBackOnSplash"};
// Active with any current game, while the score limit below requires the server game.
TimeLimit<"game.timeLimit"> cmdTimeLimit{myList(), Dynamic, "timeLimit"};
ScoreLimit<"game.scoreLimit"> cmdScoreLimit{myList(), Dynamic, "scoreLimit"};
// Bound straight to the server game and not wrapped in restartAsked.
RestartMap cmdRestartMap{myList(), Dynamic, "restartMap"};
// This name is what the driver's admitRestart receives, not only a text for messages.
RunNextLevel<"game.runNextLevel"> cmdRunNextLevel{myList(), Dynamic, "runNextLevel"};
SetNextLevel cmdSetNextLevel{myList(), Dynamic, "setNextLevel"};
TimeBeforeRestartMap<"game.timeBeforeRestartMap"> cmdTimeBeforeRestartMap{myList(), Dynamic, "timeBeforeRestartMap"};
// Takes an exact int, so a minus is readable; the cast makes 4294967295 of -1.
NrOfRounds cmdSetNrOfRounds{myList(), Dynamic, "setNrOfRounds"};
// The one round-flow command that remote administrators do not have.
ConsoleMethod<void(ExactU32), &IGameServer::setMinNrOfPlayers, gameServerTarget> cmdSetMinNrOfPlayers{
    myList(), Dynamic, "setMinNrOfPlayers"};
TimeToNextWave<"game.timeToNextWave"> cmdTimeToNextWave{myList(), Dynamic, "timeToNextWave"};
// Sets the running countdown along with the wave time, so typing it after timeToNextWave replaces
// what that command had set.
SpawnWaveTime<"game.spawnWaveTime"> cmdSpawnWaveTime{myList(), Dynamic, "spawnWaveTime"};

// The class changes to "Admin". Many rules below reuse the aliases from above: a change in an
// alias therefore changes both groups at once.
SetConsoleClassDefaults AdminendUserAccessSetConsoleClassDefaults("Admin", mox2::endUserAccess);
// Team-kill rules, the administrator's kill, and remote administration. The
// accounts are checked where they are set (the driver and the game), since
// they are written back into a script that runs with full access.
ConsoleProperty<ExactFloat, &IGameServer::getSpawnDelayPenaltyForTK, &IGameServer::setSpawnDelayPenaltyForTK,
                gameServerTarget>
    cmdSpawnDelayPenaltyForTK{myList(), Dynamic, "spawnDelayPenaltyForTK"};
// A count of team kills, 0 for no limit.
ConsoleProperty<ExactFloat, &IGameServer::getNrOfTKToKick,
                [](IGameServer& g, float count) {
                    // The command name is written out because this rule has only one declaration.
                    // 0 is allowed and a negative count is refused.
                    setNotNegative<"admin.nrOfTKToKick", &IGameServer::setNrOfTKToKick, &IGameServer::getNrOfTKToKick>(
                        g, count);
                },
                gameServerTarget>
    cmdNrOfTKToKick{myList(), Dynamic, "nrOfTKToKick"};
ConsoleProperty<ExactBool, &IGameServer::getBanPlayerOnTKKick, &IGameServer::setBanPlayerOnTKKick, gameServerTarget>
    cmdBanPlayerOnTKKick{myList(), Dynamic, "banPlayerOnTKKick"};
// The live rule of the running server game; serverTKPunishMode writes the settings record.
ConsoleProperty<ExactBool, &IGameServer::getTKPunishMode, &IGameServer::setTKPunishMode, gameServerTarget>
    cmdTKPunishMode{myList(), Dynamic, "TKPunishMode"};
// Calls the administrator's own operation, not the killPlayer used by the "game" group. The prefix
// is part of the console name as well.
ConsoleMethod<void(ExactInt), [](IGameServer& g, int playerId) { g.admin_killPlayer(playerId); }, gameServerTarget>
    cmdAdminKillPlayer{myList(), Dynamic, "admin_killPlayer"};
// Whether the remote administration server listens, not whether it was asked to.
ConsoleMethod<bool(), [](const Setup& s) { return s.m_remoteConsoleRunning; }, consolePointee<setup>>
    cmdGetRemoteConsoleEnabled{myList(), Dynamic, "getRemoteConsoleEnabled"};
// User name and password style texts come first and have no default; a call that leaves out the
// last number passes 4711.
ConsoleMethod<void(Text, Text, ExactInt), &Setup::enableRemoteConsole, consolePointee<setup>> cmdEnableRemoteConsole{
    myList(), Dynamic, "enableRemoteConsole", 4711};
ConsoleMethod<void(), [](Setup& s) { s.disableRemoteConsole(); }, consolePointee<setup>> cmdDisableRemoteConsole{
    myList(), Dynamic, "disableRemoteConsole"};
// This and the next command set one switch to true and to false. Repeating either one passes the
// same state again.
ConsoleMethod<void(), [](Setup& s) { s.m_consoleInfoServer.setEnabled(true); }, consolePointee<setup>>
    cmdEnableConsoleInfoServer{myList(), Dynamic, "enableConsoleInfoServer"};
ConsoleMethod<void(), [](Setup& s) { s.m_consoleInfoServer.setEnabled(false); }, consolePointee<setup>>
    cmdDisableConsoleInfoServer{myList(), Dynamic, "disableConsoleInfoServer"};
// The limit of the running server game. serverMaxAllowedConnectionType sets the driver's value;
// both read an unknown word as CTNumTypes.
ConsoleProperty<ConnectionType, &IGameServer::getMaxAllowedConnectionType, &IGameServer::setMaxAllowedConnectionType,
                gameServerTarget>
    cmdMaxAllowedConnectionType{myList(), Dynamic, "maxAllowedConnectionType"};
// The text is handed to the game unchanged and nothing is stored here. It needs a current game,
// not a driver.
ConsoleMethod<void(Text), [](IGame& g, const Text& password) { g.enableRemoteAdmin(password); }, gameTarget>
    cmdEnableRemoteAdmin{myList(), Dynamic, "enableRemoteAdmin"};
ConsoleMethod<NoBool(), [](IGame& g) { g.disableRemoteAdmin(); }, gameTarget> cmdDisableRemoteAdmin{
    myList(), Dynamic, "disableRemoteAdmin"};

// Votes, kicks and bans. A ban time left out is the empty text: permanent.
ConsoleProperty<ExactFloat, &IGameServer::getVoteMapMajority, &IGameServer::setVoteMapMajority, gameServerTarget>
    cmdVoteMapMajority{myList(), Dynamic, "voteMapMajority"};
// Reads exactly but has no range test here: the majority reaches the setter as typed.
ConsoleProperty<ExactFloat, &IGameServer::getVoteKickPlayerMajority, &IGameServer::setVoteKickPlayerMajority,
                gameServerTarget>
    cmdVoteKickPlayerMajority{myList(), Dynamic, "voteKickPlayerMajority"};
ConsoleProperty<ExactFloat, &IGameServer::getVoteKickTeamPlayerMajority, &IGameServer::setVoteKickTeamPlayerMajority,
                gameServerTarget>
    cmdVoteKickTeamPlayerMajority{myList(), Dynamic, "voteKickTeamPlayerMajority"};
// Each kind of vote has its own switch, so turning map votes off leaves both kick votes as they
// are.
ConsoleProperty<ExactBool, &IGameServer::getEnableMapVote, &IGameServer::setEnableMapVote, gameServerTarget>
    cmdEnableMapVote{myList(), Dynamic, "enableMapVote"};
ConsoleProperty<ExactBool, &IGameServer::getEnableKickPlayerVote, &IGameServer::setEnableKickPlayerVote,
                gameServerTarget>
    cmdEnableKickPlayerVote{myList(), Dynamic, "enableKickPlayerVote"};
ConsoleProperty<ExactBool, &IGameServer::getEnableKickTeamPlayerVote, &IGameServer::setEnableKickTeamPlayerVote,
                gameServerTarget>
    cmdEnableKickTeamPlayerVote{myList(), Dynamic, "enableKickTeamPlayerVote"};
ConsoleProperty<ExactFloat, &IGameServer::getVotingTime,
                [](IGameServer& g, float seconds) {
                    // A refusal quotes the voting time in force; 0 is accepted.
                    setNotNegative<"admin.votingTime", &IGameServer::setVotingTime, &IGameServer::getVotingTime>(
                        g, seconds);
                },
                gameServerTarget>
    cmdVotingTime{myList(), Dynamic, "votingTime"};
// The second argument is fixed at false and cannot be chosen from the console. An inexact number
// runs nothing, so a typing error kicks nobody.
ConsoleMethod<void(ExactInt), [](IGameServer& g, int player) { g.kickPlayer(player, false); }, gameServerTarget>
    cmdKickPlayer{myList(), Dynamic, "kickPlayer"};
// Passes the typed text on as it stands; finding the player is left to the game.
ConsoleMethod<void(Text), &IGameServer::kickPlayerByName, gameServerTarget> cmdKickPlayerByName{myList(), Dynamic,
                                                                                                "kickPlayerByName"};
// The ban time stays a text all the way to the game, which interprets it. Only the player number
// is read here, and exactly.
ConsoleMethod<void(ExactInt, Text), [](IGameServer& g, int player, const Text& time) { g.banPlayer(player, time); },
              gameServerTarget>
    cmdBanPlayer{myList(), Dynamic, "banPlayer", Text()};
// Takes an address instead of a player number, so the player need not be on the server.
ConsoleMethod<void(Text, Text),
              [](IGameServer& g, const Text& address, const Text& time) { g.addAddressToBanList(address, time); },
              gameServerTarget>
    cmdAddAddressToBanList{myList(), Dynamic, "addAddressToBanList", Text()};
// Takes the address only; the time that was given with the ban is not needed to lift it.
ConsoleMethod<void(Text), [](IGameServer& g, const Text& address) { g.removeAddressFromBanList(address); },
              gameServerTarget>
    cmdRemoveAddressFromBanList{myList(), Dynamic, "removeAddressFromBanList"};
ConsoleMethod<Text(), &IGameServer::listBannedAddresses, gameServerTarget> cmdListBannedAddresses{
    myList(), Dynamic, "listBannedAddresses"};
// Bound directly to the game's operation; the command asks for no confirmation.
ConsoleMethod<void(), &IGameServer::clearBanList, gameServerTarget> cmdClearBanList{myList(), Dynamic,
                                                                                    "clearBanList"};
// Starts from a player number, while addKeyToBanList below takes the key itself and so needs no
// player.
ConsoleMethod<void(ExactInt, Text),
              [](IGameServer& g, int player, const Text& time) { g.banPlayerKey(player, time); }, gameServerTarget>
    cmdBanPlayerKey{myList(), Dynamic, "banPlayerKey", Text()};
ConsoleMethod<void(Text, Text), [](IGameServer& g, const Text& key, const Text& time) { g.addKeyToBanList(key, time); },
              gameServerTarget>
    cmdAddKeyToBanList{myList(), Dynamic, "addKeyToBanList", Text()};
ConsoleMethod<void(Text), [](IGameServer& g, const Text& key) { g.removeKeyFromBanList(key); }, gameServerTarget>
    cmdRemoveKeyFromBanList{myList(), Dynamic, "removeKeyFromBanList"};
ConsoleMethod<Text(), &IGameServer::listBannedKeys, gameServerTarget> cmdListBannedKeys{myList(), Dynamic,
                                                                                       "listBannedKeys"};

// The level change, filled in from the driver's mode and mod at call time;
// the map-list form is declared after it and so is never found.
ConsoleMethod<void(Text, Text, Text),
              [](IGameServer& g, const Text& map, const Text& mode, const Text& mod) {
                  // If the driver refuses, the map stays. The three texts are captured by
                  // reference, which is enough because they are used before the call ends.
                  restartAsked("admin.changeMap", [&] { g.changeMap(map, mode, mod); });
              },
              gameServerTarget>
    cmdChangeMap{myList(), Dynamic, "changeMap", currentGamePlayModeName, currentModName};
ConsoleMethod<void(ExactInt),
              [](IGameServer& g, int position) { restartAsked("admin.changeMap", [&] { g.changeMap(position); }); },
              gameServerTarget>
    cmdChangeMapByPosition{myList(), Dynamic, "changeMap"};
// Read as an exact int and stored through the game's setter, without a test here that such a
// player exists.
ConsoleProperty<ExactInt, &IGameServer::getTagPlayerId, &IGameServer::setTagPlayerId, gameServerTarget>
    cmdTagPlayerId{myList(), Dynamic, "tagPlayerId"};
// Changes the running game. serverBandwidthChokeLimit holds the value of the settings record and
// is not updated here.
ConsoleProperty<ExactInt, &IGameServer::getBandwidthChokeLimit, &IGameServer::setBandwidthChokeLimit,
                gameServerTarget>
    cmdBandwidthChokeLimit{myList(), Dynamic, "bandwidthChokeLimit"};
// This property and the next two are live switches of the server game; the settings with the
// prefix "server" write only the record.
ConsoleProperty<ExactBool, &IGameServer::getAllowNoseCam, &IGameServer::setAllowNoseCam, gameServerTarget>
    cmdAllowNoseCam{myList(), Dynamic, "allowNoseCam"};
ConsoleProperty<ExactBool, &IGameServer::getExternalViews, &IGameServer::setExternalViews, gameServerTarget>
    cmdExternalViews{myList(), Dynamic, "externalViews"};
ConsoleProperty<ExactBool, &IGameServer::getCrossHairCenterPoint, &IGameServer::setCrossHairCenterPoint,
                gameServerTarget>
    cmdCrossHairCenterPoint{myList(), Dynamic, "crossHairCenterPoint"};

// The round flow, as in the "game" group, and the server's own messages.
TogglePause cmdAdminToggleGamePause{myList(), Dynamic, "toggleGamePause"};
// Same code as in the "game" group with another name, so a refusal starts with
// "admin.setTicketRatio" here.
TicketRatio<"admin.setTicketRatio"> cmdAdminSetTicketRatio{myList(), Dynamic, "setTicketRatio"};
AutoBalanceTeam cmdAdminAutoBalanceTeam{myList(), Dynamic, "autoBalanceTeam"};
DelayBeforeStartingGame<"admin.delayBeforeStartingGame"> cmdAdminDelayBeforeStartingGame{myList(), Dynamic, "delayBeforeStartingGame"};
RoundDelayBeforeStartingGame<"admin.roundDelayBeforeStartingGame"> cmdAdminRoundDelayBeforeStartingGame{myList(), Dynamic, "roundDelayBeforeStartingGame"};
// Declared in this group alone. The text goes to the server game as typed, in contrast to sayAll,
// which is handled by the driver.
ConsoleMethod<void(Text), &IGameServer::serverMessage, gameServerTarget> cmdAdminServerMessage{myList(), Dynamic,
                                                                                             "serverMessage"};
// Shares its value with game.soldierFFRatio: both act on the same server game, so the last one
// typed counts.
SoldierFFRatio<"admin.soldierFFRatio"> cmdAdminSoldierFFRatio{myList(), Dynamic, "soldierFFRatio"};
VehicleFFRatio<"admin.vehicleFFRatio"> cmdAdminVehicleFFRatio{myList(), Dynamic, "vehicleFFRatio"};
SoldierFFRatioOnSplash<"admin.soldierFFRatioOnSplash"> cmdAdminSoldierFFRatioOnSplash{myList(), Dynamic, "soldierFFRatioOnSplash"};
VehicleFFRatioOnSplash<"admin.vehicleFFRatioOnSplash"> cmdAdminVehicleFFRatioOnSplash{myList(), Dynamic, "vehicleFFRatioOnSplash"};
KickBack<"admin.kickBack"> cmdAdminKickBack{myList(), Dynamic, "kickBack"};
KickBackOnSplash<"admin.kickBackOnSplash"> cmdAdminKickBackOnSplash{myList(), Dynamic, "kickBackOnSplash"};
// Has the same target as the line before, so whenever this one is active the earlier one is too
// and answers first.
KickBackOnSplash<"admin.kickBackOnSplash"> cmdAdminKickBackOnSplashAgain{myList(), Dynamic, "kickBackOnSplash"};
TimeLimit<"admin.timeLimit"> cmdAdminTimeLimit{myList(), Dynamic, "timeLimit"};
ScoreLimit<"admin.scoreLimit"> cmdAdminScoreLimit{myList(), Dynamic, "scoreLimit"};
RestartMap cmdAdminRestartMap{myList(), Dynamic, "restartMap"};
// Passes its "admin" name to restartAsked, which lets the driver tell it from the same command in
// the "game" group.
RunNextLevel<"admin.runNextLevel"> cmdAdminRunNextLevel{myList(), Dynamic, "runNextLevel"};
SetNextLevel cmdAdminSetNextLevel{myList(), Dynamic, "setNextLevel"};
// Same bounds as in the "game" group, 1 to 30, because both names use one template.
TimeBeforeRestartMap<"admin.timeBeforeRestartMap"> cmdAdminTimeBeforeRestartMap{myList(), Dynamic, "timeBeforeRestartMap"};
NrOfRounds cmdAdminSetNrOfRounds{myList(), Dynamic, "setNrOfRounds"};
TimeToNextWave<"admin.timeToNextWave"> cmdAdminTimeToNextWave{myList(), Dynamic, "timeToNextWave"};
SpawnWaveTime<"admin.spawnWaveTime"> cmdAdminSpawnWaveTime{myList(), Dynamic, "spawnWaveTime"};

// No command stands between this marker and the next, so the class "Renderer" gets none from here.
SetConsoleClassDefaults RendererendUserAccessSetConsoleClassDefaults("Renderer", mox2::endUserAccess);

// The commands of this class act on the driver, so they do not need a game.
SetConsoleClassDefaults ConsolefullAccessSetConsoleClassDefaults("Console", mox2::fullAccess);
// Goes through the driver's setter and not straight into a member, so the driver takes part in
// each change.
ConsoleProperty<float, &Setup::getEngineSpeed, &Setup::setEngineSpeed, consolePointee<setup>> cmdEngineSpeed{
    myList(), Dynamic, "engineSpeed"};
// The console name is written with a small s, unlike the functions it calls.
ConsoleProperty<int, &Setup::getWorldSize, &Setup::setWorldSize, consolePointee<setup>> cmdWorldsize{
    myList(), Dynamic, "worldsize"};
ConsoleProperty<bool, &Setup::m_debugOutputOnlyToFile, nullptr, consolePointee<setup>> cmdDebugOutputOnlyToFile{
    myList(), Dynamic, "debugOutputOnlyToFile"};

// Followed at once by the next marker, so the three "Console" commands above keep full access.
SetConsoleClassDefaults ConsoleendUserAccessSetConsoleClassDefaults("Console", mox2::endUserAccess);

// Full access: the commands below write straight into a player's record.
SetConsoleClassDefaults PlayerfullAccessSetConsoleClassDefaults("Player", mox2::fullAccess);
// The player manager's active player at each call.
ConsoleProperty<bool, &QZPlayer::isAlive, &QZPlayer::setIsAlive, activePlayerTarget> cmdIsAlive{myList(), Dynamic,
                                                                                              "isAlive"};
// The active player is fetched anew for each command, so two commands in a row can meet different
// players if the active one changed in between. Without one, the commands of this group are
// inactive.
ConsoleProperty<int, &QZPlayer::getTeam, &QZPlayer::setTeam, activePlayerTarget> cmdTeam{myList(), Dynamic, "team"};
// The console name and the functions differ: skinSelection reads and writes the player's skin.
ConsoleProperty<int, &QZPlayer::getSkin, &QZPlayer::setSkin, activePlayerTarget> cmdSkinSelection{
    myList(), Dynamic, "skinSelection"};
ConsoleProperty<int, &QZPlayer::getSpawnGroup, &QZPlayer::setSpawnGroup, activePlayerTarget> cmdSpawnGroup{
    myList(), Dynamic, "spawnGroup"};
// A plain int here, while game.setKit reads its kit as a KitType. The two may therefore accept
// different texts.
ConsoleProperty<int, &QZPlayer::getKit, &QZPlayer::setKit, activePlayerTarget> cmdKit{myList(), Dynamic, "kit"};
ConsoleProperty<float, &QZPlayer::getVehicleHp, &QZPlayer::setVehicleHp, activePlayerTarget> cmdVehicleHp{
    myList(), Dynamic, "vehicleHp"};
// Gives the console no answer of its own: the bound function returns nothing.
ConsoleMethod<void(), &QZPlayer::debugStats, activePlayerTarget> cmdDebugStats{myList(), Dynamic, "debugStats"};

} // namespace

} // namespace vorn::qz
