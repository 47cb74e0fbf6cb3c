#pragma once
// Shared pieces of the settings script tests: a driver with its settings
// folder in a temporary working folder, the golden files, and a capture of
// the warnings on the debug channel.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "GameStandIns.h"
#include "console/Console.h"
#include "core/diagnostics/Debug.h"
#include "game/QZMainNewRend/driver/LevelChecksums.h"
#include "game/QZMainNewRend/server/Game.h"
#include "io/module/IoSingletons.h"
#include "io/tests/ArchiveWriter.h"

namespace drivertest {

// The text of a golden file below tests/golden/.
inline std::string golden(const std::string& name)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    const std::string root = source ? source : GAMEHOST_REPO_DIR;
    std::ifstream in(root + "/game/QZMainNewRend/tests/golden/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned int fileMode(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

// A level archive of the mod "demo" holding the game type scripts named.
inline void levelArchive(const std::string& level, const std::vector<std::string>& scripts)
{
    fixture::FlatArchiveWriter writer;
    for (const std::string& script : scripts)
        writer.add("qztarvish/levels/" + level + "/gametypes/" + script, "rem " + script + "\n");
    TempDir::put("mods/demo/archives/qztarvish/levels/" + level + ".mxa", writer.build());
}

// The main console's last lines, joined.
inline std::string consoleTail(int count = 8)
{
    std::vector<std::string> lines;
    vorn::mox2::io::mainConsole->getLines(count, lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Every warning raised while the capture lives.
class WarningCapture {
public:
    WarningCapture()
    {
        text().clear();
        vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, &WarningCapture::catchWarning);
    }
    ~WarningCapture() { vorn::mox2::setDebugCallback(vorn::mox2::DT_Warning, vorn::mox2::defaultCallback); }
    static std::string& text()
    {
        static std::string captured;
        return captured;
    }

private:
    static void catchWarning(vorn::mox2::DebugType, const std::string&, const std::string&, int,
                             const std::string&, const std::string& message, const std::string&)
    {
        text() += message + "\n";
    }
};

// A driver whose settings folder is "s/" in a fresh working folder, with the
// stand-in commands registered and the mod "demo" installed.
class SettingsScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startEngineOnce();
        vorn::qz::setEffectiveUserIdSource(ordinaryUser);
        standin::registerCommands();
        TempDir::put("mods/demo/init.con", "rem demo\n");
        setup.initCustomGames();
        setup.setSettingsPath("s/");
        // The process's checksum table empty, whatever an earlier test
        // stored in it; no game of an earlier test holds one of its digests.
        vorn::qz::MD5Database::getInstance() = vorn::qz::MD5Database();
        vorn::qz::Game::forgetProcessState();
        // Output of a command called straight (not through a console) goes
        // to the main console, not to a console an earlier test ran and
        // destroyed.
        vorn::mox2::io::activeMethodConsole = vorn::mox2::io::mainConsole;
    }
    void TearDown() override
    {
        vorn::qz::MD5Database::getInstance() = vorn::qz::MD5Database();
        // A command run through a remote console made that console the one
        // answering; the next test's commands answer on the main console.
        vorn::mox2::io::activeMethodConsole = vorn::mox2::io::mainConsole;
    }
    TempDir dir;
    vorn::qz::Setup setup;
};

} // namespace drivertest
