// The mod paths of the current mod, the settings path, and the mounting of a
// mod's content archives into the file manager.

#include <climits>
#include <map>
#include <set>
#include <vector>

#include "console/Console.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/Locale.h"
#include "core/strings/StringUtils.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "io/archives/ArchiveChecksum.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"

namespace vorn::qz {

namespace {

// Mounting order below each mod path's "Archives/" folder; a numbered part
// goes before the plain archive that shares its mount point.
const char* const contentArchives[] = {
    "objects.mxa",  "animations_001.mxa", "animations.mxa", "font.mxa",     "texture_001.mxa",
    "texture.mxa",  "sound_001.mxa",      "sound.mxa",      "music.mxa",    "effects.mxa",
    "standardMesh.mxa", "ai.mxa",         "aiMeshes.mxa",   "QzTarvish/game.mxa",
};

// False for a flat archive whose file list ends before its count: the
// reader mounts what it read, but a mod missing part of its content must
// not run as if whole.
bool fileListWhole(mox2::io::IFileManager* files, const std::string& path)
{
    mox2::io::IArchive* archive = files->openArchive(path, false);
    if (!archive)
        return true; // not there or not readable: the mount says so
    const auto* flat = dynamic_cast<const mox2::io::FlatArchive*>(archive);
    const bool whole = !flat || flat->isFileListComplete();
    archive->release();
    return whole;
}

} // namespace

void Setup::setSettingsPath(const std::string& path)
{
    if (!m_scanningCustomGames)
        m_defaultSettingsPath = path;
}

std::string Setup::getSettingsPath() const
{
    return m_overlayPath.empty() ? m_defaultSettingsPath : m_overlayPath;
}

void Setup::addModPath(const std::string& path)
{
    if (m_scanningCustomGames) {
        m_customGame.modPaths.push_back(path);
        return;
    }
    m_modPaths.push_back(path);
    mox2::locale.loadLexicon(path + "lexiconAll.dat", true);
}

int Setup::getArchiveId(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_archiveIds.size() ? m_archiveIds[index] : -1;
}

bool Setup::loadArchives(const std::string& modName)
{
    mox2::io::IFileManager* files = mox2::io::fileManager;
    if (!files)
        return false;
    // The name comes from the map list or a level; it must name an installed mod.
    if (!isValidPathName(modName) || !isInstalledMod(modName)) {
        mox2::Debug(mox2::DT_Error, __FILE__, __LINE__, "")
            << "Refusing to mount the archives of \"" << mox2::printableText(modName)
            << "\": no such mod is installed";
        return false;
    }
    files->clearArchives();
    if (!m_dedicatedServer)
        mox2::io::ArchiveChecksum::createGlobalChecksum();
    if (m_dedicatedServer || m_generatingMD5) {
        const std::string levelCheck = getCurrentModPath() + "/LevelCheck.con";
        if (files->fileExists(levelCheck))
            mox2::io::mainConsole->run(levelCheck, false);
    }

    bool ok = true;
    // Archives mounted per mod path: a path that mounts none is most often
    // misspelt, and its mod would serve levels without content.
    std::map<std::string, int> mountedPerPath;
    auto mount = [&](const std::string& directory, const std::string& archive) {
        // A missing archive is simply not mounted; one that is there but
        // cannot be opened is a broken mod.
        const bool mounted =
            files->addArchive(directory, archive) && fileListWhole(files, directory + archive);
        if (mounted)
            ++mountedPerPath[directory];
        if (!mounted && files->fileExists(directory + archive)) {
            if (ok)
                m_archiveError = directory + archive;
            ok = false;
            // During start-up the failure ends the server with its own line.
            if (m_startupDone)
                mox2::Debug(mox2::DT_Error, __FILE__, __LINE__, "")
                    << "Cannot read archive " << mox2::printableText(directory + archive, PATH_MAX);
        }
    };
    // A mod path listed again mounts nothing new: its copies would sit behind
    // the first ones and never be found first. A script that ran itself may
    // have listed the same path thousands of times.
    std::set<std::string> seen;
    std::vector<std::string> paths;
    for (const std::string& modPath : getCustomGame(modName).modPaths) {
        if (!seen.insert(modPath).second)
            continue;
        paths.push_back(modPath);
        for (const char* archive : contentArchives)
            mount(modPath + "Archives/", archive);
    }
    seen.clear();
    for (const std::string& modPath : getCustomGame(m_customGame.id).modPaths) {
        if (!seen.insert(modPath).second)
            continue;
        paths.push_back(modPath);
        mount(modPath + "Archives/", "menu.mxa");
        files->addMergeDirectory(modPath + "Archives/", "QzTarvish/Levels/", "");
    }
    // The server goes on without them; the operator is told once.
    for (const std::string& modPath : paths)
        if (mountedPerPath[modPath + "Archives/"] == 0 && m_emptyModPathsReported.insert(modPath).second)
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "Mod path " << mox2::printableText(modPath, PATH_MAX) << " mounted no archive";
    return ok;
}

} // namespace vorn::qz
