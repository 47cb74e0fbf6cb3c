#pragma once
// The level-of-detail module: the LOD object template and the selector
// template classes, the "LodSelectorTemplateManager" singleton, the
// selectors' pool, the "LodObject" template type, the level-of-detail face
// of the simple objects and the 25 level-of-detail console commands.

#include <list>
#include <string>

#include "core/module/ModuleBase.h"
#include "engine/effects/lod/LodInterfaces.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::world {

std::list<ConsoleObject*>& objTemplLodList();

class ObjTemplLodModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;

    // Gives the object template registry the type name "LodObject".
    static void registerTemplateTypes();
};

// What the commands act on, fetched anew on every call.
ILodObjectTemplate* getLodObjectTemplate();
// The active selector template as interface Iid, or null.
template <class I, unsigned int Iid>
I* queryActiveLodSelectorTemplate()
{
    if (!lodSelectorTemplateManager)
        return nullptr;
    ILodSelectorTemplate* active = lodSelectorTemplateManager->getActive();
    return active ? static_cast<I*>(active->queryInterface(Iid)) : nullptr;
}
ILodSelectorTemplate* getLodSelectorTemplate();
IDistLodSelectorTemplate* getDistLodSelectorTemplate();
ICompareLodSelectorTemplate* getCompareLodSelectorTemplate();
IDistCompareLodSelectorTemplate* getDistCompareLodSelectorTemplate();
IDistCompareLodSelectorTemplate2* getDistCompareLodSelectorTemplate2();
IPathLodSelectorTemplate* getPathLodSelectorTemplate();

// The selector template of that type, named after its name; null (the
// active template stays) when no class has that type name.
ILodSelectorTemplate* lodSelectorTemplate_create(const std::string& typeName, const std::string& name);
// No class writes itself as script lines: false, and no file is touched.
bool lodSelectorTemplate_saveAll(const std::string& file, const std::string& folder);
// The active template's script lines; empty for the same reason.
std::string lodSelectorTemplate_printScript();

} // namespace vorn::mox2::world
