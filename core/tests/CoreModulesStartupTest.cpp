// The core's own module shells go through the same start-up as the driver's
// table: registration, default classes, singletons, init, close.
#include "core/classes/ClassManager.h"
#include "core/module/FxModule.h"
#include "core/module/MathModule.h"
#include "core/module/ModuleStartup.h"
#include "core/module/RenderModule.h"
#include "core/math/RenderView.h"

#include <gtest/gtest.h>

using namespace vorn::mox2;

TEST(CoreModulesStartup, RenderViewSingletonIsFilledAndClosed)
{
    ClassManager manager;
    auto* renderModule = new rend::Module();
    auto* miscModule = new rend::MiscModule();
    auto* fxModule = new fx::Module();
    auto* mathModule = new MathModule();
    // The table ends with a null entry, so a new module goes before it.
    IModule* table[] = {renderModule, miscModule, fxModule, mathModule, nullptr};

    startModules(table, {}, {}, manager);
    // An ASSERT leaves the test at once, which keeps the next line from reading through a null
    // pointer.
    ASSERT_NE(rend::renderView, nullptr);
    EXPECT_NEAR(rend::renderView->getViewDistance(), 1000.0f, 1e-6f);

    std::string name;
    EXPECT_TRUE(manager.getClassName(rend::CID_RenderView, name));
    EXPECT_EQ(name, "vorn.mox2.rend.RenderView.Standard");
    unsigned int clsid = 0;
    EXPECT_TRUE(manager.getClassID("VORN.MOX2.REND.VERTEXBLOCK.MEMORY", clsid));
    EXPECT_EQ(clsid, 0xbfc82d9du);

    closeModules(table);
    // The casts give the braced list one element type; four different pointer types would not
    // compile. Modules are released only after closeModules has walked the table, since it still
    // needs the objects. Each was made by its own new and is released once here.
    for (IModule* module : {static_cast<IModule*>(renderModule), static_cast<IModule*>(miscModule),
                            static_cast<IModule*>(fxModule), static_cast<IModule*>(mathModule)})
        module->release();
}
