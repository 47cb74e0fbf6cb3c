/*
 * Gives settings scripts working game and admin commands to call in a test. The command objects
 * are collected in standInList() as they are built, and registerCommands() passes that list to the
 * main console. A command then acts on qz::setup or on the GameServer that current points to: the
 * ban commands append lines to its list and the vote properties reach its fields. The GameServer
 * constructor and destructor keep current and the setup's server link in step, so a test needs a
 * live GameServer before its scripts use the ban or vote commands.
 */
#include "GameStandIns.h"

#include "core/console/ConsoleClass.h"
#include "game/QZMainNewRend/commands/GameConsoleTypes.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"

using namespace vorn;
using qz::Setup;

namespace standin {

namespace {

GameServer* current = nullptr;

GameServer* currentServer()
{
    return current;
}

// Built on first use, so the list exists when the first command object takes it.
std::list<mox2::ConsoleObject*>& standInList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

using enum mox2::ConsoleName;
using mox2::ConsoleMethod;
using mox2::ConsoleProperty;
using mox2::consolePointee;
// Static objects in one file are built from top to bottom. The commands that follow belong to game
// until adminStandIns sets the next class, so moving a command across that line changes the name
// scripts call it by.
mox2::SetConsoleClassDefaults gameStandIns("game", mox2::fullAccess);

void setCurrentLevel(Setup& s, std::string level, std::string mode, std::string mod)
{
    s.setCurrentLevel(level, mode, mod);
}
ConsoleMethod<void(std::string, std::string, std::string), setCurrentLevel, consolePointee<qz::setup>>
    cmdSetCurrentLevel{standInList(), Dynamic, "setCurrentLevel"};

void addBan(GameServer& server, const std::string& prefix, const std::string& name, const std::string& time)
{
    // Key abc with time Perm gives the line "key:abc Perm".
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
    // A bad or overlong password is dropped without a word, leaving the earlier flag and password
    // as they were.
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

} // namespace

GameServer::GameServer()
{
    current = this;
    if (qz::setup)
        qz::setup->setGameServer(this);
}

GameServer::~GameServer()
{
    // With two servers alive, destroying the older one leaves the newer in place; destroying the
    // newer one leaves none, not the older.
    if (current == this)
        current = nullptr;
    if (qz::setup && qz::setup->getGameServer() == this)
        qz::setup->setGameServer(nullptr);
}

void registerCommands()
{
    // The static initialiser runs once, so later calls do not register the same objects again.
    static const bool done = mox2::mainConsoleObjects().registerConsoleObjects(standInList());
    (void)done;
}

} // namespace standin
