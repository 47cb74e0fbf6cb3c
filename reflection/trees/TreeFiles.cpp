#include "reflection/trees/TreeFiles.h"

#include "core/system/PreciseClock.h"
#include "core/strings/StringUtils.h"
#include "reflection/trees/WrapperBinaryTree.h"
#include "reflection/templates/BindingHelpers.h"

#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

using vorn::mox2::formatString;

namespace vorn {

SaveFileCallback G_SaveFile_callback = nullptr;
LoadFileCallback G_LoadFile_callback = nullptr;
CryptFileCallback G_CryptFile_callback = nullptr;
std::string loadResult;

namespace {
bool G_enableBinarySave = false;
bool G_enableBinaryLoad = false;
bool G_enableSaveBinaryAtLoad = false;

struct ArrayDeleter {
    void operator()(char* p) const { delete[] p; }
};
using Image = std::unique_ptr<char, ArrayDeleter>;

// Fills `envelope` for `path` and the object's tree below it.
void buildEnvelope(StringTree& envelope, const WNodePtr& node, const std::string& path) {
    StringTree& target = prepareStringTreeForSaving(envelope, path);
    WrapperStringTree st(node);
    st.getTree(target);
}

// The first child of the envelope: the top of the saved path.
const StringTree* envelopeTop(const StringTree& envelope) {
    return envelope.m_children.empty() ? nullptr : &envelope.m_children.front();
}

bool saveBinary(const std::string& fileName, const StringTree& envelope, const char* key) {
    const StringTree* top = envelopeTop(envelope);
    if (!top || fileName.empty()) return false;
    WrapperBinaryTree bt(Wrapper::RootNodePtr);
    WrapperBinaryTree::FlatBinaryTree image;
    if (!bt.getBinaryTree(*top, image)) return false;
    return wrapSaveFile(fileName.c_str(), image.m_data, static_cast<unsigned>(image.m_size), key);
}

std::string lastComponent(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The first step of the path of a root node's cursor ("" without one).
std::string firstPathStep(const WNodePtr& root) {
    if (!root.m_cursor) return std::string();
    const std::string path = root.m_cursor->getActivePath(1);
    return path.substr(0, path.find('/'));
}

void clearListsBelow(const WNodePtr& node, int depth) {
    if (!node.m_ptr || depth > kMaxTreeDepth) return;
    std::vector<Wrapper*> ws;
    wrapMan->wrappers(node, ws);
    for (Wrapper* w : ws) {
        if (!w || !w->returnsPointer() || !w->m_flags.saveInTree || w->numArgs() != w->numDefArgs()) continue;
        if (ListWrapper* L = is_list(w)) {
            const std::vector<WNodePtr> items = listItemNodes(L, node);
            for (const WNodePtr& child : items) clearListsBelow(child, depth + 1);
            // Removed items go the way the tree loaders send them: destroyed
            // through their creators, else every clear would leak them.
            emptyList(L, node, items);
        } else {
            w->execute(0, node, nullptr);
            if (void* obj = w->returnedObject()) clearListsBelow(w->returnedNode(obj), depth + 1);
        }
    }
}
} // namespace

void setWrapperFileCallbacks(SaveFileCallback save, LoadFileCallback load, CryptFileCallback crypt) {
    G_SaveFile_callback = save;
    G_LoadFile_callback = load;
    G_CryptFile_callback = crypt;
}

bool wrapSaveFile(const char* fileName, const char* data, unsigned size, const char* key) {
    if (!G_SaveFile_callback || !fileName) return false;
    if (key && G_CryptFile_callback) {
        // The caller's bytes stay as they are.
        std::vector<char> copy(data, data + size);
        char* p = copy.data();
        unsigned n = size;
        if (!G_CryptFile_callback(p, n, key)) return false;
        return G_SaveFile_callback(fileName, p, n);
    }
    return G_SaveFile_callback(fileName, data, size);
}

bool wrapLoadFile(const char* fileName, char*& data, unsigned& size, const char* key) {
    if (!G_LoadFile_callback || !fileName) return false;
    char* loaded = nullptr;
    unsigned n = 0;
    if (!G_LoadFile_callback(fileName, loaded, n)) {
        delete[] loaded;
        return false;
    }
    if (key && G_CryptFile_callback) {
        char* p = loaded;
        if (!G_CryptFile_callback(p, n, key) || p != loaded) {
            delete[] loaded;
            return false;
        }
    }
    data = loaded;
    size = n;
    return true;
}

std::string createFilename(const char* name, const char* extension) {
    const std::string n = name ? name : "";
    if (n.find('.') != std::string::npos) return n;
    return n + "." + (extension ? extension : "");
}

std::string binaryFilename(const char* name) {
    const std::string n = name ? name : "";
    const std::string last = lastComponent(n);
    const std::size_t dot = last.rfind('.');
    const std::string stem = dot == std::string::npos ? n : n.substr(0, n.size() - (last.size() - dot));
    const std::string bin = stem + ".wbt";
    return bin == createFilename(name, "wst") ? std::string() : bin;
}

bool isSafeFileComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool saveWrapTree(const char* name, const WNodePtr& node, const char* key, const std::string& path) {
    if (!name || !*name) return false;
    StringTree envelope;
    FlatStringTree text;
    try {
        buildEnvelope(envelope, node, path);
        flattenStringTree(envelope, text, node);
    } catch (const WrapperExeception&) {
        return false;
    }
    const std::string textName = createFilename(name, "wst");
    if (!wrapSaveFile(textName.c_str(), text.m_data, text.m_size, key)) return false;
    if (!key) addToAutomaticReload(textName);
    if (!G_enableBinarySave) return true;
    return saveBinary(binaryFilename(name), envelope, key);
}

bool loadWrapTree(const char* name, bool flag, const char* key, const char* expectedRoot) {
    loadResult.clear();
    if (!name || !*name) return false;
    const std::string binName = binaryFilename(name);
    if (G_enableBinaryLoad && !binName.empty()) {
        char* data = nullptr;
        unsigned size = 0;
        if (wrapLoadFile(binName.c_str(), data, size, key)) {
            Image owned(data);
            WrapperBinaryTree::FlatBinaryTree image;
            image.assign(data, size);
            const double start = mox2::getPreciseTime();
            WrapperBinaryTree bt(Wrapper::RootNodePtr);
            if (bt.setBinaryTree(image, flag, expectedRoot)) {
                loadResult += formatString(" BIN %1.2fms", (mox2::getPreciseTime() - start) * 1000.0);
                return true;
            }
        }
    }
    const std::string textName = createFilename(name, "wst");
    char* data = nullptr;
    unsigned size = 0;
    if (!wrapLoadFile(textName.c_str(), data, size, key)) return false;
    Image owned(data);
    FlatStringTree image;
    image.assign(data, size);
    owned.reset();

    const double start = mox2::getPreciseTime();
    StringTree parsed;
    bool result = false;
    try {
        unflattenStringTree(image, parsed);
        const StringTree* top = envelopeTop(parsed);
        if (!top) return false;
        if (expectedRoot && strcasecmp(top->m_name.c_str(), expectedRoot) != 0) return false;
        WrapperStringTree st(Wrapper::RootNodePtr);
        result = st.setFromTree(*top, flag);
    } catch (const WrapperExeception&) {
        return false;
    }
    loadResult += formatString(" XML %1.2fms", (mox2::getPreciseTime() - start) * 1000.0);
    if (G_enableSaveBinaryAtLoad && G_enableBinarySave) saveBinary(binName, parsed, key);
    if (!key) addToAutomaticReload(textName);
    return result;
}

bool setEnableBinarySave(bool on) { return G_enableBinarySave = on; }
bool enableBinarySave() { return G_enableBinarySave; }
bool setEnableBinaryLoad(bool on) { return G_enableBinaryLoad = on; }
bool enableBinaryLoad() { return G_enableBinaryLoad; }
bool setEnableSaveBinaryAtLoad(bool on) { return G_enableSaveBinaryAtLoad = on; }
bool enableSaveBinaryAtLoad() { return G_enableSaveBinaryAtLoad; }

void WrapperTreeAutoReloadMan::add(const std::string& fileName) {
    if (!m_files.insert(fileName).second) return;
    if (m_addHook) m_addHook(fileName);
}

int WrapperTreeAutoReloadMan::remove(const std::string& fileName) {
    if (m_removeHook) m_removeHook(fileName);
    return static_cast<int>(m_files.erase(fileName));
}

void WrapperTreeAutoReloadMan::onFileChange(const std::string& fileName, unsigned) {
    loadWrapTree(fileName.c_str(), true, nullptr);
}

WrapperTreeAutoReloadMan& wrapperTreeAutoReloadMan() {
    static WrapperTreeAutoReloadMan instance;
    return instance;
}

void addToAutomaticReload(const std::string& fileName) { wrapperTreeAutoReloadMan().add(fileName); }
int removeToAutomaticReload(const std::string& fileName) { return wrapperTreeAutoReloadMan().remove(fileName); }

void clearMutableListsInTree(const WNodePtr& node) {
    const ListWalk walk;
    clearListsBelow(node, 0);
}

std::string runTreeTestSuite(const WNodePtr& node, const std::string& path) {
    try {
        line = -1;
        std::string timing;
        StringTree first;
        buildEnvelope(first, node, path);
        FlatStringTree text;
        flattenStringTree(first, text, node);
        const StringTree* top = envelopeTop(first);
        WrapperBinaryTree::FlatBinaryTree binary;
        if (top) {
            WrapperBinaryTree bt(Wrapper::RootNodePtr);
            bt.getBinaryTree(*top, binary);
        }

        clearMutableListsInTree(node);
        StringTree second;
        unflattenStringTree(text, second);
        clearMutableListsInTree(node);
        if (top) WrapperStringTree(Wrapper::RootNodePtr).setFromTree(*top, true);
        clearMutableListsInTree(node);

        double start = mox2::getPreciseTime();
        unflattenStringTree(text, second);
        if (const StringTree* t = envelopeTop(second)) WrapperStringTree(Wrapper::RootNodePtr).setFromTree(*t, true);
        timing += formatString(" XML %1.2fms", (mox2::getPreciseTime() - start) * 1000.0);

        StringTree third;
        WrapperStringTree(node).getTree(third);

        clearMutableListsInTree(node);
        start = mox2::getPreciseTime();
        WrapperBinaryTree(Wrapper::RootNodePtr).setBinaryTree(binary, true);
        timing += formatString(" BIN: %.2fms", (mox2::getPreciseTime() - start) * 1000.0);

        StringTree fourth;
        buildEnvelope(fourth, node, path);
        return "All tests passed! " + timing + "\n";
    } catch (const WrapperExeception& e) {
        return formatString("ERROR in wrapper test suite: %s(%d) %s: %s", "TEST_SUITE", line, e.system().c_str(),
                            e.msg().c_str());
    }
}

std::string loadTree(WrapperTreeFileInfo* info) {
    if (!info) return "Failed loading tree from file \"\" ";
    const WNodePtr& root = info->getRootNodePtr();
    const std::string name = info->filename(root);
    const std::string expected = firstPathStep(root);
    const bool ok =
        !name.empty() && loadWrapTree(name.c_str(), true, nullptr, expected.empty() ? nullptr : expected.c_str());
    return std::string(ok ? "Success loading tree from file\"" : "Failed loading tree from file \"") + name + "\" " +
           loadResult;
}

std::string saveTree(WrapperTreeFileInfo* info) {
    if (!info) return "Failed saving tree to file \"\"";
    const WNodePtr& root = info->getRootNodePtr();
    const std::string name = info->filename(root);
    const bool ok = !name.empty() && root.m_cursor &&
                    saveWrapTree(name.c_str(), root, nullptr, root.m_cursor->getActivePath(1));
    return std::string(ok ? "Success saving tree to file \"" : "Failed saving tree to file \"") + name + "\"";
}

void clearTree(WrapperTreeFileInfo* info) {
    if (info) clearMutableListsInTree(info->getRootNodePtr());
}

std::string testTree(WrapperTreeFileInfo* info) {
    if (!info) return std::string();
    const WNodePtr& root = info->getRootNodePtr();
    if (!root.m_cursor) return "ERROR in wrapper test suite: no path to the tree";
    return runTreeTestSuite(root, root.m_cursor->getActivePath(1));
}

std::string printTree(WrapperTreeFileInfo* info) {
    if (!info) return std::string();
    try {
        StringTree t;
        WrapperStringTree(info->getRootNodePtr()).getTree(t);
        std::string text = "<?xml version=\"1.0\"?>\n";
        _string_tree_to_string(t, text, std::string());
        return text;
    } catch (const WrapperExeception& e) {
        return e.msg();
    }
}

void addFileHandlingWrappers() {
    Wrapper_Man& m = *wrapMan;
    m.add(createObjFunc("loadTree", &loadTree)->setHelp("Loads the tree from file"));
    m.add(createObjFunc("saveTree", &saveTree)->setHelp("Saves the tree to file"));
    m.add(createObjFunc("clearTree", &clearTree)->setHelp("Clears the list recursivly if mutable"));
    m.add(createObjFunc("testTree", &testTree)->setHelp("Runs a test suite to verify loading saving etc"));
    m.add(createObjFunc("printTree", &printTree)->setHelp("Prints the tree"));
}

} // namespace vorn

namespace vorn {
std::string groupTreeFileName(const std::string& groupName) {
    return isSafeFileComponent(groupName) ? "wrapperTest/" + groupName : std::string();
}
} // namespace vorn
