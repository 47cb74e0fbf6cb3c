#pragma once
// Level files mounted as a mod ships them: one flat archive per top folder.

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "core/tests/TempDir.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/tests/ArchiveWriter.h"

namespace drivertest {

// Mounts files (path -> text) from the working folder, one archive per top
// folder named after it in lower case; false when one could not be added.
inline bool mountByTopFolder(const std::map<std::string, std::string>& files)
{
    std::map<std::string, fixture::FlatArchiveWriter> archives;
    for (const auto& [path, text] : files) {
        std::string top = path.substr(0, path.find('/'));
        std::transform(top.begin(), top.end(), top.begin(), [](unsigned char c) { return std::tolower(c); });
        archives[top].add(path, text);
    }
    bool mounted = true;
    for (const auto& [top, writer] : archives) {
        TempDir::put(top + ".mxa", writer.build());
        mounted = vorn::mox2::io::fileManager->addArchive("", top + ".mxa") && mounted;
    }
    return mounted;
}

} // namespace drivertest
