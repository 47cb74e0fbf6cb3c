// fuzz-links: QzMenu io console core
// A level's menu script and the level sorting script from a mod, the same
// text for both, run while the level catalogue scans a levels folder; the
// catalogue answers its queries afterwards.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "game/QzMenu/LevelManager.h"
#include "game/QzMenu/MenuModule.h"
#include "io/files/FileManager.h"
#include "io/files/ScriptFiles.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn;
using namespace vorn::qz::menu;

namespace {

// Global because the exit handler, a lambda without captures, has to reach it.
std::filesystem::path g_dir;

void start()
{
    // The process id keeps fuzzers running side by side out of each other's folders.
    g_dir = std::filesystem::temp_directory_path() / ("gamehost-fuzz-menu-" + std::to_string(getpid()));
    const std::filesystem::path& dir = g_dir;
    // The error_code overload reports failure through its argument instead of throwing
    // filesystem_error during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_dir, ignored);
    });
    // Level a gets the fuzzed menu script, written for each input; level b has no menu folder,
    // only an empty coop game type.
    std::filesystem::create_directories(dir / "qztarvish/levels/a/menu");
    std::filesystem::create_directories(dir / "qztarvish/levels/b/gametypes");
    std::filesystem::create_directories(dir / "qztarvish/game");
    std::ofstream(dir / "qztarvish/levels/b/gametypes/coop.con") << "";
    // The script writes and the level scan use relative paths, which resolve inside the temporary
    // folder from here on.
    std::filesystem::current_path(dir);
    auto* unix = static_cast<mox2::io::IFileSystem*>(
        mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
    auto* files = static_cast<mox2::io::IFileManager*>(
        mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
    files->setBaseSystem(unix);
    mox2::io::fileManager = files;
    mox2::io::mainConsole = new mox2::io::OldConsole();
    mox2::io::setScriptFileSource(mox2::io::fileManagerScripts());
    mox2::setConsoleWarningHook(nullptr);
    static MenuModule module;
    module.init();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (start(), true);
    (void)started;
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both streams are temporaries, closed at the end of their statement, so the text is on disk
    // before the scan starts. Truncating removes the tail of a longer earlier input.
    std::ofstream("qztarvish/levels/a/menu/init.con", std::ios::binary | std::ios::trunc) << text;
    std::ofstream("qztarvish/game/defaultmapsorting.con", std::ios::binary | std::ios::trunc) << text;
    LevelManager levels;
    // The spelling differs in case from the folders made in start, as does "B" below.
    levels.initLevels("QzTarvish/Levels/");
    // The empty name matches no folder made here. The game mode query runs even for a name that
    // getLevel does not find.
    for (const char* name : {"a", "B", ""}) {
        if (Level* level = levels.getLevel(name))
            (void)level->m_mapId.size();
        levels.hasGamePlayMode(static_cast<qz::GamePlayMode>(4), name);
    }
    return 0;
}
