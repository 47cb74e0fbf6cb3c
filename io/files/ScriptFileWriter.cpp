#include "io/files/ScriptFileWriter.h"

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
    if (files) {
        File file;
        if (file.open(temporary, FMCreate, FAWrite, 0)) {
            written = text.empty() || file.write(text);
            file.close();
            written = written && files->moveFile(temporary, path);
        }
        if (!written)
            files->deleteFile(temporary);
    }
    if (!written)
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Cannot write " << path << "; its previous content is kept";
    return written;
}

} // namespace vorn::mox2::io
