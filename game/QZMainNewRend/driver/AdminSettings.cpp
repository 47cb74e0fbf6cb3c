// The administration settings script (remote console account, in-game
// remote administration password, vote settings) and the switch of the
// remote console.

#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "console/Console.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "core/console/ConsoleObjects.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"
#include "game/objects/services/IGame.h"
#include "io/files/UnixFileSystem.h"

namespace vorn::qz {

void Setup::initAdminSettings()
{
    m_remoteConsoleEnabled = false;
    m_remoteAdminEnabled = false;
}

void Setup::loadAdminSettings()
{
    initAdminSettings();
    const std::string script = getValidLoadSettingsDir("Settings/AdminSettings.con");
    warnWhenReadableByOthers(script);
    if (mox2::io::mainConsole)
        mox2::io::mainConsole->run(script, true, "", "", "", "", "", "", "", "", mox2::io::Console::result_string);
}

void Setup::warnWhenReadableByOthers(const std::string& script)
{
    // The start-up makes the settings files it owns private; one it cannot
    // (another user's, root's) is only told, never changed.
    const std::string path = mox2::io::UnixFileSystem::fixFileName(script);
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned int>(status.st_mode & 07777));
    const std::string shown = mox2::printableText(path, PATH_MAX);
    mox2::Debug(mox2::DT_Warning, "gamehost", __LINE__, "")
        << shown << " holds the remote administration passwords and is readable by other users (mode " << mode
        << "): make it private, chmod 600 " << shown;
}

namespace {

// The vote settings as the script writes them back.
struct VoteSettings {
    bool mapVote, kickPlayerVote, kickTeamPlayerVote;
    float mapMajority, kickPlayerMajority, kickTeamPlayerMajority, votingTime;
};

VoteSettings votesOf(const IDriverGameServer& g)
{
    return {g.getEnableMapVote(),   g.getEnableKickPlayerVote(),   g.getEnableKickTeamPlayerVote(),
            g.getVoteMapMajority(), g.getVoteKickPlayerMajority(), g.getVoteKickTeamPlayerMajority(),
            g.getVotingTime()};
}

} // namespace

void Setup::saveAdminSettings()
{
    const IDriverGameServer* running = runningGameServer();
    if (!running)
        return;
    const VoteSettings votes = votesOf(*running);
    // The account texts are written unquoted into a script that runs with
    // full access: a text that fails the check is left out.
    std::string text;
    if (m_remoteAdminEnabled && !m_remoteAdminPassword.empty()) {
        if (isValidAdminAccountText(m_remoteAdminPassword))
            text += "admin.enableRemoteAdmin " + m_remoteAdminPassword + "\n";
        else
            settingsWarning("The remote admin password cannot be written to the administration settings; "
                            "it is left out");
    }
    if (m_remoteConsoleEnabled && !m_remoteConsoleUser.empty() && !m_remoteConsolePassword.empty()) {
        if (isValidAdminAccountText(m_remoteConsoleUser) && isValidAdminAccountText(m_remoteConsolePassword))
            text += "admin.enableRemoteConsole " + m_remoteConsoleUser + " " + m_remoteConsolePassword + " " +
                    std::to_string(m_remoteConsolePort) + "\n";
        else
            settingsWarning("The remote console account cannot be written to the administration settings; "
                            "it is left out");
    }
    text += std::string("admin.enableMapVote ") + (votes.mapVote ? "1" : "0") + "\n";
    text += std::string("admin.enableKickPlayerVote ") + (votes.kickPlayerVote ? "1" : "0") + "\n";
    text += std::string("admin.enableKickTeamPlayerVote ") + (votes.kickTeamPlayerVote ? "1" : "0") + "\n";
    text += "admin.voteMapMajority " + settingsFloat(votes.mapMajority) + "\n";
    text += "admin.voteKickPlayerMajority " + settingsFloat(votes.kickPlayerMajority) + "\n";
    text += "admin.voteKickTeamPlayerMajority " + settingsFloat(votes.kickTeamPlayerMajority) + "\n";
    text += "admin.votingTime " + settingsFloat(votes.votingTime) + "\n";
    replaceScriptFile(getValidSaveSettingsDir("Settings/AdminSettings.con"), text);
}

void Setup::enableRemoteConsole(const std::string& user, const std::string& password, int port)
{
    // An empty or odd account would be a login that checks nothing, or a
    // line that runs as commands when the settings are read back.
    if (!isValidAdminAccountText(user)) {
        settingsWarning("Refused the remote console user name: 1 to 64 letters, digits, '.', '_' or '-'");
        return;
    }
    if (!isValidAdminAccountText(password)) {
        settingsWarning("Refused the remote console password: 1 to 64 letters, digits, '.', '_' or '-'");
        return;
    }
    if (!mox2::consoleValueInRange("admin.enableRemoteConsole", port, 0, kHighestPort))
        return;
    m_remoteConsoleEnabled = true;
    m_remoteConsoleUser = user;
    m_remoteConsolePassword = password;
    m_remoteConsolePort = port;
    initServices(user, password, m_serverSettings.m_serverIP, port);
}

bool Setup::disableRemoteConsole()
{
    m_remoteConsoleEnabled = false;
    return endServices();
}

} // namespace vorn::qz
