// The ban list script and the administration settings script: their exact
// lines, what is left out because it cannot be written safely, the reading
// back through the `admin` commands, and the remote console switch.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "SettingsScriptSupport.h"
#include "console/Console.h"

using namespace vorn;
using drivertest::golden;
using drivertest::WarningCapture;

namespace {

// Both paths are relative and go unchanged to TempDir, std::filesystem and chmod, so the checks
// rely on the working directory being the test's temporary one.
constexpr const char* kBanList = "s/settings/banlist.con";
constexpr const char* kAdmin = "s/settings/adminsettings.con";

class AdminScripts : public drivertest::SettingsScriptTest {
protected:
    // Runs a script through the main console, so a stored list is read back by the console
    // commands it contains and not by a parser of the test's own.
    void runScript(const std::string& name)
    {
        mox2::io::mainConsole->run(setup.getValidLoadSettingsDir(name), true);
    }
};

} // namespace

TEST_F(AdminScripts, BanListWritesSafeEntriesAndReadsBack)
{
    standin::GameServer server;
    const std::list<std::string> safe = {"192.0.2.7 Perm", "game-host.example.org:5000 :1900000000",
                                         "key:abc123 Perm", "key:Player.Key_9 :1900000000"};
    // The four accepted entries come first and the eight refused ones are appended, so the script
    // must keep the former in order and the warning must count exactly 8.
    server.bans = safe;
    // What a client or an administrator could have put into the list.
    for (const char* unsafe : {"key:v_evil Perm", "key:C_constant :1900000000", "key:two words Perm",
                               "key:x\nadmin.enableRemoteConsole a b 1 Perm", "192.0.2.9\ngame.quit Perm",
                               "host;x Perm", "192.0.2.10 Perm\nrem", "key:ok :-5"})
        server.bans.push_back(unsafe);
    {
        WarningCapture warnings;
        setup.storeBanList();
        EXPECT_NE(warnings.text().find("8 ban(s)"), std::string::npos) << warnings.text();
        // The warning may give the number of entries left out but not their text.
        for (const char* secret : {"evil", "constant", "game.quit", "host;x"})
            EXPECT_EQ(warnings.text().find(secret), std::string::npos) << secret;
    }
    EXPECT_EQ(TempDir::get(kBanList), golden("banlist.con"));
    EXPECT_EQ(drivertest::fileMode(kBanList), 0600u);

    // The next start runs it: the same bans again.
    server.bans.clear();
    // Without the clear above, the twelve entries of the first half would still be in the list and
    // the comparison could not show what the script restored. The list comparison also checks
    // order.
    runScript("Settings/banlist.con");
    EXPECT_EQ(server.bans, safe);
}

TEST_F(AdminScripts, BanListNeedsAGameServerWithAList)
{
    setup.storeBanList();
    EXPECT_FALSE(std::filesystem::exists(kBanList));
    standin::GameServer server;
    server.banListAvailable = false;
    setup.storeBanList();
    EXPECT_FALSE(std::filesystem::exists(kBanList));
    server.banListAvailable = true;
    // An empty list is not the same as no list: the file is created with zero bytes, where the two
    // calls before created none.
    setup.storeBanList();
    EXPECT_TRUE(std::filesystem::exists(kBanList));
    EXPECT_EQ(TempDir::get(kBanList), "");
}

TEST_F(AdminScripts, AdministrationSettingsWithAndWithoutTheAccounts)
{
    standin::GameServer server;
    setup.m_remoteAdminEnabled = true;
    setup.m_remoteAdminPassword = "pw123";
    setup.m_remoteConsoleEnabled = true;
    setup.m_remoteConsoleUser = "admin";
    setup.m_remoteConsolePassword = "s3cret.pass";
    setup.m_remoteConsolePort = 4711;
    setup.saveAdminSettings();
    EXPECT_EQ(TempDir::get(kAdmin), golden("adminsettings-console.con"));
    EXPECT_EQ(drivertest::fileMode(kAdmin), 0600u);

    // Enabled with an empty password, or disabled with the account kept: no line 2.
    setup.m_remoteConsolePassword.clear();
    // The administration password stays set from above, so this also checks that the switch alone
    // keeps it out of the script.
    setup.m_remoteAdminEnabled = false;
    setup.saveAdminSettings();
    EXPECT_EQ(TempDir::get(kAdmin), golden("adminsettings-plain.con"));
    setup.m_remoteConsolePassword = "s3cret.pass";
    setup.m_remoteConsoleEnabled = false;
    setup.saveAdminSettings();
    EXPECT_EQ(TempDir::get(kAdmin), golden("adminsettings-plain.con"));

    // Texts that would split or extend the line are left out, never printed.
    setup.m_remoteConsoleEnabled = true;
    // Written as it stands, the line break would end the command after "admin" and leave game.quit
    // on a line of its own.
    setup.m_remoteConsoleUser = "admin\ngame.quit";
    setup.m_remoteAdminEnabled = true;
    setup.m_remoteAdminPassword = "two words";
    {
        WarningCapture warnings;
        setup.saveAdminSettings();
        EXPECT_NE(warnings.text().find("remote console account"), std::string::npos);
        EXPECT_NE(warnings.text().find("remote admin password"), std::string::npos);
        EXPECT_EQ(warnings.text().find("game.quit"), std::string::npos);
        EXPECT_EQ(warnings.text().find("two words"), std::string::npos);
    }
    // Enabled but unwritable accounts give the same bytes as switched-off ones, so no partial
    // command is left behind.
    EXPECT_EQ(TempDir::get(kAdmin), golden("adminsettings-plain.con"));
}

TEST_F(AdminScripts, WithoutAGameServerNothingIsWritten)
{
    setup.saveAdminSettings();
    EXPECT_FALSE(std::filesystem::exists(kAdmin));
}

TEST_F(AdminScripts, RemoteConsoleRefusesAccountsThatFailTheCheck)
{
    setup.m_serverSettings.m_serverIP = "127.0.0.1";
    // Each pair breaks one rule: empty user, empty password, a space, a line break, and a password
    // of 65 plain characters that fails on length alone.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "pw"}, {"admin", ""}, {"ad min", "pw"}, {"admin", "pw\nadmin.x"}, {"admin", std::string(65, 'p')}};
    for (const auto& [user, password] : refused) {
        WarningCapture warnings;
        setup.enableRemoteConsole(user, password, 0);
        EXPECT_FALSE(setup.m_remoteConsoleEnabled);
        EXPECT_FALSE(setup.m_remoteConsoleRunning);
        EXPECT_NE(warnings.text().find("remote console"), std::string::npos);
        // Searching for an empty string succeeds at position 0 in any text, so the check would
        // fail for the pair without a password.
        if (!password.empty()) {
            EXPECT_EQ(warnings.text().find(password), std::string::npos);
        }
    }
    // Refused names are not stored, whereas disabling below clears both flags and keeps the
    // accepted name.
    EXPECT_EQ(setup.m_remoteConsoleUser, "");

    setup.enableRemoteConsole("admin", "s3cret", 0);
    EXPECT_TRUE(setup.m_remoteConsoleEnabled);
    EXPECT_TRUE(setup.m_remoteConsoleRunning);
    EXPECT_TRUE(setup.disableRemoteConsole());
    EXPECT_FALSE(setup.m_remoteConsoleEnabled);
    EXPECT_FALSE(setup.m_remoteConsoleRunning);
    EXPECT_EQ(setup.m_remoteConsoleUser, "admin");
}

TEST_F(AdminScripts, AdministrationSettingsReadBack)
{
    standin::GameServer server;
    setup.m_serverSettings.m_serverIP = "127.0.0.1";
    setup.enableRemoteConsole("admin", "s3cret", 0);
    setup.m_remoteAdminEnabled = true;
    setup.m_remoteAdminPassword = "pw123";
    server.mapVote = false;
    server.votingTime = 42.5f;
    // Saved while the console is still enabled, since a disabled console has its account left out.
    // Disabling afterwards means that only the script can switch it on again.
    setup.saveAdminSettings();
    setup.disableRemoteConsole();

    // The values of the first server must arrive in this second one, which shows that loading acts
    // on the server created last.
    standin::GameServer fresh;
    setup.loadAdminSettings();
    EXPECT_TRUE(setup.m_remoteConsoleEnabled);
    EXPECT_TRUE(setup.m_remoteConsoleRunning);
    EXPECT_TRUE(setup.m_remoteAdminEnabled);
    EXPECT_EQ(setup.m_remoteAdminPassword, "pw123");
    EXPECT_FALSE(fresh.mapVote);
    EXPECT_FLOAT_EQ(fresh.votingTime, 42.5f);
    EXPECT_FLOAT_EQ(fresh.kickTeamPlayerMajority, 0.7f);
    setup.disableRemoteConsole();

    // A missing script leaves both switches off.
    std::filesystem::remove(kAdmin);
    // Set to true so that the false below proves loading resets the switch before it looks for the
    // script. The console was already disabled, so its check shows only that loading does not turn
    // it on.
    setup.m_remoteAdminEnabled = true;
    setup.loadAdminSettings();
    EXPECT_FALSE(setup.m_remoteAdminEnabled);
    EXPECT_FALSE(setup.m_remoteConsoleEnabled);
}

TEST_F(AdminScripts, APasswordScriptReadableByOthersIsToldAtEveryLoad)
{
    standin::GameServer server;
    const struct {
        unsigned mode;
        bool told;
    } cases[] = {{0600, false}, {0400, false}, {0700, false}, {0640, true}, {0604, true}, {0644, true}, {0660, true}};
    for (const auto& c : cases) {
        TempDir::put(kAdmin, "admin.enableRemoteAdmin Gate_42\n");
        // chmod sets the exact bits whatever the umask, which creating the file would not.
        ASSERT_EQ(::chmod(kAdmin, c.mode), 0);
        // A new capture for each case holds the output of one load, so a warning given only the
        // first time would fail from the second readable mode on.
        WarningCapture warnings;
        setup.loadAdminSettings();
        char mode[8];
        // Four octal digits with a leading zero: 0640 prints as "0640", five bytes with the
        // terminator.
        std::snprintf(mode, sizeof mode, "%04o", c.mode);
        const std::string line = std::string(kAdmin) +
                                 " holds the remote administration passwords and is readable by other users (mode " +
                                 mode + "): make it private, chmod 600 " + kAdmin + "\n";
        EXPECT_EQ(warnings.text(), c.told ? line : "") << mode;
        // Told, never changed: the file may be another user's.
        struct stat status;
        ASSERT_EQ(::stat(kAdmin, &status), 0);
        // The mask drops the file type bits that stat returns along with the permissions.
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        // Loading clears this switch first, so true here comes from this round's script and not
        // from the round before.
        EXPECT_TRUE(setup.m_remoteAdminEnabled) << mode << ": the script still runs";
    }
    // A missing script is nothing to tell.
    std::filesystem::remove(kAdmin);
    WarningCapture warnings;
    setup.loadAdminSettings();
    EXPECT_EQ(warnings.text(), "");
}
