/*
 * Fills the level-of-detail records and publishes them, the mesh template settings and the
 * concrete mesh classes through wrapMan. Interface entries and class entries come from two
 * separate functions, each with its own once-only flag, and inheritance links tie the concrete
 * templates to the interfaces. A further set of entries arrives as a function pointer, which is
 * held here until addGeomUnderGrowthWrappersIfPresent runs it.
 */
#include "engine/geometry/module/GeomWrappers.h"

#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"
#include "reflection/navigation/Navigation.h"
#include "reflection/navigation/TypeNavMan.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/ObjectCreators.h"
#include "reflection/templates/VariableWrappers.h"

namespace vorn::mox2::geom {

// Indexed by GeometryLodMode, so the array and the enum have to grow together. The records hold
// zeros until addWrappers fills them.
GeometryLodSettings geometryLodSettings[3];
GeometryLodMode geometryLodMode = GeometryLodHigh;

namespace {

// Constant initialisation puts the null in place before any static constructor runs, so a
// registration handed over by one is not overwritten later.
constinit WrapperRegistration g_underGrowthWrappers = nullptr;

// The position is the enum value, "Low" at 0 like GeometryLodLow. A new mode needs its name at the
// matching place and a higher count in addWrappers.
const char* const kLodModeNames[] = {"Low", "Medium", "High"};

// The record entries read no object: they answer through a node without
// one as well.
template <GeometryLodSettings* (*Get)(W_Lod*)>
GeometryLodSettings* record()
{
    return Get(nullptr);
}

template <GeometryLodSettings* (*Get)(W_Lod*)>
vorn::Wrapper* recordEntry(const char* name)
{
    // record takes no parameter, so its signature does not mention W_Lod; the owner has to be set
    // by hand.
    auto* w = createFunc(name, &record<Get>);
    w->setClassType(createType<W_Lod*>());
    return w;
}

} // namespace

IGeometryTemplate* GeomWrappers::getGeometryTemplate()
{
    return geometryTemplateManager ? geometryTemplateManager->getActive() : nullptr;
}

// Hands out the global record itself, so a write through the pointer changes the setting for every
// reader. The parameter only gives the signature that recordEntry expects.
GeometryLodSettings* GeomWrappers::getLowLod(W_Lod*) { return &geometryLodSettings[GeometryLodLow]; }
GeometryLodSettings* GeomWrappers::getMediumLod(W_Lod*) { return &geometryLodSettings[GeometryLodMedium]; }
GeometryLodSettings* GeomWrappers::getHighLod(W_Lod*) { return &geometryLodSettings[GeometryLodHigh]; }

void GeomWrappers::addWrappers()
{
    // Set ahead of the once-only check, so a repeated call restores these values, though not
    // geometryLodMode. The last number is distanceLodFactor: a squared distance of 10000 becomes
    // 40000 with 0.5 and about 4444 with 1.5, so something 100 away counts as 200 or about 67.
    geometryLodSettings[GeometryLodLow] = {50.0f, 15.0f, 72.5f, 0.5f};
    geometryLodSettings[GeometryLodMedium] = {70.0f, 15.0f, 115.0f, 1.0f};
    geometryLodSettings[GeometryLodHigh] = {115.0f, 20.0f, 192.5f, 1.5f};
    // The registry keeps one set of entries for the program's life.
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // The type first: every entry clones the registered prototype.
    wrapMan->addType(new WTypeEnum<GeometryLodMode>("GeometryLodMode", 3, const_cast<const char**>(kLodModeNames)));
    typeNavMan->add(new EnumNavigation<GeometryLodMode>);

    wrapMan->add(recordEntry<&getLowLod>("low"));
    wrapMan->add(recordEntry<&getMediumLod>("medium"));
    wrapMan->add(recordEntry<&getHighLod>("high"));
    auto* mode = createVarProp("geometryLodMode", &geometryLodMode);
    mode->setClassType(createType<W_Lod*>());
    wrapMan->add(mode);

    wrapMan->add(createObjVarProp("distanceCullConst", &GeometryLodSettings::distanceCullConst));
    wrapMan->add(createObjVarProp("distanceCullFade", &GeometryLodSettings::distanceCullFade));
    wrapMan->add(createObjVarProp("minCullDistance", &GeometryLodSettings::minCullDistance));
    wrapMan->add(createObjVarProp("distanceLodFactor", &GeometryLodSettings::distanceLodFactor));

    // The declared return type is the base interface, while the mesh settings below belong to
    // derived ones, hence the downcast flag.
    wrapMan->add(createFunc("geometryTemplate", &getGeometryTemplate)->setUseDowncastOnReturn(true));
    wrapMan->add(createMethProp("name", &IGeometryTemplate::getName, &IGeometryTemplate::setName));

    using S = IStandardMeshTemplate;
    wrapMan->addInheritance<IGeometryTemplate, S>();
    wrapMan->add(createMethProp("file", &S::getFile, &S::setFile));
    wrapMan->add(createMethProp("textureFadeMaxDist", &S::getTextureFadeMaxDist, &S::setTextureFadeMaxDist));
    wrapMan->add(createMethProp("alphaLodDistance", &S::getAlphaLodDistance, &S::setAlphaLodDistance));
    wrapMan->add(createMethProp("alphaTestValue", &S::getAlphaTestValue, &S::setAlphaTestValue));
    wrapMan->add(createMethProp("triangleSortLodDistance", &S::getTriangleSortLodDistance,
                                &S::setTriangleSortLodDistance));
    wrapMan->add(createMethProp("cullFactor", &S::getCullFactor, &S::setCullFactor));
    wrapMan->add(createMeth("reload", &S::reload));
    // Scale and skin sit on interfaces apart from S. addGeomBaseWrappers links both mesh templates
    // to IScaleable, and the animated one alone to IAnimatedMeshTemplate.
    wrapMan->add(createMethProp("scale", &IScaleable::getScale, &IScaleable::setScale));
    wrapMan->add(createMethProp("skin", &IAnimatedMeshTemplate::getSkin, &IAnimatedMeshTemplate::setSkin));
}

void addGeomBaseWrappers()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    using StandardBase = BStandardMeshTemplate<IStandardMeshTemplate, StandardMesh, StandardMeshBlockImpl>;
    using AnimatedBase = BStandardMeshTemplate<IStandardMeshTemplate, AnimatedMesh, AnimatedMeshBlock>;

    // The two bases are unrelated types although they come from one class template, so each needs
    // its own links up to the interfaces and down to its concrete class.
    wrapMan->addInheritance<IStandardMeshTemplate, StandardBase>();
    wrapMan->addInheritance<IScaleable, StandardBase>();
    wrapMan->addInheritance<StandardBase, StandardMeshTemplate>();
    wrapMan->add(createObjCreator<StandardMeshTemplate>("StandardMeshTemplate"));
    // Loader settings of plain meshes only; the animated template has none.
    wrapMan->add(createObjVarProp("onlyUseHigestLod", &StandardBase::onlyUseHigestLod));
    wrapMan->add(createObjVarProp("minLodStepPercent", &StandardBase::minLodStepPercent));
    wrapMan->add(createObjVarProp("cullDistance", &StandardBase::cullDistance));

    wrapMan->addInheritance<IStandardMeshTemplate, AnimatedBase>();
    wrapMan->addInheritance<IScaleable, AnimatedBase>();
    wrapMan->addInheritance<AnimatedBase, AnimatedMeshTemplate>();
    wrapMan->addInheritance<IAnimatedMeshTemplate, AnimatedMeshTemplate>();
    wrapMan->add(createObjCreator<AnimatedMeshTemplate>("AnimatedMeshTemplate"));
}

void addGeomWrappers() { GeomWrappers::addWrappers(); }

// One function is kept: a later call replaces the earlier one, and null removes it.
void setGeomUnderGrowthWrappers(WrapperRegistration registration) { g_underGrowthWrappers = registration; }

void addGeomUnderGrowthWrappersIfPresent()
{
    // No once-only flag guards this call, so the registration runs each time; with none set
    // nothing happens.
    if (g_underGrowthWrappers)
        g_underGrowthWrappers();
}

} // namespace vorn::mox2::geom
