// Where settings scripts are loaded from and saved to, the start-up check of
// the player profile folders and settings scripts, and owner-only file
// permissions in the settings folders.

#include <sys/stat.h>
#include <unistd.h>

#include "game/QZMainNewRend/Setup.h"
#include "io/File.h"
#include "io/FileManager.h"
#include "io/IoSingletons.h"
#include "io/UnixFileSystem.h"

namespace vorn::qz {

namespace {

// Default id source for isRestrictedUser, with the shape that UserIdSource needs.
unsigned int realEffectiveUserId()
{
    return static_cast<unsigned int>(::geteuid());
}

// Never null: setEffectiveUserIdSource puts realEffectiveUserId in place of a null source, so
// isRestrictedUser calls it without a test.
UserIdSource effectiveUserId = realEffectiveUserId;

// The scripts that checkDefaultProfile looks for, copies and makes writable, always as one set.
const char* const playerSettingsScripts[] = {"Controls.con", "Profile.con", "Video.con", "Sound.con",
                                             "GeneralOptions.con"};

// Paths on disk are lower-case, as the file system writes them.
std::string diskPath(const std::string& path)
{
    return mox2::io::UnixFileSystem::fixFileName(path);
}

// Creates one level only and ignores the result: an existing folder stays as it is, and a missing
// parent means no folder. Callers therefore go from the outer folder to the inner one.
void makeFolder(const std::string& path)
{
    ::mkdir(diskPath(path).c_str(), 0700);
}

// Also false while there is no file manager.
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

// Returns the source it replaces, so that a caller can put it back later.
UserIdSource setEffectiveUserIdSource(UserIdSource source)
{
    UserIdSource previous = effectiveUserId;
    effectiveUserId = source ? source : realEffectiveUserId;
    return previous;
}

void removeWriteProtection(const std::string& path)
{
    // A link in a settings folder could point anywhere: leave it alone.
    const std::string real = diskPath(path);
    struct stat status;
    // lstat looks at the link itself, so S_ISREG turns away links as well as folders; a missing
    // file ends here too.
    if (::lstat(real.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    ::chmod(real.c_str(), 0600);
}

bool Setup::isRestrictedUser() const
{
    return effectiveUserId() == 0;
}

std::string Setup::getValidLoadSettingsDir(const std::string& name) const
{
    return getSettingsPath() + name;
}

// The returned path does not depend on the probe. Opening an existing file comes first; creation
// is tried only when that fails, and can leave a new file behind.
std::string Setup::getValidSaveSettingsDir(const std::string& name) const
{
    const std::string candidate = getSettingsPath() + name;
    mox2::io::File probe;
    if (probe.open(candidate, mox2::io::FMOpen, mox2::io::FAWrite, 0) ||
        probe.open(candidate, mox2::io::FMCreate, mox2::io::FAWrite, 0))
        probe.close();
    return candidate;
}

// Prepares the profile folders first, then fills in the settings scripts unless the whole set is
// already there.
void Setup::checkDefaultProfile()
{
    const std::string settings = getSettingsPath();
    if (!exists(settings + "Settings/Profiles"))
        makeFolder(settings + "Settings/Profiles");

    std::string base = settings;
    // For user id 0 the profiles move below the documents folder, with the settings path repeated
    // inside it; everyone else keeps base equal to settings.
    if (isRestrictedUser()) {
        const std::string documents = getMyDocumentsFolder() + "/Frontstrike Tarvish/";
        makeFolder(documents + settings);
        makeFolder(documents + settings + "/Settings");
        base = documents + settings;
    }
    if (!exists(base + "Settings/Profiles"))
        makeFolder(base + "Settings/Profiles");

    // Ten entries or more count as complete, nine do not. Without a file manager the count is 0,
    // so the folders are made.
    const bool defaultComplete = countEntries(base + "Settings/Profiles/Default") > 9;
    const bool customComplete = countEntries(base + "Settings/Profiles/Custom") > 9;
    if (!defaultComplete || !customComplete) {
        makeFolder(base + "Settings/Profiles/Default");
        makeFolder(base + "Settings/Profiles/Default/Controls");
        makeFolder(base + "Settings/Profiles/Custom");
        makeFolder(base + "Settings/Profiles/Custom/Controls");
    }

    // Looks below settings, not below base. After the first missing script the && skips the
    // remaining lookups.
    bool allPresent = true;
    for (const char* script : playerSettingsScripts)
        allPresent = allPresent && exists(settings + "Settings/" + script);
    if (allPresent)
        return;
    // One missing script is enough to copy the whole set from the Default folder.
    for (const char* script : playerSettingsScripts)
        copy(settings + "Settings/Default/" + script, base + "Settings/" + script);
    // Comes after the copying, since removeWriteProtection does nothing for a file that is not
    // there.
    for (const char* script : playerSettingsScripts)
        removeWriteProtection(base + "Settings/" + script);
}

// Names are appended to the folder directly, so it must end with a slash.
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

// Both folders must end with a slash. The scripts in `kept` are not copied: those already in the
// target only get owner access.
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

// Decides by really writing, not by the user id: if the probe file opens or can be created, the
// settings path itself is the answer, otherwise a folder below the documents folder.
std::string Setup::getRestrcitedUserPrefix() const
{
    const std::string settings = getSettingsPath();
    const std::string probeName = settings + "Settings/TempFileName";
    mox2::io::File probe;
    if (probe.open(probeName, mox2::io::FMOpen, mox2::io::FAWrite, 0) ||
        probe.open(probeName, mox2::io::FMCreate, mox2::io::FAWrite, 0)) {
        // The probe is closed before it is deleted, so no file of that name remains.
        probe.close();
        if (mox2::io::fileManager)
            mox2::io::fileManager->deleteFile(probeName);
        return settings;
    }
    return getMyDocumentsFolder() + "/Frontstrike Tarvish/" + "/" + settings + "/";
}

} // namespace vorn::qz
