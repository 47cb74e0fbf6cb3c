#pragma once
// One installed mod as the driver knows it: the folder name below "mods",
// what its "init.con" says about it and the mod paths it declares.

#include <string>
#include <vector>

namespace vorn::qz {

struct CustomGame {
    std::string id;
    std::string name;
    std::string serverInfoIcon;
    std::string version;
    std::string url;
    std::string info;
    std::vector<std::string> modPaths;

    void clear() { *this = CustomGame(); }
};

} // namespace vorn::qz
