// fuzz-links: reflection core
// The binary tree reader over arbitrary bytes, applied to the reflection
// self-test records: it must reject or apply any image without reading
// outside it or running a wrapper on an object of a foreign class.
#include <cstddef>
#include <cstdint>

#include "reflection/wrappers/InterfaceWrappers.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/trees/WrapperBinaryTree.h"
#include "reflection/templates/Templates.h"

using namespace vorn;
using namespace vorn::mox2;

namespace {
void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    addWrapperSystemWrappers();
    addWrapperInterfaceWrappers();
    wrapMan->add(createVar("testRoot", &w_test));
}

void dropRecords() {
    for (TestStruct* t : test_struct_vec) delete t;
    test_struct_vec.clear();
}

void resetRecords() {
    dropRecords();
    test_struct_vec.push_back(new TestStruct());
    test_struct_vec.push_back(new Test_Struct_Inh());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    setUp();
    resetRecords();
    WrapperBinaryTree::FlatBinaryTree image;
    image.assign(data, size);
    WrapperBinaryTree(Wrapper::RootNodePtr).setBinaryTree(image, true);
    dropRecords();
    return 0;
}
