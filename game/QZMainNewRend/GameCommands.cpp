// The game module's console commands in their registration order: ten group
// markers, each followed by the commands of its group and access. The order
// decides which of two equally named commands answers (the first active
// one), so the commands still to come join at their places, marked below.
// Every "game" command here acts on the driver and is active while it exists.

#include <list>
#include <string>

#include "core/ConsoleClass.h"
#include "game/QZMainNewRend/GameConsoleTypes.h"
#include "game/QZMainNewRend/GameModule.h"
#include "game/QZMainNewRend/ModLevelCommands.h"
#include "game/QZMainNewRend/Setup.h"

namespace vorn::qz {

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

SetConsoleClassDefaults MD5fullAccessSetConsoleClassDefaults("MD5", mox2::fullAccess);
// CONNECT: addChecksum, writeToFile

SetConsoleClassDefaults DebugendUserAccessSetConsoleClassDefaults("Debug", mox2::endUserAccess);

SetConsoleClassDefaults DebugfullAccessSetConsoleClassDefaults("Debug", mox2::fullAccess);
// CONNECT: animationTweakingEnabled, useFrustumGrid, setDebugFreeCameraEnter, profilerPrioritizeGame

SetConsoleClassDefaults GameendUserAccessSetConsoleClassDefaults("Game", mox2::endUserAccess);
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
ConsoleMethod<void(Text), &Setup::addSortedLevel, consolePointee<setup>> cmdAddSortedLevel{myList(), Dynamic,
                                                                                          "addSortedLevel"};
ConsoleMethod<void(Text), addModPathChecked, consolePointee<setup>> cmdAddModPath{myList(), Dynamic, "addModPath"};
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
ConsoleReadOnly<bool, &Setup::m_dedicatedServer, consolePointee<setup>> cmdDedicatedServer{myList(), Dynamic,
                                                                                          "dedicatedServer"};
ConsoleProperty<QZGameMode, &Setup::m_gameMode, nullptr, consolePointee<setup>> cmdGameMode{myList(), Dynamic,
                                                                                           "gameMode"};
ConsoleProperty<Text, &Setup::getGameLevelPath, setGameLevelPathChecked, consolePointee<setup>> cmdGameLevelPath{
    myList(), Dynamic, "gameLevelPath"};
ConsoleProperty<bool, &Setup::m_aiPathfindingDebuggingActive, nullptr, consolePointee<setup>>
    cmdAiPathfindingDebuggingActive{myList(), Dynamic, "aiPathfindingDebuggingActive"};
ConsoleProperty<bool, &Setup::m_aiSensingDebuggingActive, nullptr, consolePointee<setup>>
    cmdAiSensingDebuggingActive{myList(), Dynamic, "aiSensingDebuggingActive"};
ConsoleProperty<GamePlayMode, &Setup::m_currentGamePlayMode, nullptr, consolePointee<setup>> cmdGamePlayMode{
    myList(), Dynamic, "gamePlayMode"};

// CONNECT: the server settings commands, serverName to ASEPort; then the game's own commands,
// intensityScale to spawnWaveTime

SetConsoleClassDefaults AdminendUserAccessSetConsoleClassDefaults("Admin", mox2::endUserAccess);
// CONNECT: the administration commands, spawnDelayPenaltyForTK to spawnWaveTime

SetConsoleClassDefaults RendererendUserAccessSetConsoleClassDefaults("Renderer", mox2::endUserAccess);

SetConsoleClassDefaults ConsolefullAccessSetConsoleClassDefaults("Console", mox2::fullAccess);
// CONNECT: engineSpeed, worldsize, debugOutputOnlyToFile

SetConsoleClassDefaults ConsoleendUserAccessSetConsoleClassDefaults("Console", mox2::endUserAccess);

SetConsoleClassDefaults PlayerfullAccessSetConsoleClassDefaults("Player", mox2::fullAccess);
// CONNECT: isAlive, team, skinSelection, spawnGroup, kit, vehicleHp, debugStats

} // namespace

} // namespace vorn::qz
