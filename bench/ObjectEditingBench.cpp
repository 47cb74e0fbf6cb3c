// Objects placed by a level script: 2,000 "Object.create" lines, each
// followed by a reflection-path position line, run through the console as
// one script, against the same objects made and placed in code through the
// editing service. Reported per object (the counters' time / objects).
//
// bench-links: tools world geometry io console reflection core
// bench-sources: console/ConsoleReflectionBridge.cpp

#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "console/Console.h"
#include "console/ConsoleHooks.h"
#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/module/ModuleBase.h"
#include "engine/tools/ObjectAdmin.h"
#include "engine/tools/ObjectModule.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/module/WorldWrappers.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// Compares placing objects through console script lines with placing them by direct calls. Both
// benchmarks call startOnce for the class registrations, then in each iteration build a world with
// makeWorld, fill it under the clock and take it down with dropWorld while the clock is paused.
// The world lives in the global objectManager and objectTemplateManager, so just one can exist at
// a time. Both take positions from placeOf, so the two results differ by the route and not by the
// layout.
constexpr int kObjects = 2000;

// Adds the template manager and the camera template to the class list, so that makeWorld can ask
// the class manager for them by class id.
class BenchClasses : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override
    {
        list.push_back({CID_ObjectTemplateManager, "vorn.mox2.world.ObjectTemplateManager.Bench",
                        &ClassFactory<ObjectTemplateManager>::create});
        list.push_back({CID_CameraTemplate, "vorn.mox2.world.ObjectTemplate.BenchCamera",
                        &ClassFactory<CameraTemplate>::create});
    }
};

// Serves the script from memory: whatever name is asked for, the reader gets the same text, so no
// file access enters the timing.
struct OneScript : io::ScriptFileSource {
    std::string text;
    Result readScript(const std::string&, std::string& out, std::string& realName, bool& fromArchive) override
    {
        out = text;
        realName = "level/placed.con";
        fromArchive = false;
        return Result::Ok;
    }
};

void startOnce()
{
    // The static's initialiser runs on the first call only, so both benchmarks can call this in
    // either order. Each object module is registered before its init.
    static const bool started = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        auto* objects = new world::ObjectModule();
        classManager->registerServer(objects);
        classManager->registerServer(new BenchClasses());
        objects->init();
        auto* tools = new tool::ObjectModule();
        classManager->registerServer(tools);
        tools->init();
        addWorldWrappers();
        return true;
    }();
    (void)started;
}

// A fresh world with the crate template; torn down by the caller.
void makeWorld()
{
    objectManager = static_cast<IObjectManager*>(classManager->createInstance(CID_ObjectManager, IID_IObjectManager, nullptr));
    objectManager->initGrid(Vec2(-4096, -4096), Vec2(4096, 4096), 0, Vec3());
    objectTemplateManager = static_cast<IObjectTemplateManager*>(
        classManager->createInstance(CID_ObjectTemplateManager, IID_IObjectTemplateManager, nullptr));
    objectTemplateManager->registerTemplateClass(CID_CameraTemplate, "Camera");
    objectTemplateManager->registerTemplateClass(CID_SimpleObjectTemplate, "SimpleObject");
    // Nothing here adds the template to a manager explicitly, yet it is later found as "crate":
    // making and naming it enters it, so objectTemplateManager must be set by then. The release
    // gives up the local reference.
    auto* crate = new SimpleObjectTemplate();
    crate->setName("crate");
    crate->release();
}

// Must follow each makeWorld, which overwrites both globals without releasing what they held. The
// active object is cleared while its manager still exists, and the templates go after the object
// manager.
void dropWorld()
{
    objectManager->setActiveObject(nullptr);
    objectManager->release();
    objectManager = nullptr;
    objectTemplateManager->deleteAll();
    objectTemplateManager->release();
    objectTemplateManager = nullptr;
}

Vec3 placeOf(int i)
{
    // Rows of 64, 4 units apart: object 65 stands at (4, 0, 4), and the last, 1999, at (60, 0,
    // 124), well inside the grid.
    return Vec3(static_cast<float>(i % 64) * 4.0f, 0.0f, static_cast<float>(i / 64) * 4.0f);
}

void BM_PlacedByScript(benchmark::State& state)
{
    startOnce();
    OneScript script;
    for (int i = 0; i < kObjects; ++i) {
        const Vec3 p = placeOf(i);
        // to_string writes six decimals, so object 65 gets 4.000000/0.000000/4.000000; whole
        // multiples of 4 lose nothing in the text.
        script.text += "Object.create crate\nobject.absolutePosition " + std::to_string(p.x) + "/" +
                       std::to_string(p.y) + "/" + std::to_string(p.z) + "\n";
    }
    io::ScriptFileSource* previous = io::setScriptFileSource(&script);
    for (auto _ : state) {
        state.PauseTiming();
        makeWorld();
        state.ResumeTiming();
        io::mainConsole->run("level/placed.con");
        state.PauseTiming();
        dropWorld();
        state.ResumeTiming();
    }
    // The script is a local, so the previous source has to be back before it goes out of scope.
    io::setScriptFileSource(previous);
    state.counters["us_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlacedByScript)->Unit(benchmark::kMillisecond);

void BM_PlacedInCode(benchmark::State& state)
{
    startOnce();
    for (auto _ : state) {
        state.PauseTiming();
        makeWorld();
        // Looked up afresh in every iteration, since dropWorld deletes the templates and a pointer
        // from the last world would dangle.
        const IObjectTemplate* crate = objectTemplateManager->getTemplate("crate");
        state.ResumeTiming();
        for (int i = 0; i < kObjects; ++i) {
            IObject* object = tool::objectTemplateAdm.createObject(crate);
            object->setAbsolutePosition(placeOf(i));
        }
        state.PauseTiming();
        dropWorld();
        state.ResumeTiming();
    }
    // Total objects over time, inverted to seconds per object: 3 iterations in 30 ms make 6,000
    // objects, or 5e-6 each.
    state.counters["us_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlacedInCode)->Unit(benchmark::kMillisecond);

} // namespace
