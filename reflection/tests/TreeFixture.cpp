/*
 * Provides what tree file tests need to run: a shared registry, file callbacks that read and write
 * below a temporary folder, and a fixture that resets the world around each test. SetUp enters the
 * registry first and then records the state a test may change. TearDown puts that state back and
 * leaves the registry as its last step. Both reach the self-test's value through testValue,
 * reading it before the test and writing it back after.
 */
#include "TreeFixture.h"

#include "core/strings/Encrypter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vorn;
using namespace vorn::mox2;
namespace fs = std::filesystem;

namespace rtest {

namespace {
// Empty data is refused before the disk is touched, so an earlier file of that name keeps its
// content. Parent folders are created first because opening an ofstream does not create them.
bool saveCb(const char* name, const char* data, unsigned size) {
    if (!size) return false;
    const fs::path p = fs::path(tempDir()) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, size);
    return static_cast<bool>(out);
}
bool loadCb(const char* name, char*& data, unsigned& size) {
    std::ifstream in(fs::path(tempDir()) / name, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    // The caller owns this buffer and releases it with delete[], as readTempFile does. An empty
    // file still gets one byte, so data is non-null while size is 0. No terminator is added.
    data = new char[s.size() ? s.size() : 1];
    s.copy(data, s.size());
    size = static_cast<unsigned>(s.size());
    return true;
}
bool cryptCb(char*& data, unsigned& size, const char* key) { return Encrypter::crypt(data, size, key); }
} // namespace

const std::string& tempDir() {
    // The folder is made once, on the first call. TearDown deletes it but the path stays the same,
    // and the next save recreates it through create_directories.
    static const std::string dir = [] {
        char tmpl[] = "/tmp/treefilesXXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir;
}

void installTempFileCallbacks() { setWrapperFileCallbacks(&saveCb, &loadCb, &cryptCb); }

std::string readTempFile(const std::string& name) {
    char* data = nullptr;
    unsigned size = 0;
    if (!loadCb(name.c_str(), data, size)) return std::string();
    std::string s(data, size);
    delete[] data;
    return s;
}

void writeTempFile(const std::string& name, const std::string& bytes) {
    const fs::path p = fs::path(tempDir()) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

bool tempFileExists(const std::string& name) { return fs::exists(fs::path(tempDir()) / name); }

namespace {
void bindInterfaceSet() {
    bindTestClasses();
    addWrapperInterfaceWrappers();
    wrapMan->add(createVar("testRoot", &w_test));
}
} // namespace

TestRegistry& interfaceRegistry() {
    static TestRegistry* const registry = new TestRegistry(&bindInterfaceSet);
    return *registry;
}

namespace {
// The self-test's one global value, "test_val" of the self-test node.
Wrapper* testValue(WNodePtr& node) {
    // The node is handed back as well because execute must be given the node that the lookup used.
    node = WNodePtr(w_test, typeid(W_Test*), false, nullptr, typeid(W_Test));
    return wrapMan->wrapper(node, "test_val");
}
} // namespace

void TreeFiles::SetUp() {
    interfaceRegistry().enter();
    resetWorld();
    reset_test_structs();
    installTempFileCallbacks();
    setEnableBinarySave(false);
    setEnableBinaryLoad(false);
    setEnableSaveBinaryAtLoad(false);
    m_reloadFiles = wrapperTreeAutoReloadMan().files();
    WNodePtr node;
    if (Wrapper* w = testValue(node)) w->execute(0, node, &m_testValue);
}

void TreeFiles::TearDown() {
    for (TestStruct* t : test_struct_vec) delete t;
    test_struct_vec.clear();
    setWrapperFileCallbacks(nullptr, nullptr, nullptr);
    setEnableBinarySave(false);
    setEnableBinaryLoad(false);
    setEnableSaveBinaryAtLoad(false);
    // This is a copy, so remove() cannot disturb the loop below. Names that were registered before
    // the test stay registered.
    const std::set<std::string> added = wrapperTreeAutoReloadMan().files();
    for (const std::string& name : added)
        if (!m_reloadFiles.count(name)) wrapperTreeAutoReloadMan().remove(name);
    // With an error code, a failed removal does not throw and the rest of the cleanup still runs.
    std::error_code ec;
    fs::remove_all(tempDir(), ec);
    WNodePtr node;
    if (Wrapper* w = testValue(node)) {
        w->primeArgument(node);
        w->setArgs({m_testValue});
        w->execute(1, node, nullptr);
    }
    resetWorld();
    interfaceRegistry().leave();
}

} // namespace rtest
