/*
 * Connects the io library to its surroundings: it lists classes and singletons for the class
 * manager, installs file hooks for reports, cell maps and settings trees, and publishes console
 * commands and constants. Module::init does the connecting, and close withdraws the commands and
 * the cell map opener. The hooks are free functions and static objects; those that use the file or
 * file change manager look up its global pointer at each call, so they can be installed before the
 * manager exists. Socket managers take a separate path, through a factory that must be set before
 * setSocketManager can make one.
 */
#include "io/module/IoModule.h"

#include <memory>
#include <sstream>

#include "console/Console.h"
#include "core/strings/Encrypter.h"
#include "core/diagnostics/Profiler.h"
#include "io/streams/AsyncMultiStream.h"
#include "io/input/ControlMapManager.h"
#include "io/files/File.h"
#include "io/files/FileChangeManager.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/input/PlayerInput.h"
#include "io/files/ResourceManager.h"
#include "io/module/System.h"

// The reflection library's tree-file callbacks are installed when its setter
// is part of the build.
#include "reflection/trees/TreeFiles.h"

namespace vorn::mox2::io {

// Null until the singleton machinery fills it through the address given in getSingletonList.
INetworkableInfoManager* networkableInfoManager = nullptr;
// Has no row in getSingletonList; setSocketManager fills it.
vorn::network::SocketManager* socketManager = nullptr;

namespace {

// A null constant initialiser takes effect before any dynamic initialisation, so it cannot
// overwrite a factory that another source file registers during static initialisation.
SocketManagerFactory g_socketManagerFactory = nullptr;

// A float written as a standard stream writes a double by default.
std::string floatText(float value)
{
    // Default stream formatting gives up to six significant digits without trailing zeros, so
    // -1.0f becomes "-1", where std::to_string would give "-1.000000".
    std::ostringstream out;
    out << static_cast<double>(value);
    return out.str();
}

// For whole numbers only; fractional values go through floatText, since the long parameter would
// cut them off.
IoConstant number(const char* name, long value)
{
    return {name, std::to_string(value)};
}

// Builds the constants in the order in which init publishes them. Numbers made from enumerators
// follow any renumbering in PlayerInput.h, but the name strings are typed by hand, so a new input
// needs its own row here. The two unnamed player inputs have no row.
std::vector<IoConstant> buildConstants()
{
    // The opening rows are literal texts and do not follow the build's settings. Further down,
    // c_PINumInput and c_PINone both publish 55, because PINone doubles as the input count.
    std::vector<IoConstant> constants = {
        {"c_Debug", "0"}, {"c_Release", "1"}, {"c_Xbox", "0"}, {"c_Win32", "1"}, {"c_Final", "1"},
        {"c_DTDebug", "0"}, {"c_DTInfo", "1"}, {"c_DTWarning", "2"}, {"c_DTAssert", "3"}, {"c_DTError", "4"},
        {"c_CMMinFallTime", floatText(kControlMapMinFallTime)},
        {"c_CMNonRepetive", floatText(kControlMapNonRepetive)},
        {"c_CMPushAndHold", floatText(kControlMapPushAndHold)},
        number("c_noAccess", noAccess),
        number("c_endUserAccess", endUserAccess),
        number("c_fullAccess", fullAccess),
        number("c_totalAccess", totalAccess),
        number("c_GIMenu", GIMenu),
        number("c_GIToggleConsole", GIToggleConsole),
        number("c_GIEscape", GIEscape),
        number("c_GIUp", GIUp),
        number("c_GIDown", GIDown),
        number("c_GILeft", GILeft),
        number("c_GIRight", GIRight),
        number("c_GIDelete", GIDelete),
        number("c_GIBack", GIBack),
        number("c_GIScript1", GIScript1),
        number("c_GIScript2", GIScript2),
        number("c_GIScript3", GIScript3),
        number("c_GIScript4", GIScript4),
        number("c_GIScript5", GIScript5),
        number("c_GIPageUp", GIPageUp),
        number("c_GIPageDown", GIPageDown),
        number("c_GIRightShift", GIRightShift),
        number("c_GILeftShift", GILeftShift),
        number("c_GILeftCtrl", GILeftCtrl),
        number("c_GIRightCtrl", GIRightCtrl),
        number("c_GILeftAlt", GILeftAlt),
        number("c_GIRightAlt", GIRightAlt),
        number("c_GIOk", GIOk),
        number("c_GITab", GITab),
        number("c_GIEnter", GIEnter),
        number("c_GICancel", GICancel),
        number("c_GIShow3dMap", GIShow3dMap),
        number("c_GIQuit", GIQuit),
        number("c_GIMouseLookX", GIMouseLookX),
        number("c_GIMouseLookY", GIMouseLookY),
        number("c_GIMouseWheelDown", GIMouseWheelDown),
        number("c_GIMouseWheelUp", GIMouseWheelUp),
        number("c_GIInGameMenu", GIInGameMenu),
        number("c_GISayAll", GISayAll),
        number("c_GISayTeam", GISayTeam),
        number("c_GIToolTip", GIToolTip),
        number("c_GIScreenShot", GIScreenShot),
        number("c_GITogglePause", GITogglePause),
        number("c_GIShowScoreBoard", GIShowScoreBoard),
        number("c_GIShowMapVote", GIShowMapVote),
        number("c_GIMusicList", GIMusicList),
        number("c_GINone", GINone),
        {"c_NIGhostAlways", floatText(-1.0f)},
        number("c_PIShowScoreBoard", PIShowScoreBoard),
        number("c_PIShowMapVote", PIShowMapVote),
        number("c_PIVoteYes", PIVoteYes),
        number("c_PIVoteNo", PIVoteNo),
        number("c_PILie", PILie),
        number("c_PICrouch", PICrouch),
        number("c_PIYaw", PIYaw),
        number("c_PIPitch", PIPitch),
        number("c_PIRoll", PIRoll),
        number("c_PIThrottle", PIThrottle),
        number("c_PIMouseLookX", PIMouseLookX),
        number("c_PIMouseLookY", PIMouseLookY),
        number("c_PICameraX", PICameraX),
        number("c_PICameraY", PICameraY),
        number("c_PINumInput", PINone),
        number("c_PIFire", PIFire),
        number("c_PIAltFire", PIAltFire),
        number("c_PIReload", PIReload),
        number("c_PIAction", PIAction),
        number("c_PIUse", PIUse),
        number("c_PIMouseLook", PIMouseLook),
        number("c_PIDrop", PIDrop),
        number("c_PIMap", PIMap),
        number("c_PIZoomMap", PIZoomMap),
        number("c_PINextItem", PINextItem),
        number("c_PIPrevItem", PIPrevItem),
        number("c_PICommunication", PICommunication),
        number("c_PIWalk", PIWalk),
        number("c_PIRun", PIRun),
        number("c_PIToggleCameraMode", PIToggleCameraMode),
        number("c_PICameraMode1", PICameraMode1),
        number("c_PICameraMode2", PICameraMode2),
        number("c_PICameraMode3", PICameraMode3),
        number("c_PICameraMode4", PICameraMode4),
        number("c_PIToggleCameraPrevious", PIToggleCameraPrevious),
        number("c_PINone", PINone),
        number("c_PIMenuSelect1", PIMenuSelect1),
        number("c_PIMenuSelect2", PIMenuSelect2),
        number("c_PIMenuSelect3", PIMenuSelect3),
        number("c_PIMenuSelect4", PIMenuSelect4),
        number("c_PIMenuSelect5", PIMenuSelect5),
        number("c_PIMenuSelect6", PIMenuSelect6),
        number("c_PIMenuSelect9", PIMenuSelect9),
        number("c_PIRadio1", PIRadio1),
        number("c_PIRadio2", PIRadio2),
        number("c_PIRadio3", PIRadio3),
        number("c_PIRadio4", PIRadio4),
        number("c_PIRadio5", PIRadio5),
        number("c_PIRadio6", PIRadio6),
        number("c_PIRadio7", PIRadio7),
        number("c_PIRadio8", PIRadio8),
        number("c_PIScreenShot", PIScreenShot),
        number("c_PIToolTip", PIToolTip),
        number("c_PISayAll", PISayAll),
        number("c_PISayTeam", PISayTeam),
    };
    // The music list: 16 repeats 15, from 17 on each is one less than its number.
    constants.push_back(number("c_MLEXIT", 0));
    static const char* const kMusic[] = {
        "c_MLPLAY1",  "c_MLPLAY2",  "c_MLPLAY3",  "c_MLPLAY4",  "c_MLPLAY5",  "c_MLPLAY6",  "c_MLPLAY7",
        "c_MLPLAY8",  "c_MLPLAY9",  "c_MLPLAY10", "c_MLPLAY11", "c_MLPLAY12", "c_MLPLAY13", "c_MLPLAY14",
        "c_MLPLAY15", "c_MLPLAY16", "c_MLPLAY17", "c_MLPLAY18", "c_MLPLAY19", "c_MLPLAY20", "c_MLPLAY21",
        "c_MLPLAY22", "c_MLPLAY23", "c_MLPLAY24", "c_MLPLAY25", "c_MLPLAY26", "c_MLPLAY27", "c_MLPLAY28",
        "c_MLPLAY29", "c_MLPLAY30", "c_MLPLAY31", "c_MLPLAY32", "c_MLPLAY33", "c_MLPLAY34",
    };
    // n is the number in the name, and the array starts at 0, hence the index n - 1. c_MLPLAY15
    // and c_MLPLAY16 both get 15, c_MLPLAY17 gets 16 and c_MLPLAY34 gets 33. The bound 34 must
    // match the length of kMusic.
    for (int n = 1; n <= 34; ++n)
        constants.push_back(number(kMusic[n - 1], n <= 15 ? n : n - 1));
    return constants;
}

} // namespace

const std::vector<IoConstant>& ioConsoleConstants()
{
    // Built on the first call and kept until exit, so later calls answer the same vector and
    // references to it stay valid.
    static const std::vector<IoConstant> constants = buildConstants();
    return constants;
}

std::list<ConsoleObject*>& ioConsoleObjects()
{
    // A function-local static exists from its first use, so code running during static
    // initialisation can add commands whatever order the source files are initialised in.
    static std::list<ConsoleObject*> list;
    return list;
}

SocketManagerFactory setSocketManagerFactory(SocketManagerFactory factory)
{
    // The earlier factory is handed back so that a caller can restore it later.
    SocketManagerFactory previous = g_socketManagerFactory;
    g_socketManagerFactory = factory;
    return previous;
}

vorn::network::SocketManager* setSocketManager()
{
    if (!g_socketManagerFactory)
        return nullptr;
    // Whatever the factory answers is stored, null included. Without a factory this line is not
    // reached and socketManager keeps its value.
    socketManager = g_socketManagerFactory();
    return socketManager;
}

// Four of these five ids are the default classes of rows in getSingletonList. The exception is
// CID_ControlMap, which has no singleton.
void Module::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_ControlMap, "vorn.mox2.io.ControlMap.Standard", &ControlMap::create});
    list.push_back({CID_NullInputDeviceManager, "vorn.mox2.io.InputDeviceManager.Null",
                    &NullInputDeviceManager::create});
    list.push_back({CID_NullResourceManager, "vorn.mox2.io.ResourceManager.Null", &NullResourceManager::create});
    list.push_back({CID_NullCacheManager, "vorn.mox2.io.CacheManager.Null", &NullCacheManager::create});
    list.push_back({CID_ControlMapManager, "vorn.mox2.io.ControlMapManager.Standard", &ControlMapManager::create});
}

// Each row ties a name to the address of a global pointer, an interface id and the id of the
// default class. The classes for the file manager, file change manager and batched streamer are
// listed by IOFileModule, so these rows depend on that module as well as on this one.
void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("FileManager", &fileManager, IID_IFileManager, CID_FileManager));
    list.push_back(makeSingletonRegInfo("FileChangeManager", &fileChangeManager, IID_IFileChangeManager,
                                        CID_FileChangeManager));
    list.push_back(makeSingletonRegInfo("ResourceManager", &resourceManager, IID_IResourceManager,
                                        CID_NullResourceManager));
    list.push_back(makeSingletonRegInfo("CacheManager", &cacheManager, IID_ICacheManager, CID_NullCacheManager));
    list.push_back(makeSingletonRegInfo("AsyncMultiStreamer", &asyncMultiStreamer, IID_IAsyncMultiStreamer,
                                        CID_AsyncMultiStreamer));
    list.push_back(makeSingletonRegInfo("InputDeviceManager", &inputDeviceManager, IID_IInputDeviceManager,
                                        CID_NullInputDeviceManager));
    list.push_back(makeSingletonRegInfo("ControlMapManager", &controlMapManager, IID_IControlMapManager,
                                        CID_ControlMapManager));
    list.push_back(makeSingletonRegInfo("NetworkableInfoManager", &networkableInfoManager,
                                        IID_INetworkableInfoManager, CID_NetworkableInfoManager));
}

namespace {

// Profiler reports are written through the virtual file system.
class FileManagerReportFiles : public IReportFiles {
public:
    // The pointer is tested first, so without a file manager every report counts as missing and no
    // write succeeds.
    bool fileExists(const std::string& name) override { return fileManager && fileManager->fileExists(name); }
    bool writeFile(const std::string& name, const void* data, unsigned length, bool truncate) override
    {
        return fileManager && fileManager->writeFile(name, data, length, truncate);
    }
};

// Static because init hands out its address, which has to stay valid after init returns.
FileManagerReportFiles g_reportFiles;

} // namespace

// No step's result is checked, so init answers true whenever it returns. What it installs are
// functions and static objects, none of which refer to this Module instance.
bool Module::init()
{
    // Installs the settings tree callbacks and the watch hooks together.
    addIOWrappers();
    setReportFiles(&g_reportFiles);
    setCellMapFileOpener(&openCellMapFile);
    mainConsoleObjects().registerConsoleObjects(ioConsoleObjects());
    mainConsoleObjects().registerTypeConversion("std::string", "string");
    System::resetExactTime();
    // Both texts come from the static constants list, so they outlive this loop.
    for (const IoConstant& constant : ioConsoleConstants())
        addConstantToAllConsoles(constant.name, constant.value);
    return true;
}

bool Module::close()
{
    // Takes the same list that init registered, so its objects must still be alive at this point.
    mainConsoleObjects().unregisterConsoleObjects(ioConsoleObjects());
    // Null withdraws openCellMapFile, the opener set by init.
    setCellMapFileOpener(nullptr);
    return true;
}

namespace {

// Loaded settings trees reload when the file change manager reports them.
class TreeReloadListener : public IFileChangeListener {
public:
    int addRef() override { return 2; } // static: never deleted
    // The count is fixed and never reaches zero, so a holder that releases its reference cannot
    // conclude that the object should be deleted.
    int release() override { return 1; }
    IBase* queryInterface(unsigned int iid) const override
    {
        // Casting away const is well defined here because g_treeReloadListener itself is not a
        // const object. No reference is counted for the answered pointer.
        if (iid == IID_IBase || iid == IID_IFileChangeListener)
            return const_cast<TreeReloadListener*>(this);
        return nullptr;
    }
    void onFileChange(const std::string& fileName, unsigned int flags) override
    {
        // Name and flags are passed on unchanged; deciding whether a tree has to reload is left to
        // the auto-reload manager.
        vorn::wrapperTreeAutoReloadMan().onFileChange(fileName, flags);
    }
};

// One listener serves all watched tree files, and the file name given to onFileChange tells them
// apart.
TreeReloadListener g_treeReloadListener;

void watchTreeFile(const std::string& fileName)
{
    // Without a file change manager the request is dropped, not kept for later.
    if (fileChangeManager)
        fileChangeManager->addListener(&g_treeReloadListener, fileName, 0);
}

void unwatchTreeFile(const std::string& fileName)
{
    // Uses the same listener and file name as watchTreeFile, so the name must be spelled as it was
    // when the watch was added.
    if (fileChangeManager)
        fileChangeManager->removeListener(&g_treeReloadListener, fileName);
}

} // namespace

void addIOWrappers()
{
    // The callbacks are passed in the order save, load, crypt.
    vorn::setWrapperFileCallbacks(&wrapSaveFile_callback, &wrapLoadFile_callback, &cryptFile_callback);
    vorn::wrapperTreeAutoReloadMan().setWatchHooks(&watchTreeFile, &unwatchTreeFile);
}

bool wrapSaveFile_callback(const char* fileName, const char* data, unsigned size)
{
    // Null data is accepted only together with size 0, which lets an empty tree file be written.
    if (!fileManager || !fileName || (!data && size != 0))
        return false;
    // The final true asks for truncation, so that a shorter save does not keep the tail of a
    // longer old file.
    return fileManager->writeFile(fileName, data, size, true);
}

bool wrapLoadFile_callback(const char* fileName, char*& data, unsigned& size)
{
    if (!fileName)
        return false;
    File file;
    // Up to here a failure leaves data and size untouched, so the caller has nothing to free.
    if (!file.open(fileName, FMOpen, FARead, 0))
        return false;
    const unsigned int fileSize = file.getSize();
    // An array new of length 0 still gives a non-null pointer. An empty file therefore answers
    // true with size 0 and an array that the caller must release with delete[].
    char* buffer = new char[fileSize];
    const unsigned int read = fileSize ? file.read(buffer, fileSize) : 0;
    file.close();
    // Set before the lengths are compared, so the caller owns the buffer even when the answer is
    // false. If a 100-byte file yields only 60 bytes, size is 60 and the result is false.
    data = buffer;
    size = read;
    return read == fileSize;
}

bool cryptFile_callback(char*& data, unsigned& size, const char* key)
{
    // A null key is refused before the buffer is touched, while an empty key is passed on to
    // Encrypter::crypt like any other.
    if (!key)
        return false;
    return Encrypter::crypt(data, size, key);
}

} // namespace vorn::mox2::io
