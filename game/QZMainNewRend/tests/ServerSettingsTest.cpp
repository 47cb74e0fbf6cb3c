// The server settings record and its script: the exact script of a record,
// the normalisation when it is read back, the refusal of texts that would
// break their quotes, and a save that replaces the file whole or not at all.

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "SettingsScriptSupport.h"
#include "core/console/ConsoleClass.h"
#include "core/system/SystemCalls.h"
#include "game/QZMainNewRend/server/SettingsScripts.h"

using namespace vorn;
using drivertest::golden;
using drivertest::WarningCapture;
using qz::ServerSettings;

namespace {

constexpr const char* kScript = "s/settings/serversettings.con";

class ServerSettingsScript : public drivertest::SettingsScriptTest {
protected:
    // The defaults with a fixed name (the default name is the host's).
    ServerSettings defaults()
    {
        ServerSettings settings = setup.initServerSettings(ServerSettings());
        settings.m_serverName = "Test Server";
        return settings;
    }
};

// Saves the record while the script is being read: runs from the script.
void saveFromScript()
{
    qz::setup->saveServerSettings(qz::setup->m_serverSettings);
}
std::list<mox2::ConsoleObject*>& probeList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}
using enum mox2::ConsoleName;
mox2::SetConsoleClassDefaults settingsProbeDefaults("settingsProbe", mox2::fullAccess);
mox2::ConsoleMethod<void(), saveFromScript> cmdSave{probeList(), Static, "save"};

} // namespace

TEST_F(ServerSettingsScript, DefaultsWriteTheFixedLinesOwnerOnly)
{
    setup.saveServerSettings(defaults());
    EXPECT_EQ(TempDir::get(kScript), golden("serversettings-default.con"));
    EXPECT_EQ(drivertest::fileMode(kScript), 0600u);
    EXPECT_FALSE(std::filesystem::exists("s/settings/serversettings.tmp"));
}

TEST_F(ServerSettingsScript, WelcomeMessagesAndChangedValuesWriteAndReadBack)
{
    ServerSettings settings = defaults();
    settings.m_serverName = "Welcome_Test";
    settings.m_gamePlayMode = qz::GPM_TDM;
    settings.m_password = "secret";
    settings.m_spectatorAllowSwitchTime = 120.9f;
    settings.m_maxAllowedConnectionType = qz::CTCable256Kbps;
    settings.m_kickBack = 1.5f;
    settings.m_serverPort = 16567;
    settings.m_gameSpyPort = 23001;
    settings.m_numWelcomeMessages = 3;
    settings.m_welcomeMessages[0] = "Welcome to the server";
    settings.m_welcomeMessages[1] = "Play fair";
    settings.m_welcomeMessages[2] = "Visit example.org";
    settings.m_welcomeMessages[3] = "not in use";
    ServerSettings::m_clanTagTeam1 = "[RED]";

    setup.saveServerSettings(settings);
    const std::string expected = golden("serversettings-welcome.con");
    // The underscore is written as it was given; reading it back makes it a blank.
    std::string written = TempDir::get(kScript);
    EXPECT_EQ(written.substr(written.find('\n')), expected.substr(expected.find('\n')));
    EXPECT_EQ(written.substr(0, written.find('\n')), "game.serverName \"Welcome_Test\"");

    // The save read the script back: the same record, normalised.
    const ServerSettings& loaded = setup.m_serverSettings;
    EXPECT_EQ(loaded.m_serverName, "Welcome Test");
    EXPECT_EQ(loaded.m_gamePlayMode, qz::GPM_TDM);
    EXPECT_EQ(loaded.m_spectatorAllowSwitchTime, 120.0f);
    EXPECT_EQ(loaded.m_numWelcomeMessages, 3);
    EXPECT_EQ(loaded.m_welcomeMessages[2], "Visit example.org");
    EXPECT_EQ(ServerSettings::m_clanTagTeam1, "[RED]");
    settings.m_serverName = "Welcome Test";
    settings.m_spectatorAllowSwitchTime = 120.0f;
    EXPECT_EQ(qz::serverSettingsScript(loaded), qz::serverSettingsScript(settings));

    // Saved again, the welcome version of the golden file exactly.
    setup.saveServerSettings(setup.m_serverSettings);
    EXPECT_EQ(TempDir::get(kScript), expected);
}

TEST_F(ServerSettingsScript, LoadingNormalisesNameAndPasswordAndResetsWelcomeLines)
{
    const std::string forty(40, 'n');
    const std::string thirtyFive(35, 'p');
    setup.m_serverSettings.m_numWelcomeMessages = 2;
    TempDir::put(kScript, "game.serverName \"" + forty + "\"\ngame.serverPassword \"" + thirtyFive +
                              "\"\ngame.serverMaxPlayers 16\n");
    const ServerSettings loaded = setup.loadServerSettings();
    EXPECT_EQ(loaded.m_serverName, forty.substr(0, 31));
    EXPECT_EQ(loaded.m_password, thirtyFive.substr(0, 30));
    EXPECT_EQ(loaded.m_maxPlayers, 16);
    EXPECT_EQ(loaded.m_numWelcomeMessages, 0);
    EXPECT_EQ(loaded.m_serverIP, "0.0.0.0");

    // An empty name, or a missing script, gives the host's name.
    TempDir::put(kScript, "game.serverName \"\"\n");
    char host[4097] = {};
    unsigned int size = sizeof host;
    ASSERT_TRUE(::GetComputerName(host, &size));
    setup.m_serverSettings.m_serverName.clear();
    EXPECT_EQ(setup.loadServerSettings().m_serverName, host);
    std::filesystem::remove(kScript);
    setup.m_serverSettings.m_serverName.clear();
    const ServerSettings missing = setup.loadServerSettings();
    EXPECT_EQ(missing.m_serverName, host);
    EXPECT_EQ(missing.m_maxPlayers, 32);
}

TEST_F(ServerSettingsScript, QuotesAndControlCharactersNeverReachTheScript)
{
    // Refused when set: the record keeps its text, the warning names the setting only.
    {
        WarningCapture warnings;
        for (const std::string& text : std::vector<std::string>{"a\"b", "line\nbreak", std::string("nul\0x", 5), "del\x7f"}) {
            EXPECT_FALSE(qz::isQuotableSettingsText(text));
            EXPECT_FALSE(qz::checkQuotableSettingsText("server name", text));
        }
        EXPECT_NE(warnings.text().find("server name"), std::string::npos);
        EXPECT_EQ(warnings.text().find("break"), std::string::npos);
        setup.setServerWelcomeMessage(0, "evil\"\ngame.serverPort 1");
        EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 0);
    }
    EXPECT_TRUE(qz::isQuotableSettingsText("Ünïcode ok, 'single' quotes ok"));

    // Dropped when written, whatever reached the record.
    ServerSettings settings = defaults();
    settings.m_serverName = "evil\"\ngame.serverPort 1\r";
    settings.m_numWelcomeMessages = 1;
    settings.m_welcomeMessages[0] = "hi\"\x1b[2J";
    ServerSettings::m_clanTagTeam2 = "\"tag";
    settings.m_serverIP = "10.0.0.1 \ngame.x";
    const std::string script = qz::serverSettingsScript(settings);
    EXPECT_NE(script.find("game.serverName \"evilgame.serverPort 1\"\n"), std::string::npos);
    EXPECT_NE(script.find("game.setServerWelcomeMessage 0 \"hi[2J\"\n"), std::string::npos);
    EXPECT_NE(script.find("game.ServerClanTagTeam2 \"tag\"\n"), std::string::npos);
    EXPECT_NE(script.find("game.serverIP 10.0.0.1game.x\n"), std::string::npos);
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 55);
    ServerSettings::m_clanTagTeam2.clear();
}

TEST_F(ServerSettingsScript, WelcomeLinesComeInOrderUpToTen)
{
    setup.setServerWelcomeMessage(1, "too early");
    EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 0);
    for (int i = 0; i < 10; ++i)
        setup.setServerWelcomeMessage(i, "line_" + std::to_string(i));
    setup.setServerWelcomeMessage(10, "eleventh");
    EXPECT_EQ(setup.m_serverSettings.m_numWelcomeMessages, 10);
    EXPECT_EQ(setup.getServerWelcomeMessage(3), "line 3");
    EXPECT_EQ(setup.getServerWelcomeMessage(10), "");
    EXPECT_EQ(setup.getServerWelcomeMessage(-1), "");
}

TEST_F(ServerSettingsScript, ASaveWhileLoadingWritesNothing)
{
    static const bool registered = mox2::mainConsoleObjects().registerConsoleObjects(probeList());
    ASSERT_TRUE(registered);
    TempDir::put(kScript, "game.serverMaxPlayers 8\nsettingsProbe.save\ngame.serverSpawnTime 7\n");
    setup.loadServerSettings();
    EXPECT_EQ(setup.m_serverSettings.m_maxPlayers, 8);
    EXPECT_EQ(setup.m_serverSettings.m_spawnTime, 7);
    EXPECT_EQ(TempDir::get(kScript), "game.serverMaxPlayers 8\nsettingsProbe.save\ngame.serverSpawnTime 7\n");
}

TEST_F(ServerSettingsScript, AFailedWriteKeepsTheOldScriptAndTheRecord)
{
    namespace fs = std::filesystem;
    setup.saveServerSettings(defaults());
    const std::string before = TempDir::get(kScript);

    // The temporary file cannot be made: a folder in its place, then a link.
    ServerSettings changed = defaults();
    changed.m_maxPlayers = 12;
    fs::create_directory("s/settings/serversettings.tmp");
    {
        WarningCapture warnings;
        setup.saveServerSettings(changed);
        // The step that failed and the system's reason.
        EXPECT_NE(warnings.text().find("Cannot write s/Settings/ServerSettings.con: creating "
                                       "s/Settings/ServerSettings.tmp failed: " +
                                       std::string(std::strerror(EISDIR)) + "; its previous content is kept"),
                  std::string::npos)
            << warnings.text();
    }
    EXPECT_EQ(TempDir::get(kScript), before);
    EXPECT_EQ(setup.m_serverSettings.m_maxPlayers, 32) << "not reloaded";
    fs::remove("s/settings/serversettings.tmp");

    TempDir::put("victim.txt", "untouched");
    fs::create_symlink(fs::absolute("victim.txt"), "s/settings/serversettings.tmp");
    {
        WarningCapture warnings;
        setup.saveServerSettings(changed);
    }
    EXPECT_EQ(TempDir::get("victim.txt"), "untouched");
    EXPECT_EQ(TempDir::get(kScript), before);

    // The next good save replaces it.
    setup.saveServerSettings(changed);
    EXPECT_EQ(setup.m_serverSettings.m_maxPlayers, 12);
}

TEST_F(ServerSettingsScript, ASavedScriptReadsBackThroughTheCommandsUnchanged)
{
    // Every value away from its default, the keys as the writer spells them.
    for (const char* name : {"serversettings-welcome.con", "serversettings-default.con"}) {
        const std::string saved = golden(name);
        TempDir::put(kScript, saved);
        {
            WarningCapture warnings;
            setup.loadServerSettings();
            EXPECT_EQ(warnings.text(), "") << name;
        }
        setup.saveServerSettings(setup.m_serverSettings);
        EXPECT_EQ(TempDir::get(kScript), saved) << name;
    }
    EXPECT_EQ(setup.m_serverSettings.m_maxAllowedConnectionType, qz::CTLanT1);
    EXPECT_EQ(setup.m_currentGamePlayMode, qz::GPM_CQ);
}

// A lost closing quote in the script keeps the name it opens (to the line's
// end) and says which line; the save then writes that name. A name line
// refused for another reason is kept as written: never the host's name
// over the operator's.
TEST_F(ServerSettingsScript, AnUnclosedQuoteKeepsTheNameAndTheSaveWritesIt)
{
    TempDir::put(kScript, "game.serverMaxPlayers 12\ngame.serverName \"Operator Name\ngame.serverSpawnTime 7\n");
    setup.m_serverSettings.m_serverName.clear();
    std::string said;
    {
        WarningCapture warnings;
        const ServerSettings loaded = setup.loadServerSettings();
        said = warnings.text();
        EXPECT_EQ(loaded.m_serverName, "Operator Name");
        EXPECT_EQ(loaded.m_maxPlayers, 12);
        EXPECT_EQ(loaded.m_spawnTime, 7);
    }
    EXPECT_NE(said.find("ServerSettings.con(2): no closing '\"'; argument 0 is read to the end of the line"),
              std::string::npos)
        << said;
    setup.saveServerSettings(setup.m_serverSettings);
    const std::string saved = TempDir::get(kScript);
    EXPECT_NE(saved.find("game.serverName \"Operator Name\""), std::string::npos) << saved;
    char host[4097] = {};
    unsigned int size = sizeof host;
    ASSERT_TRUE(::GetComputerName(host, &size));
    EXPECT_EQ(setup.m_serverSettings.m_serverName, "Operator Name");
    EXPECT_EQ(saved.find(std::string("\"") + host + "\""), std::string::npos) << saved;

    // A name line the read refuses: the host's name is in force, and the
    // save keeps the operator's line as written rather than write it over.
    const std::string own = "game.serverName \"Clan\x7fNight\"";
    TempDir::put(kScript, "game.serverMaxPlayers 12\n" + own + "\n");
    setup.m_serverSettings.m_serverName.clear();
    {
        WarningCapture warnings;
        EXPECT_EQ(setup.loadServerSettings().m_serverName, host);
    }
    setup.m_serverSettings.m_maxPlayers = 20;
    setup.saveServerSettings(setup.m_serverSettings);
    const std::string kept = TempDir::get(kScript);
    EXPECT_EQ(kept.rfind(own + "\n", 0), 0u) << kept;
    EXPECT_EQ(kept.find(std::string("\"") + host + "\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("game.serverMaxPlayers 20\n"), std::string::npos) << kept;
    // An empty name, or none, gives the host's name as ever, written too.
    TempDir::put(kScript, "game.serverName \"\"\n");
    setup.m_serverSettings.m_serverName.clear();
    setup.loadServerSettings();
    setup.saveServerSettings(setup.m_serverSettings);
    EXPECT_NE(TempDir::get(kScript).find(std::string("game.serverName \"") + host + "\"\n"), std::string::npos);
}
