/*
 * Connects the level-of-detail code to the engine: it lists the classes and the singleton, sets up
 * the commands, the pool and the service object, and finds the targets the commands act on.
 * Templates and the manager are created through the class registry, while selectors are not listed
 * there because templates make them directly. The simple objects call in through lodServices,
 * which is set between init and close. The command targets come from whichever template is active
 * at the time of the call.
 */
#include "engine/effects/lod/ObjTemplLodModule.h"

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "engine/effects/lod/LodObject.h"
#include "engine/effects/lod/LodSelector.h"
#include "engine/effects/lod/LodSelectorTemplate.h"
#include "engine/effects/lod/LodSelectorTemplateManager.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"

namespace vorn::mox2::world {

// The list is built on the first call, so code that runs during static initialisation can use it
// whatever the order of the source files. Init and close must see this same list, hence the
// reference.
std::list<ConsoleObject*>& objTemplLodList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

// The face the simple objects reach levels of detail and mesh opacity by.
class LodServices final : public ILodServices {
public:
    void setComparisonLodSelectorValue(float value) override
    {
        // Any value but zero becomes 1. A plain cast to integer would turn 0.5 into 0 and leave
        // the selectors at level 0.
        DistCompareLodSelector2::m_comparisonLodSelectorValue = value != 0.0f ? 1 : 0;
    }

    // Passes the opacity on unchanged. False means there was no geometry or it offers no standard
    // mesh face, and then nothing was set.
    bool setOpacity(geom::IGeometry* geometry, float opacity) override
    {
        auto* mesh = geometry ? static_cast<geom::IStandardMesh*>(geometry->queryInterface(geom::IID_IStandardMesh))
                              : nullptr;
        if (!mesh)
            return false;
        mesh->setOpacity(opacity);
        return true;
    }

    // Searches from the object's first child, not the object itself. The flag is set on the
    // selector of the LOD object found, so the template and its other selectors keep theirs.
    // Without a child that matches, without a selector, or with one of another kind, the call does
    // nothing.
    void setUseDestroyedLod(IObject* object, bool on) override
    {
        if (!object)
            return;
        IObject* found = internalFindFirstChildOfCID(object->getChild(), CID_LodObjectTemplate,
                                                     CID_PlayerControlObjectTemplate);
        auto* lod = found ? static_cast<ILodObject*>(found->queryInterface(IID_ILodObject)) : nullptr;
        if (auto* selector = lod ? dynamic_cast<DistCompareLodSelector2*>(lod->getLodSelector()) : nullptr)
            selector->setUseDestroyedLod(on);
    }
};

LodServices theLodServices;

} // namespace

// The selector template names need the prefix, because lodSelectorTemplateClass puts it before the
// type name a script gives: "DistCompareSelector2" leads to CID_DistCompareLodSelectorTemplate2
// this way.
void ObjTemplLodModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_LodObjectTemplate, CLASSNAME_LodObjectTemplate, &ClassFactory<LodObjectTemplate>::create});
    list.push_back({CID_DistLodSelectorTemplate, std::string(LOD_SELECTOR_TEMPLATE_CLASS_PREFIX) + "DistanceSelector",
                    &ClassFactory<DistLodSelectorTemplate>::create});
    list.push_back({CID_CompareLodSelectorTemplate, std::string(LOD_SELECTOR_TEMPLATE_CLASS_PREFIX) + "CompareSelector",
                    &ClassFactory<CompareLodSelectorTemplate>::create});
    list.push_back({CID_DistCompareLodSelectorTemplate,
                    std::string(LOD_SELECTOR_TEMPLATE_CLASS_PREFIX) + "DistCompareSelector",
                    &ClassFactory<DistCompareLodSelectorTemplate>::create});
    list.push_back({CID_DistCompareLodSelectorTemplate2,
                    std::string(LOD_SELECTOR_TEMPLATE_CLASS_PREFIX) + "DistCompareSelector2",
                    &ClassFactory<DistCompareLodSelectorTemplate2>::create});
    list.push_back({CID_LodSelectorTemplateManager, CLASSNAME_LodSelectorTemplateManager,
                    &ClassFactory<LodSelectorTemplateManager>::create});
}

void ObjTemplLodModule::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("LodSelectorTemplateManager", &lodSelectorTemplateManager,
                                        IID_ILodSelectorTemplateManager, CID_LodSelectorTemplateManager));
}

bool ObjTemplLodModule::init()
{
    mainConsoleObjects().registerConsoleObjects(objTemplLodList());
    registerTemplateTypes();
    // The selector kinds share this pool, so it has to exist before a template makes its first
    // selector.
    PathLodSelector::initMemory();
    lodServices = &theLodServices;
    return true;
}

bool ObjTemplLodModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(objTemplLodList());
    // Cleared only while it still points here, so a service object installed by other code since
    // init stays in place.
    if (lodServices == &theLodServices)
        lodServices = nullptr;
    return true;
}

void ObjTemplLodModule::registerTemplateTypes()
{
    // Without an object template manager the type name is not registered, and init still succeeds.
    if (objectTemplateManager)
        objectTemplateManager->registerTemplateClass(CID_LodObjectTemplate, "LodObject");
}

// The commands' targets.

ILodObjectTemplate* getLodObjectTemplate()
{
    IObjectTemplate* active = objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
    return active ? static_cast<ILodObjectTemplate*>(active->queryInterface(IID_ILodObjectTemplate)) : nullptr;
}

// Every selector template kind answers this face, so null means there is no manager or no active
// template.
ILodSelectorTemplate* getLodSelectorTemplate()
{
    return queryActiveLodSelectorTemplate<ILodSelectorTemplate, IID_ILodSelectorTemplate>();
}

// Null also when the active template is of another kind, as each kind answers only its own
// specific face.
IDistLodSelectorTemplate* getDistLodSelectorTemplate()
{
    return queryActiveLodSelectorTemplate<IDistLodSelectorTemplate, IID_IDistLodSelectorTemplate>();
}

ICompareLodSelectorTemplate* getCompareLodSelectorTemplate()
{
    return queryActiveLodSelectorTemplate<ICompareLodSelectorTemplate, IID_ICompareLodSelectorTemplate>();
}

IDistCompareLodSelectorTemplate* getDistCompareLodSelectorTemplate()
{
    return queryActiveLodSelectorTemplate<IDistCompareLodSelectorTemplate, IID_IDistCompareLodSelectorTemplate>();
}

IDistCompareLodSelectorTemplate2* getDistCompareLodSelectorTemplate2()
{
    return queryActiveLodSelectorTemplate<IDistCompareLodSelectorTemplate2, IID_IDistCompareLodSelectorTemplate2>();
}

// The path belongs to the shared base, so this works for all four kinds.
IPathLodSelectorTemplate* getPathLodSelectorTemplate()
{
    return queryActiveLodSelectorTemplate<IPathLodSelectorTemplate, IID_IPathLodSelectorTemplate>();
}

// The type is resolved first, so an unknown one leaves the active template in place. A name
// already taken fails later, in the manager, and clears it: creating "Far" twice returns null the
// second time, and the commands that follow have no target until a template is made active again.
ILodSelectorTemplate* lodSelectorTemplate_create(const std::string& typeName, const std::string& name)
{
    unsigned int classId = 0;
    if (!lodSelectorTemplateManager || !lodSelectorTemplateClass(typeName, classId))
        return nullptr;
    return lodSelectorTemplateManager->createTemplate(classId, name);
}

bool lodSelectorTemplate_saveAll(const std::string&, const std::string&)
{
    // Neither the manager nor a template writes itself as script lines, so
    // nothing is opened or written.
    return false;
}

std::string lodSelectorTemplate_printScript()
{
    return {};
}

} // namespace vorn::mox2::world
