// bench-links: WorldObjTemplBase GeomCollision
// The settings tree of 2,000 bundle templates with four children each,
// saved from "objectTemplateManager" and read back (files kept in memory),
// in ms per save and per load; and the template and child lists walked by
// index as the tree cursor asks for items, once going on from the current
// item and once restarting at the first item for every index (the cost the
// walk's resume rule avoids). Items are list items reached.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

#include "core/classes/ClassManager.h"
#include "core/memory/IMemoryPool.h"
#include "core/module/ModuleStartup.h"
#include "engine/WorldObjTemplBase/ObjTemplBaseModule.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/module/WorldModule.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/templates/ValueKindLayouts.h"

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

// 2,000 bundles with 4 children each give 10,000 list items for one full walk.
constexpr int kBundles = 2000;
constexpr int kChildren = 4;

// Stands in for the disk: maps a file name to its contents, so disk speed does not enter the
// timings.
std::map<std::string, std::string>& files()
{
    static std::map<std::string, std::string> stored;
    return stored;
}

bool saveFile(const char* name, const char* data, unsigned size)
{
    // Copies by length, so zero bytes inside the data are kept, and replaces an earlier save of
    // the same name.
    files()[name].assign(data, size);
    return true;
}

// Returns false for a name that was never saved and leaves both outputs untouched. Otherwise the
// caller receives a new array holding a copy, so the stored text cannot be changed through it.
bool loadFile(const char* name, char*& data, unsigned& size)
{
    auto it = files().find(name);
    if (it == files().end())
        return false;
    data = new char[it->second.size() + 1];
    std::memcpy(data, it->second.data(), it->second.size());
    // Reports the stored length only, without the extra byte allocated above.
    size = static_cast<unsigned>(it->second.size());
    return true;
}

// Leaves the data and its size as they are and reports success.
bool noCrypt(char*&, unsigned&, const char*)
{
    return true;
}

struct Bench {
    Bench()
    {
        addWrapperSystemWrappers();
        wrapMan->addType(new WTypeVec3("Vec3", '/', '/'));
        // The null entry marks the end of the table.
        static IModule* const table[] = {new Module(), new ObjectModule(), new ObjTemplBaseModule(), nullptr};
        static const DefaultClassSetting defaults[] = {{IID_IMemoryPool, CID_MemoryPool}};
        startModules(table, defaults, {});
        // Has to come before the first save below, which would otherwise not reach the in-memory
        // files.
        setWrapperFileCallbacks(&saveFile, &loadFile, &noCrypt);
        setEnableBinarySave(false);
        setEnableBinaryLoad(false);
        for (int i = 0; i < kBundles; ++i) {
            IObjectTemplate* t = objectTemplateManager->createTemplate("Bundle", "bundle" + std::to_string(i));
            t->release();
            auto* bundle = dynamic_cast<BundleTemplate*>(t);
            for (int c = 0; c < kChildren; ++c) {
                bundle->addTemplate("part" + std::to_string(c));
                // Child c was just added and so has index c. Its position differs from that of its
                // siblings: child 3 is placed at (3, 1, 2).
                bundle->getInfo(c)->setPosition(Vec3(static_cast<float>(c), 1, 2));
            }
        }
        manager = static_cast<ObjectTemplateManager*>(objectTemplateManager);
        root = WNodePtr(manager, typeid(ObjectTemplateManager*), true, nullptr, typeid(ObjectTemplateManager));
        templates = dynamic_cast<ListWrapper*>(wrapMan->wrapper(root, "objectTemplates"));
        // One save during setup gives the load benchmark something to read even when it runs
        // without the save benchmark.
        if (!saveWrapTree("templates", manager, "objectTemplateManager/", true, nullptr))
            throw std::runtime_error("the tree was not saved");
    }

    ObjectTemplateManager* manager = nullptr;
    WNodePtr root;
    ListWrapper* templates = nullptr;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_SaveTree(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        if (!saveWrapTree("templates", b.manager, "objectTemplateManager/", true, nullptr))
            state.SkipWithError("save failed");
    }
    // Size of the tree as last saved, read from the in-memory file.
    state.counters["bytes"] = static_cast<double>(files()["templates.wst"].size());
}
BENCHMARK(BM_SaveTree)->Unit(benchmark::kMillisecond);

void BM_LoadTree(benchmark::State& state)
{
    // Needed even though the load takes no Bench argument: the constructor registers the callbacks
    // and stores the tree.
    Bench& b = bench();
    for (auto _ : state) {
        if (!loadWrapTree("templates", true))
            state.SkipWithError("load failed");
    }
    (void)b;
}
BENCHMARK(BM_LoadTree)->Unit(benchmark::kMillisecond);

// Every template by index, and every child of each by index; `restart`
// finds each index by stepping from the first item.
template <bool restart>
long walkAll(Bench& b)
{
    const ListWalk walk;
    long reached = 0;
    auto at = [](ListWrapper* list, const WNodePtr& owner, int i) {
        // The qualified name switches off virtual dispatch and runs the base class's version,
        // while the plain call reaches the override of the actual list type. The choice depends on
        // a template parameter, so it costs nothing at run time.
        return restart ? list->ListWrapper::activateItem(owner, i) : list->activateItem(owner, i);
    };
    ListWrapper* children = nullptr;
    // There is no count to compare with: the walk ends at the first index that cannot be
    // activated.
    for (int i = 0; at(b.templates, b.root, i); ++i) {
        Wrapper* item = b.templates->listItem();
        // The item has to be executed before its returned object is read, as that object is the
        // bundle whose children are walked next.
        item->execute(0, b.root, nullptr);
        const WNodePtr bundle = item->returnedNode(item->returnedObject());
        // Looked up once, at the first bundle, and reused for the others. That works because the
        // owner is passed to each activation separately.
        if (!children)
            children = dynamic_cast<ListWrapper*>(wrapMan->wrapper(bundle, "children"));
        // Adds 1 for a child with a name and 0 for one with an empty name, which also makes the
        // walk read each name.
        for (int c = 0; at(children, bundle, c); ++c)
            reached += static_cast<long>(std::strlen(children->listItem()->name())) > 0;
        reached += 1;
    }
    return reached;
}

void BM_WalkByIndexResuming(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkAll<false>(b));
    // 2000 * (4 + 1) = 10,000 items per walk: each bundle and its four children.
    state.SetItemsProcessed(state.iterations() * kBundles * (kChildren + 1));
}
BENCHMARK(BM_WalkByIndexResuming)->Unit(benchmark::kMillisecond);

void BM_WalkByIndexRestarting(benchmark::State& state)
{
    Bench& b = bench();
    // Stepping from the first item costs i steps for index i, so the template list alone takes 0 +
    // 1 + ... + 1999 = 1,999,000 steps per walk.
    for (auto _ : state)
        benchmark::DoNotOptimize(walkAll<true>(b));
    state.SetItemsProcessed(state.iterations() * kBundles * (kChildren + 1));
}
BENCHMARK(BM_WalkByIndexRestarting)->Unit(benchmark::kMillisecond);

} // namespace
