/*
 * Publishes the level-of-detail records, the active geometry template and the name and scale
 * properties to the reflection registry. One registration call fills the three records, then adds
 * the mode type, the entries that lead to a record and the fields found on it. Undergrowth entries
 * come from a separate callback, which has to be set before the call that runs it.
 */
#include "engine/geometry/GeomWrappers.h"

#include "engine/geometry/GeometryModule.h"
#include "engine/geometry/IGeometry.h"
#include "reflection/Navigation.h"
#include "reflection/TypeNavMan.h"
#include "reflection/WrapperMan.h"
#include "reflection/templates/FunctionWrappers.h"
#include "reflection/templates/VariableWrappers.h"

namespace vorn::mox2::geom {

// Indexed by GeometryLodMode, so the enumerators must stay within 0 to 2.
GeometryLodSettings geometryLodSettings[3];
GeometryLodMode geometryLodMode = GeometryLodHigh;

namespace {

// Constant initialisation makes this null before any dynamic initialiser runs, so a callback set
// during static start-up is not overwritten afterwards.
constinit WrapperRegistration g_underGrowthWrappers = nullptr;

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
    auto* w = createFunc(name, &record<Get>);
    // record takes no parameters, so its signature does not name the class the entry belongs to;
    // it is set by hand here.
    w->setClassType(createType<W_Lod*>());
    return w;
}

} // namespace

IGeometryTemplate* GeomWrappers::getGeometryTemplate()
{
    // Null while no template manager exists.
    return geometryTemplateManager ? geometryTemplateManager->getActive() : nullptr;
}

GeometryLodSettings* GeomWrappers::getLowLod(W_Lod*) { return &geometryLodSettings[GeometryLodLow]; }
GeometryLodSettings* GeomWrappers::getMediumLod(W_Lod*) { return &geometryLodSettings[GeometryLodMedium]; }
GeometryLodSettings* GeomWrappers::getHighLod(W_Lod*) { return &geometryLodSettings[GeometryLodHigh]; }

void GeomWrappers::addWrappers()
{
    // These lines run before the registered check, so a repeated call puts all three records back
    // to these values but leaves geometryLodMode as it is.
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
    // The mode is a plain global, yet this places it beside low, medium and high under W_Lod.
    mode->setClassType(createType<W_Lod*>());
    wrapMan->add(mode);

    // These entries hold member pointers and no object, so one set serves all three records.
    wrapMan->add(createObjVarProp("distanceCullConst", &GeometryLodSettings::distanceCullConst));
    wrapMan->add(createObjVarProp("distanceCullFade", &GeometryLodSettings::distanceCullFade));
    wrapMan->add(createObjVarProp("minCullDistance", &GeometryLodSettings::minCullDistance));
    wrapMan->add(createObjVarProp("distanceLodFactor", &GeometryLodSettings::distanceLodFactor));

    // The function returns the interface type; the downcast lets the result be treated as its
    // concrete template class.
    wrapMan->add(createFunc("geometryTemplate", &getGeometryTemplate)->setUseDowncastOnReturn(true));
    wrapMan->add(createMethProp("name", &IGeometryTemplate::getName, &IGeometryTemplate::setName));
    // The standard mesh template's entries join here with the mesh
    // templates, before the scale; the animated one's after it.
    wrapMan->add(createMethProp("scale", &IScaleable::getScale, &IScaleable::setScale));
}

void addGeomWrappers() { GeomWrappers::addWrappers(); }

// A later call replaces the earlier callback, and null removes it.
void setGeomUnderGrowthWrappers(WrapperRegistration registration) { g_underGrowthWrappers = registration; }

void addGeomUnderGrowthWrappersIfPresent()
{
    // Unlike addWrappers, nothing here remembers an earlier run: each call invokes the callback
    // again.
    if (g_underGrowthWrappers)
        g_underGrowthWrappers();
}

} // namespace vorn::mox2::geom
