// Where settings scripts are loaded from and saved to, the start-up check of
// the player profile folders and settings scripts, and owner-only file
// permissions in the settings folders.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/QZMainNewRend/driver/DriverFiles.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

namespace vorn::qz {

namespace {

unsigned int realEffectiveUserId()
{
    return static_cast<unsigned int>(::geteuid());
}

UserIdSource effectiveUserId = realEffectiveUserId;

const char* const playerSettingsScripts[] = {"Controls.con", "Profile.con", "Video.con", "Sound.con",
                                             "GeneralOptions.con"};

// Paths on disk are lower-case, as the file system writes them.
std::string diskPath(const std::string& path)
{
    return mox2::io::UnixFileSystem::fixFileName(path);
}

// Creates the last folder of `relative` below `base`; `base` is the
// operator's, the folders below it are the server's and must not be links.
void makeFolder(const std::string& base, const std::string& relative)
{
    std::string reason;
    const int folder = openFolderBelow(diskPath(base), diskPath(relative), CreateFolders::Last, reason);
    if (folder >= 0)
        ::close(folder);
}

// Opens base + relative for writing as the settings writers will, creating
// the file (empty) and its missing folders; nothing below `base` may be a
// link. True when the file could be opened.
bool probeForWriting(const std::string& base, const std::string& relative)
{
    const std::string name = diskPath(relative);
    const size_t slash = name.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    // The settings folder itself is made as the operator named it.
    const std::string top = diskPath(base);
    for (size_t i = 1; i < top.size(); ++i)
        if (top[i] == '/')
            ::mkdir(top.substr(0, i).c_str(), 0700);
    std::string reason;
    const int folder = openFolderBelow(top, folderPart, CreateFolders::All, reason);
    if (folder < 0)
        return false;
    const int file = openRegularFileAt(folder, name.substr(folderPart.size()), name,
                                       mox2::io::UnixFileSystem::fileCreateMode(base + relative), reason);
    ::close(folder);
    if (file < 0)
        return false;
    ::close(file);
    return true;
}

// True when the folder `relative` below `base` is there and no link.
bool isRealFolder(const std::string& base, const std::string& relative)
{
    std::string reason;
    const int folder = openFolderBelow(diskPath(base), diskPath(relative), CreateFolders::None, reason);
    if (folder < 0)
        return false;
    ::close(folder);
    return true;
}

bool exists(const std::string& path)
{
    return mox2::io::fileManager && mox2::io::fileManager->fileExists(path);
}

int countEntries(const std::string& folder)
{
    mox2::io::FileInfoList list;
    return mox2::io::fileManager ? mox2::io::fileManager->findFiles(folder, true, list) : 0;
}

bool copy(const std::string& from, const std::string& to)
{
    return mox2::io::fileManager && mox2::io::fileManager->copyFile(diskPath(from), diskPath(to), false);
}

} // namespace

UserIdSource setEffectiveUserIdSource(UserIdSource source)
{
    UserIdSource previous = effectiveUserId;
    effectiveUserId = source ? source : realEffectiveUserId;
    return previous;
}

void removeWriteProtection(const std::string& path)
{
    // A link in a settings folder could point anywhere: leave it alone. Below
    // the settings folder no part of the path may be a link; elsewhere only
    // the file itself is checked.
    std::string base;
    const std::string settings = setup ? setup->getSettingsPath() : std::string();
    if (!settings.empty() && path.compare(0, settings.size(), settings) == 0)
        base = settings;
    const std::string relative = path.substr(base.size());
    const size_t slash = relative.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    const std::string name = diskPath(relative.substr(folderPart.size()));
    std::string reason;
    const int folder = base.empty() && !folderPart.empty()
                           ? ::open(diskPath(folderPart).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : openFolderBelow(diskPath(base), diskPath(folderPart), CreateFolders::None, reason);
    if (folder < 0)
        return;
    struct stat status;
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
        ::fchmodat(folder, name.c_str(), 0600, 0);
    ::close(folder);
}

bool Setup::isRestrictedUser() const
{
    return effectiveUserId() == 0;
}

std::string Setup::getValidLoadSettingsDir(const std::string& name) const
{
    return getSettingsPath() + name;
}

std::string Setup::getValidSaveSettingsDir(const std::string& name) const
{
    probeForWriting(getSettingsPath(), name);
    return getSettingsPath() + name;
}

void Setup::checkDefaultProfile()
{
    const std::string settings = getSettingsPath();
    if (!exists(settings + "Settings/Profiles"))
        makeFolder(settings, "Settings/Profiles");

    std::string base = settings;
    if (isRestrictedUser()) {
        const std::string documents = getMyDocumentsFolder() + "/Frontstrike Tarvish/";
        makeFolder(documents, settings);
        makeFolder(documents + settings, "/Settings");
        base = documents + settings;
    }
    if (!exists(base + "Settings/Profiles"))
        makeFolder(base, "Settings/Profiles");

    const bool defaultComplete = countEntries(base + "Settings/Profiles/Default") > 9;
    const bool customComplete = countEntries(base + "Settings/Profiles/Custom") > 9;
    if (!defaultComplete || !customComplete) {
        makeFolder(base, "Settings/Profiles/Default");
        makeFolder(base, "Settings/Profiles/Default/Controls");
        makeFolder(base, "Settings/Profiles/Custom");
        makeFolder(base, "Settings/Profiles/Custom/Controls");
    }

    bool allPresent = true;
    for (const char* script : playerSettingsScripts)
        allPresent = allPresent && exists(settings + "Settings/" + script);
    // A linked "Settings" folder would take the copies anywhere.
    if (allPresent || !isRealFolder(base, "Settings"))
        return;
    for (const char* script : playerSettingsScripts)
        copy(settings + "Settings/Default/" + script, base + "Settings/" + script);
    for (const char* script : playerSettingsScripts)
        removeWriteProtection(base + "Settings/" + script);
}

void Setup::checkSettingsFiles(const std::string& folder)
{
    if (!mox2::io::fileManager)
        return;
    mox2::io::FileInfoList list;
    mox2::io::fileManager->findFiles(folder, false, list);
    for (const mox2::io::FileInfo& entry : list)
        if (!entry.isDirectory)
            removeWriteProtection(folder + entry.name);
}

void Setup::copyProfile(const std::string& from, const std::string& to)
{
    static const char* const controls[] = {"Air.con", "Land.con", "Common.con", "Infantry.con"};
    static const char* const kept[] = {"Video.con", "VideoCustom.con", "Sound.con", "GeneralOptions.con"};
    for (const char* file : controls)
        copy(from + "Controls/" + file, to + "Controls/" + file);
    for (const char* file : controls)
        removeWriteProtection(to + "Controls/" + file);
    for (const char* file : kept)
        removeWriteProtection(to + file);
    copy(from + "SinglePlayerSettings.con", to + "SinglePlayerSettings.con");
    removeWriteProtection(to + "SinglePlayerSettings.con");
}

std::string Setup::getRestrcitedUserPrefix() const
{
    const std::string settings = getSettingsPath();
    const std::string probeName = settings + "Settings/TempFileName";
    if (probeForWriting(settings, "Settings/TempFileName")) {
        if (mox2::io::fileManager)
            mox2::io::fileManager->deleteFile(probeName);
        return settings;
    }
    return getMyDocumentsFolder() + "/Frontstrike Tarvish/" + "/" + settings + "/";
}

} // namespace vorn::qz
