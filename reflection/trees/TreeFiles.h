#pragma once
// Saving reflected object trees to files and loading them back: the text
// form (".wst") always, the binary form (".wbt") beside it when switched on.
// All bytes go through three callbacks that the io module installs; a key
// text, when given, enciphers the files (obfuscation only). Also the
// automatic reload of loaded files, the tree self-test and the five
// commands of a tree file ("loadTree", "saveTree", "clearTree", "testTree",
// "printTree").

#include "reflection/trees/WrapperTreeFileInfo.h"
#include "reflection/templates/Templates.h"

#include <set>
#include <string>

namespace vorn {

using SaveFileCallback = bool (*)(const char* fileName, const char* data, unsigned size);
using LoadFileCallback = bool (*)(const char* fileName, char*& data, unsigned& size);
using CryptFileCallback = bool (*)(char*& data, unsigned& size, const char* key);

extern SaveFileCallback G_SaveFile_callback;
extern LoadFileCallback G_LoadFile_callback;
extern CryptFileCallback G_CryptFile_callback;

void setWrapperFileCallbacks(SaveFileCallback save, LoadFileCallback load, CryptFileCallback crypt);

bool wrapSaveFile(const char* fileName, const char* data, unsigned size, const char* key);
// On success `data` is a new array (array new) the caller frees.
bool wrapLoadFile(const char* fileName, char*& data, unsigned& size, const char* key);

// `name` as it stands when it holds a '.', else name + "." + extension.
std::string createFilename(const char* name, const char* extension);
// The binary file beside the text file of `name`: the stem of the last path
// component plus ".wbt"; empty when that would be the text file itself.
std::string binaryFilename(const char* name);

bool saveWrapTree(const char* name, const WNodePtr& node, const char* key, const std::string& path);
template <class T>
bool saveWrapTree(const char* name, T* object, const std::string& path, bool downcast, const char* key) {
    return saveWrapTree(name, WNodePtr(object, typeid(T*), downcast, nullptr, typeid(T)), key, path);
}
// `flag`: lists are emptied before their items are read. `key`: the cipher
// key text, or null. `expectedRoot`: when given, a file whose saved object
// does not hang below that root element is refused.
bool loadWrapTree(const char* name, bool flag, const char* key = nullptr, const char* expectedRoot = nullptr);

bool setEnableBinarySave(bool on);
bool enableBinarySave();
bool setEnableBinaryLoad(bool on);
bool enableBinaryLoad();
bool setEnableSaveBinaryAtLoad(bool on);
bool enableSaveBinaryAtLoad();

// Timing note of the last loadWrapTree (" XML 1.23ms" / " BIN 1.23ms").
extern std::string loadResult;

// The loaded files to reload when they change. The file-change watching
// lives above this library: it installs hooks that start and stop watching
// one file and calls onFileChange when one has changed.
class WrapperTreeAutoReloadMan {
public:
    using WatchHook = void (*)(const std::string& fileName);

    void setWatchHooks(WatchHook add, WatchHook remove) {
        m_addHook = add;
        m_removeHook = remove;
    }
    void add(const std::string& fileName);
    int remove(const std::string& fileName);
    void onFileChange(const std::string& fileName, unsigned flags);
    const std::set<std::string>& files() const { return m_files; }

private:
    std::set<std::string> m_files;
    WatchHook m_addHook = nullptr;
    WatchHook m_removeHook = nullptr;
};

WrapperTreeAutoReloadMan& wrapperTreeAutoReloadMan();
void addToAutomaticReload(const std::string& fileName);
int removeToAutomaticReload(const std::string& fileName);

// Empties every mutable list below `node`, bottom-up; the removed items are
// destroyed through their creators, as the tree loaders do.
void clearMutableListsInTree(const WNodePtr& node);
std::string runTreeTestSuite(const WNodePtr& node, const std::string& path);

std::string loadTree(WrapperTreeFileInfo* info);
std::string saveTree(WrapperTreeFileInfo* info);
void clearTree(WrapperTreeFileInfo* info);
std::string testTree(WrapperTreeFileInfo* info);
std::string printTree(WrapperTreeFileInfo* info);

void addFileHandlingWrappers();

// A single file-name component that is safe inside a path: not empty, not
// "." or "..", no '/', '\\' or control character.
bool isSafeFileComponent(const std::string& name);

} // namespace vorn
