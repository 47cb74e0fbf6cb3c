// fuzz-links: reflection core
// Loading a text settings tree (".wst") onto live objects, the self-test
// records below "testRoot": any file either loads or is refused, never a
// crash; and what a load leaves saves to a text that loads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reflection/wrappers/InterfaceWrappers.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/trees/TextTreeFile.h"
#include "reflection/trees/TreeFiles.h"

using namespace vorn;
using namespace vorn::mox2;

namespace {

// The bytes the load callback hands out as the file.
std::string g_file;

bool loadFile(const char*, char*& data, unsigned& size) {
    data = new char[g_file.size() + 1];
    std::memcpy(data, g_file.data(), g_file.size());
    size = static_cast<unsigned>(g_file.size());
    return true;
}

bool load(std::string text) {
    g_file = std::move(text);
    return loadWrapTree("settings", true, nullptr, "testRoot");
}

void bind() {
    addWrapperSystemWrappers();
    addWrapperInterfaceWrappers();
    wrapMan->add(createVar("testRoot", &w_test));
    setWrapperFileCallbacks(nullptr, &loadFile, nullptr);
    // The record list is a global that exit destroys; its records go first.
    std::atexit([] {
        for (TestStruct* t : test_struct_vec) delete t;
        test_struct_vec.clear();
    });
}

// Every input starts on three fresh records and the global at its default.
void resetRecords() {
    reset_test_structs();
    if (!load("<?xml version=\"1.0\"?>\n<WRAPPER_TREE VERS=\"1.1\"><testRoot test_val=\"3.14\"/></WRAPPER_TREE>"))
        std::abort();
}

std::string saved() {
    StringTree root;
    StringTree& top = prepareStringTreeForSaving(root, "testRoot/");
    WrapperStringTree(WNodePtr(w_test, typeid(W_Test*), false, nullptr, typeid(W_Test))).getTree(top);
    FlatStringTree image;
    flattenStringTree(root, image, WNodePtr());
    return std::string(image.m_data, image.m_size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound = (bind(), true);
    (void)bound;
    if (size > (1u << 20)) return 0;
    resetRecords();
    load(std::string(reinterpret_cast<const char*>(data), size));
    // Whatever was applied, also by a load that failed halfway, is a state
    // the program saves and restores.
    const std::string first = saved();
    if (!load(first)) std::abort();
    if (saved() != first) std::abort();
    return 0;
}
