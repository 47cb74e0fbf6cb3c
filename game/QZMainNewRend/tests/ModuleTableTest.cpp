// The module table as the start-up runs it: the standard resource and cache
// managers can be created by name, while the server's singletons stay the
// null versions.

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "core/ClassManager.h"
#include "io/IoSingletons.h"
#include "io/ResourceManager.h"

using namespace vorn::mox2;

TEST(ModuleTable, ResourceModuleRegistersStandardManagersBesideNullSingletons)
{
    drivertest::startEngineOnce();
    struct Case {
        const char* name;
        unsigned int iid;
    };
    for (const Case& c : {Case{"vorn.mox2.io.ResourceManager.Standard", io::IID_IResourceManager},
                          Case{"vorn.mox2.io.CacheManager.Standard", io::IID_ICacheManager}}) {
        IBase* made = classManager->createInstance(c.name, c.iid, nullptr);
        ASSERT_NE(made, nullptr) << c.name;
        made->release();
    }
    ASSERT_NE(io::resourceManager, nullptr);
    ASSERT_NE(io::cacheManager, nullptr);
    EXPECT_NE(io::resourceManager->queryInterface(io::IID_IResourceManager), nullptr);
    // The null resource manager keeps no statistics; the standard one would.
    EXPECT_EQ(io::resourceManager->queryInterface(io::IID_IResourceStats), nullptr);
}
