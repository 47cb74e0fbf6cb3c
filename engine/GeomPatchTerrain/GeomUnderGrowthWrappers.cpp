/*
 * Fills the reflection registry, wrapMan, with the names through which the growth managers, their
 * materials and types, and the patch terrain template are read and set. The vegetation entries go
 * in through addWrappers, which ties both managers to their common base, publishes the two global
 * pointers, and then adds the settings, files and lists. The terrain entries have a registration
 * function of their own. Each of the two keeps a static flag, so a second call adds nothing. A
 * static initializer at the end hands the vegetation function to the geometry module while the
 * program loads.
 */
#include "engine/GeomPatchTerrain/GeomUnderGrowthWrappers.h"

#include "engine/GeomPatchTerrain/OverGrowthManager.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/geometry/module/GeomWrappers.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FileHandling.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ListWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"

namespace vorn::mox2::geom {

namespace {

using Materials = std::vector<GrowthManager::Material*>;
using Types = std::vector<GrowthManager::Type*>;

// The list naming functions, in the form the child lists call them.
template <class Owner, class Cont, std::string (*F)(Owner*, Cont&, typename Cont::iterator)>
struct NameBy {
    // The naming function is a template argument, so the object holds no data; the call passes it
    // a copy of the iterator.
    std::string operator()(Owner* owner, Cont& cont, const typename Cont::iterator& it) const
    {
        return F(owner, cont, it);
    }
};

// A property with a range: clamped into [lo, hi] when set.
template <class W, class T>
W* ranged(W* w, T lo, T hi)
{
    // Returns the pointer it was given, so it nests inside wrapMan->add and unsaved. Both bounds
    // deduce one T, so they must be written in the same type, as with 0u and 4096u for the map
    // side below.
    w->setClamping(lo, hi);
    return w;
}

// An entry that a saved tree leaves out.
template <class W>
W* unsaved(W* w)
{
    w->m_flags.saveInTree = false;
    return w;
}

// A "FILE" entry for a manager and the one for the bindings it is declared on.
template <class M>
void addFileEntry(const char* fileName)
{
    // M cannot be deduced from the file name, so each call spells out the manager type.
    wrapMan->add(createFileHandlingWrapper<M>(fileName));
}

// The properties of the growth managers' common base.
void addGrowthManagerEntries()
{
    using G = GrowthManager;
    wrapMan->add(unsaved(createObjVarProp("enable", &G::enable))->setHelp("Enables/disables the undergrowth"));
    wrapMan->add(unsaved(createObjVarProp("drawDebugCorners", &G::drawDebugCorners)));
    wrapMan->add(ranged(createObjVarProp("fadeRange", &G::fadeRange), 0.0f, 1.0f)
                     ->setHelp("The amount of fading of the undergrowth patches"));
    // Goes through the setter and not the field, because setViewDistance also recomputes
    // patchSize; a bare write would leave the patches sized for the old distance.
    wrapMan->add(ranged(createMethProp("viewDistance", &G::getViewDistance, &G::setViewDistance), 0.0f, 2000.0f));
    wrapMan->add(ranged(createMethProp("densityScale", &G::getDensityScale, &G::setDensityScale), 0.0f, 1.0f));
    wrapMan->add(unsaved(ranged(createObjVarProp("closeToGroundFadeHeight", &G::closeToGroundFadeHeight), 0.0f, 10.0f)));
    wrapMan->add(unsaved(ranged(createObjVarProp("closeToGroundFadeAlpha", &G::closeToGroundFadeAlpha), 0.0f, 1.0f)));
    wrapMan->add(unsaved(ranged(createObjVarProp("closeToGroundFadeDist", &G::closeToGroundFadeDist), 0.0f, 1000.0f)));
    wrapMan->add(createMeth("regeneratedPatches", &G::regeneratedPatches));
    wrapMan->add(createObjVarProp("materialMapFilename", &G::materialMapFilename));
    // The range also lets through sides that are no power of two, such as 1000.
    // GrowthManager::init puts those back to the side the map already had.
    wrapMan->add(ranged(createObjVarProp("materialMapSideSize", &G::materialMapSideSize), 0u, 4096u));
    // The reload works with the side that init took over, so a new materialMapSideSize does not
    // act through a reload alone.
    wrapMan->add(createMeth("reloadMaterialMap", &G::loadMaterialMap));
}

void addOverGrowthEntries()
{
    using O = OverGrowthManager;
    wrapMan->add(ranged(createObjVarProp("closeDistPercentage", &O::closeDistPercentage), 0.0f, 1.0f));
    wrapMan->add(createObjVar("closeDistCurrentlyInUse", &O::closeDistCurrentlyInUse)->setIsReadProperty(true));
    wrapMan->add(unsaved(ranged(createObjVarProp("closeDistFade", &O::closeDistFade), 0.0f, 1.0f)));
    wrapMan->add(unsaved(ranged(createObjVarProp("closeDistLodFactor", &O::closeDistLodFactor), 0.0f, 10000.0f)));
    // The drawing and culling switches are marked unsaved, so a saved settings tree does not carry
    // them.
    wrapMan->add(unsaved(createObjVarProp("drawFar", &O::drawFar)));
    wrapMan->add(unsaved(createObjVarProp("drawClose", &O::drawClose)));
    wrapMan->add(unsaved(createObjVarProp("estObjMaxRadius", &O::estObjMaxRadius)));
    wrapMan->add(unsaved(createObjVarProp("camDistOffset", &O::camDistOffset)));
    // The property name differs from the member behind it, importSceneObjectsEnabled. This one
    // does go into the saved tree.
    wrapMan->add(createObjVarProp("importSceneObjects", &O::importSceneObjectsEnabled));
    wrapMan->add(createMeth("exportSceneObjects", &O::exportSceneObjects));
    wrapMan->add(unsaved(createObjVarProp("cullerGlobalEnable", &O::cullerGlobalEnable)));
    wrapMan->add(unsaved(createObjVarProp("cullerRadiusEnable", &O::cullerRadiusEnable)));
    wrapMan->add(unsaved(createObjVarProp("cullerRayEnable", &O::cullerRayEnable)));
    wrapMan->add(unsaved(createObjVarProp("cullerAllEnable", &O::cullerAllEnable)));
    wrapMan->add(unsaved(createObjVarProp("cullerFrustumEnable", &O::cullerFrustumEnable)));
}

void addTypeEntries()
{
    using T = GrowthManager::Type;
    // The name is what getGeomInfoInx looks up. The resulting index is kept in the type and used
    // when patches are generated.
    wrapMan->add(createObjVarProp("geometryName", &T::geometryName));
    // The types of a material share one random draw, so their probabilities add up: with 0.3 and
    // 0.2, about half the draws on that material give no plant.
    wrapMan->add(ranged(createObjVarProp("probability", &T::probability), 0.0f, 1.0f));
    wrapMan->add(createObjVarProp("minRadiusDistToEquals", &T::minRadiusDistToEquals)
                     ->setHelp("The closest radius distance between similar objects, it's scaled with the scale"));
    wrapMan->add(createObjVarProp("minRadiusDistToOthers", &T::minRadiusDistToOthers)
                     ->setHelp("The closest radius distance between different objects, it's scaled with the scale"));
    // Scales the sideways part of the ground normal: at 1 a plant leans fully with the slope, at
    // 0.1 it stands almost upright.
    wrapMan->add(ranged(createObjVarProp("normalScale", &T::normalScale), 0.1f, 1.0f));
    wrapMan->add(createObjVarProp("scale", &T::scale));
    wrapMan->add(createObjVarProp("rotation", &T::rotation));
}

} // namespace

// Hands out the manager's own vector by reference, so the list entry works on the live list and
// not on a copy.
Materials& GeomUnderGrowthWrappers::getMaterialVec(GrowthManager* manager) { return manager->materials; }

std::string GeomUnderGrowthWrappers::getMaterialName(GrowthManager*, Materials&, Materials::iterator position)
{
    return (*position)->name;
}

Types& GeomUnderGrowthWrappers::getTypeVec(GrowthManager::Material* material) { return material->types; }

std::string GeomUnderGrowthWrappers::getTypeName(GrowthManager::Material*, Types&, Types::iterator position)
{
    // Types have no name of their own, so two types of one material with the same geometry show
    // the same name.
    return (*position)->geometryName;
}

void GeomUnderGrowthWrappers::addWrappers()
{
    // The registry keeps one set of entries for the program's life.
    static bool registered = false;
    if (registered)
        return;
    // Set before the first entry is added, so a call that came in during registration would return
    // at once.
    registered = true;
    // The settings below are declared once, on GrowthManager; these two lines connect them to both
    // managers.
    wrapMan->addInheritance<GrowthManager, UnderGrowthManager>();
    wrapMan->addInheritance<GrowthManager, OverGrowthManager>();

    // The address of the global pointer is registered, not its value, which is null until a
    // manager is set.
    wrapMan->add(createVar("underGrowth", &underGrowthManager)->setUseDowncastOnReturn(true));
    wrapMan->add(createVar("overGrowth", &overGrowthManager)->setUseDowncastOnReturn(true));

    addGrowthManagerEntries();
    addOverGrowthEntries();
    addFileEntry<UnderGrowthManager>("level/growth/underGrowth");
    addFileEntry<OverGrowthManager>("level/growth/overGrowth");

    // The manager's constructor fills the materials, so their list is not marked mutable. The
    // types list is, and the creator added after it makes the objects that go into it.
    wrapMan->add(createNameList("materials", &getMaterialVec,
                                NameBy<GrowthManager, Materials, &getMaterialName>{}));
    wrapMan->add(
        createNamePropList("types", &getTypeVec, NameBy<GrowthManager::Material, Types, &getTypeName>{})
            ->setIsMutable());
    wrapMan->add(createObjCreator<GrowthManager::Type>("UnderGrowthType"));
    addTypeEntries();
}

// A free function without arguments, so that its address can be handed to the geometry module.
void addGeomUnderGrowthWrappers() { GeomUnderGrowthWrappers::addWrappers(); }

void addGeomPatchTerrainWrappers()
{
    // This flag is separate from the one in addWrappers, because another module's init runs this
    // function and neither may block the other.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The two links form a chain from IGeometryTemplate through ITerrainTemplate to
    // PatchTerrainTemplate.
    wrapMan->addInheritance<IGeometryTemplate, ITerrainTemplate>();
    wrapMan->addInheritance<ITerrainTemplate, PatchTerrainTemplate>();
    using P = PatchTerrainTemplate;
    wrapMan->add(ranged(createMethProp("lodDistance", &P::getLodDistance, &P::setLodDistance), 0.0f, 9999.0f));
    // The bounds are plain ints to match the property, so values outside 1 to 4 are pulled to the
    // nearer end.
    wrapMan->add(ranged(createMethProp("numLodsUsed", &P::getNumLodsUsed, &P::setNumLodsUsed), 1, 4));
    wrapMan->add(createMethProp("cellSize", &P::getCellSize, &P::setCellSize));
    wrapMan->add(createMethProp("waterCellSize", &P::getWaterCellSize, &P::setWaterCellSize));
}

namespace {
// The geometry module, below this library, runs the vegetation entries.
[[maybe_unused]] const bool g_handedOver = (setGeomUnderGrowthWrappers(&addGeomUnderGrowthWrappers), true);
} // namespace

} // namespace vorn::mox2::geom
