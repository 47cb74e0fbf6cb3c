#pragma once
// Fixtures written once per test run by an independent Python writer from
// the source tree into a temporary folder, which the test program removes
// when it ends. Shared by the geometry and collision tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace written_fixtures {

// Only the process that wrote the folder removes it: a death test's child
// runs the static destructors too when it exits.
struct FolderRemover {
    std::string path;
    pid_t owner = getpid();
    ~FolderRemover()
    {
        if (!path.empty() && getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Runs `python3 <source>/<script> <folder>` into a folder named after tag;
// the folder, or empty when the sources are not known or the writer fails.
inline std::string writeFolder(const std::string& script, const std::string& tag, FolderRemover& remover)
{
    const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
    if (!source)
        return std::string();
    const std::string out =
        (std::filesystem::temp_directory_path() / ("gamehost-" + tag + "-" + std::to_string(getpid()))).string();
    const std::string command = "python3 '" + std::string(source) + "/" + script + "' '" + out + "'";
    remover.path = out;
    if (std::system(command.c_str()) != 0)
        return std::string();
    return out;
}

inline std::string readFile(const std::string& folder, const std::string& name)
{
    std::ifstream in(folder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace written_fixtures
