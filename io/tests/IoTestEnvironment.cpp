// The io tests run with the file classes registered, as the server has them
// after start-up (the file systems create their buffered streams by class id).
#include "core/classes/ClassManager.h"
#include "io/module/IOFileModule.h"

#include <gtest/gtest.h>

namespace {

class IoClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!m_module) {
            m_module = new vorn::mox2::io::IOFileModule();
            vorn::mox2::classManager->registerServer(m_module);
        }
    }

private:
    vorn::mox2::io::IOFileModule* m_module = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_ioClasses =
    ::testing::AddGlobalTestEnvironment(new IoClassesEnvironment);

} // namespace
