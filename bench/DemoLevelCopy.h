// The demo level for the benchmarks that run it in process: the checkout
// holding mods/demo is found from GAMEHOST_SOURCE_DIR, else above the
// working folder or the program, else where the benchmark was built from
// (GAMEHOST_REPO_DIR); the mod is copied to a folder of the benchmark's and
// packed there as `make run` packs it, its path-finding maps built by the
// map program built beside the benchmark (GAMEHOST_DEMO_PATH_MAPS). Both
// names come with "// bench-links: @program".
#pragma once

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/ReservedPorts.h"

extern char** environ;

namespace bench {

inline bool isDemoCheckout(const std::filesystem::path& root)
{
    std::error_code error;
    return std::filesystem::is_regular_file(root / "mods" / "make_archives.py", error) &&
           std::filesystem::is_regular_file(root / "mods" / "demo" / "init.con", error);
}

inline std::filesystem::path searchDemoCheckoutUpwards(std::filesystem::path from)
{
    for (; !from.empty(); from = from.parent_path()) {
        if (isDemoCheckout(from))
            return from;
        if (from == from.parent_path())
            break;
    }
    return {};
}

// The checkout holding mods/demo, wherever the benchmark is run from.
inline std::filesystem::path findDemoCheckout()
{
    namespace fs = std::filesystem;
    if (const char* named = std::getenv("GAMEHOST_SOURCE_DIR"); named && isDemoCheckout(named))
        return named;
    std::error_code error;
    for (const fs::path& from : {fs::current_path(error), fs::read_symlink("/proc/self/exe", error).parent_path()})
        if (fs::path found = searchDemoCheckoutUpwards(from); !found.empty())
            return found;
    if (isDemoCheckout(GAMEHOST_REPO_DIR))
        return GAMEHOST_REPO_DIR;
    throw std::runtime_error("no checkout with mods/demo found: set GAMEHOST_SOURCE_DIR to the repository");
}

// Runs a program with its arguments as given (no shell) and waits for it.
inline bool runProgram(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `count` UDP ports free on 127.0.0.1 now, each a different one, reserved
// for the rest of the run as the tests reserve theirs, so that no test's
// server run beside the benchmark takes one before its server binds it.
inline std::vector<int> freeUdpPorts(std::size_t count)
{
    std::vector<int> ports;
    for (std::size_t i = 0; i < count; ++i)
        ports.push_back(static_cast<int>(vorn::testports::reservedPort()));
    return ports;
}

// A UDP port free on 127.0.0.1 now.
inline int freeUdpPort()
{
    return freeUdpPorts(1).front();
}

// The checkout's mods/demo copied to folder/mods/demo, the folder emptied
// first.
inline void copyDemoMod(const std::filesystem::path& checkout, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder / "mods");
    fs::copy(checkout / "mods" / "demo", folder / "mods" / "demo", fs::copy_options::recursive);
}

// The copied mod's path-finding maps built and the mod packed.
inline void packDemoMod(const std::filesystem::path& checkout, const std::filesystem::path& folder)
{
    if (!runProgram({"python3", (checkout / "mods" / "demo_maps.py").string(), GAMEHOST_DEMO_PATH_MAPS,
                     (folder / "mods" / "demo").string()}))
        throw std::runtime_error("building the demo level's path-finding maps failed");
    if (!runProgram({"python3", (checkout / "mods" / "make_archives.py").string(), (folder / "mods").string(),
                     (folder / "mods").string()}))
        throw std::runtime_error("packing the demo mod failed");
}

} // namespace bench
