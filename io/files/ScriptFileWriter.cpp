#include "io/files/ScriptFileWriter.h"

#include <cerrno>
#include <cstring>

#include "core/diagnostics/Debug.h"
#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace vorn::mox2::io {

namespace {

// The temporary file beside `path`: its name without ".con" (so nothing
// that runs every script of a folder picks it up) plus ".tmp".
std::string temporaryName(const std::string& path)
{
    std::string stem = path;
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".con") == 0)
        stem.resize(stem.size() - 4);
    return stem + ".tmp";
}

} // namespace

bool replaceScriptFile(const std::string& path, const std::string& text)
{
    IFileManager* files = fileManager;
    const std::string temporary = temporaryName(path);
    bool written = false;
    // Which step failed and what the system said, for the warning.
    std::string problem = "no file manager";
    const auto failed = [&problem](const std::string& step) {
        const int error = errno;
        problem = step + " failed" + (error ? std::string(": ") + std::strerror(error) : std::string());
    };
    if (files) {
        File file;
        errno = 0;
        if (!file.open(temporary, FMCreate, FAWrite, 0)) {
            failed("creating " + temporary);
        } else {
            errno = 0;
            written = text.empty() || file.write(text);
            if (!written)
                failed("writing " + temporary);
            file.close();
            errno = 0;
            if (written && !files->moveFile(temporary, path)) {
                failed("renaming " + temporary + " to it");
                written = false;
            }
        }
        if (!written)
            files->deleteFile(temporary);
    }
    if (!written)
        Debug(DT_Warning, __FILE__, __LINE__, "")
            << "Cannot write " << path << ": " << problem << "; its previous content is kept";
    return written;
}

} // namespace vorn::mox2::io
