// Script files for the console's run and include: read whole through the
// virtual file system, so mounted archives are searched before loose files.
#include "io/files/ScriptFiles.h"

#include <string>

#include "io/files/File.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

namespace vorn::mox2::io {

namespace {

class FileManagerScripts : public ScriptFileSource {
public:
    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        if (!fileManager)
            return Result::OpenFailed;
        File file;
        if (!file.open(name, FMOpen, FARead, 0))
            return Result::OpenFailed;
        realName = fileManager->getRealFile(name);
        fromArchive = FileManager::mOpenArchive;
        const unsigned int size = file.getSize();
        text.assign(size, '\0');
        const unsigned int got = size ? file.read(text.data(), size) : 0;
        if (got < size) {
            text.clear();
            return Result::ReadFailed;
        }
        return Result::Ok;
    }
};

FileManagerScripts g_scripts;

[[maybe_unused]] const bool g_registered = (setScriptFileSource(&g_scripts), true);

} // namespace

ScriptFileSource* fileManagerScripts()
{
    return &g_scripts;
}

} // namespace vorn::mox2::io
