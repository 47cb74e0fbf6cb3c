#pragma once
// Registry with the interface wrappers and self-test types, a root variable
// "testRoot" that reaches the self-test node, and file callbacks over a
// temporary folder.

#include "TestBindings.h"
#include "reflection/wrappers/InterfaceWrappers.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/trees/TreeFiles.h"

#include <set>
#include <string>

namespace rtest {

// The test classes, the interface wrappers, the self-test types and
// "testRoot"; kept for the whole run.
TestRegistry& interfaceRegistry();
// The temporary folder the file callbacks of installTempFileCallbacks use.
const std::string& tempDir();
void installTempFileCallbacks();
std::string readTempFile(const std::string& name);
void writeTempFile(const std::string& name, const std::string& bytes);
bool tempFileExists(const std::string& name);

class TreeFiles : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::set<std::string> m_reloadFiles;  // registered for reload before the test
    std::string m_testValue;              // "test_val" before the test
};

} // namespace rtest
