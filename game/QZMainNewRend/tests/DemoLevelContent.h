#pragma once
// The demo mod's training grounds as the level load reads them, for tests
// that load the level in one process.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace drivertest {

inline const std::string kLevel = "QzTarvish/Levels/training_grounds/";

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The level's Init.con without its AI block: the level plays the same
// without bots, and no AI is set up that the test would have to end.
inline std::string withoutAILevel(const std::string& init)
{
    const std::string start = "rem --- The AI level", end = "rem --- End of the AI level.";
    const std::size_t from = init.find(start);
    const std::size_t to = from == std::string::npos ? from : init.find(end, from);
    if (to == std::string::npos)
        return init;
    const std::size_t after = init.find('\n', to);
    return init.substr(0, from) + (after == std::string::npos ? std::string() : init.substr(after + 1));
}

// The demo mod's content as its archives carry it, without the AI level's
// set-up; the level's own folder also under "Level/", where the level load
// reads its scripts.
inline std::map<std::string, std::string> demoContent()
{
    const std::filesystem::path root = std::filesystem::path(GAMEHOST_REPO_DIR) / "mods" / "demo" / "content";
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        if (path == kLevel + "ObjectTemplateTweaks.con" || path.rfind(kLevel + "SinglePlayer/", 0) == 0)
            continue;
        const std::string text =
            path == kLevel + "Init.con" ? withoutAILevel(readFile(entry.path())) : readFile(entry.path());
        if (path.rfind(kLevel, 0) == 0)
            files["Level/" + path.substr(kLevel.size())] = text;
        files[path] = text;
    }
    return files;
}

} // namespace drivertest
