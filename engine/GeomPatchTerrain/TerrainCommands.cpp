// The terrain's console commands, one declaration each, in the order they
// are registered: "GeometryTemplate" (the active terrain template),
// "Terrain" (the live terrain), "water" and "waterBelowTerrain" (its two
// water surfaces). Every command is a property needing full access, found
// only while its target exists. The module's init registers the list.
#include <climits>
#include <cmath>
#include <string>

#include "core/console/ConsoleClass.h"
#include "engine/GeomPatchTerrain/PatchTerrainModule.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/GeomPatchTerrain/WaterPatch.h"
#include "engine/geometry/faces/ITerrain.h"

namespace vorn::mox2::geom {

namespace {

using enum vorn::mox2::ConsoleName;
using CVec3 = ConsoleAs<Vec3, "Vec3">;
using T = ITerrainTemplate;
using W = WaterPatch;

// Each command below passes this list to its constructor. Going through the function makes sure
// the list exists before the first command joins it.
std::list<ConsoleObject*>& myList()
{
    return geomPatchTerrainList();
}

// Setters taking a modifiable vector.
void setWaterTexScale(T& t, const Vec3& v)
{
    // The interface wants a modifiable reference, which the console's const value cannot bind to.
    // The copy is dropped afterwards, so anything a setter wrote into it would be lost.
    Vec3 copy = v;
    t.setWaterTexScale(copy);
}
void setShadowStaticObjectsCullBox(ITerrain& terrain, const Vec3& v)
{
    // A copy for the same reason as in setWaterTexScale.
    Vec3 copy = v;
    terrain.setShadowStaticObjectsCullBox(copy);
}

// A water colour setting, then the patch is told.
template <auto Field, class V>
void setWater(W& water, const V& value)
{
    // Field is a pointer to member fixed at compile time, so this one function serves as the
    // setter for several settings. The value is written before the commit so that the patch is
    // told once the new value is in place.
    water.*Field = value;
    water.commitWaterSettings();
}

// Kept in whole 255ths, cut toward zero and not clamped (beyond the int
// range it saturates).
float getShallowAlpha(W& water)
{
    // Reads back the stored whole number, so a value may differ slightly from the one set: 0.5 is
    // kept as 127 and reads as about 0.498.
    return static_cast<float>(water.waterShallowAlpha) / 255.0f;
}
void setShallowAlpha(W& water, const float& alpha)
{
    // Worked out in double, which holds INT_MAX and INT_MIN exactly, so the limit tests below are
    // exact; a float would round INT_MAX up.
    const double scaled = static_cast<double>(alpha) * 255.0;
    // NaN is tested first because it fails both comparisons and would reach the cast. Converting
    // NaN or a number beyond the int range to int is undefined, so the cast sees only values that
    // fit. Within the range nothing is clamped to 0..255: 2.0 gives 510 and -0.5 gives -127.
    water.waterShallowAlpha = std::isnan(scaled)            ? 0
                              : scaled >= double(INT_MAX) ? INT_MAX
                              : scaled <= double(INT_MIN) ? INT_MIN
                                                          : static_cast<int>(scaled);
    water.commitWaterSettings();
}

// ---- GeometryTemplate

SetConsoleClassDefaults GeometryTemplatefullAccessSetConsoleClassDefaults("GeometryTemplate", fullAccess);
ConsoleReadOnly<std::string, &T::getName, getPatchTerrainTemplate> cmdName{myList(), Dynamic, "name"};
// Only the name is stored here; the height map is loaded by the terrain's init, so this has to be
// set before the geometry is created.
ConsoleProperty<std::string, &T::getFile, &T::setFile, getPatchTerrainTemplate> cmdFile{myList(), Dynamic, "file"};
ConsoleProperty<std::string, &T::getMaterialMap, &T::setMaterialMap, getPatchTerrainTemplate> cmdMaterialMap{
    myList(), Dynamic, "materialMap"};
ConsoleProperty<int, &T::getMaterialSize, &T::setMaterialSize, getPatchTerrainTemplate> cmdMaterialSize{
    myList(), Dynamic, "materialSize"};
ConsoleProperty<std::string, &T::getTexBaseName, &T::setTexBaseName, getPatchTerrainTemplate> cmdTexBaseName{
    myList(), Dynamic, "texBaseName"};
ConsoleProperty<std::string, &T::getDetailTexName, &T::setDetailTexName, getPatchTerrainTemplate> cmdDetailTexName{
    myList(), Dynamic, "detailTexName"};
ConsoleProperty<float, &T::getDetailTexScale, &T::setDetailTexScale, getPatchTerrainTemplate> cmdDetailTexScale{
    myList(), Dynamic, "detailTexScale"};
ConsoleProperty<int, &T::getTexOffsetX, &T::setTexOffsetX, getPatchTerrainTemplate> cmdTexOffsetX{
    myList(), Dynamic, "texOffsetX"};
ConsoleProperty<int, &T::getTexOffsetY, &T::setTexOffsetY, getPatchTerrainTemplate> cmdTexOffsetY{
    myList(), Dynamic, "texOffsetY"};
ConsoleProperty<int, &T::getTargetTriCount, &T::setTargetTriCount, getPatchTerrainTemplate> cmdTargetTriCount{
    myList(), Dynamic, "targetTriCount"};
ConsoleProperty<float, &T::getWorldSize, &T::setWorldSize, getPatchTerrainTemplate> cmdWorldSize{
    myList(), Dynamic, "worldSize"};
ConsoleProperty<float, &T::getYScale, &T::setYScale, getPatchTerrainTemplate> cmdYScale{myList(), Dynamic,
                                                                                         "yScale"};
ConsoleProperty<float, &T::getWaterLevel, &T::setWaterLevel, getPatchTerrainTemplate> cmdWaterLevel{
    myList(), Dynamic, "waterLevel"};
ConsoleProperty<float, &T::getWaterBelowLevel, &T::setWaterBelowLevel, getPatchTerrainTemplate> cmdWaterBelowLevel{
    myList(), Dynamic, "waterBelowLevel"};
// A patch terrain template accepts a value here but drops it, so the command still reads 0
// afterwards.
ConsoleProperty<float, &T::getWaveHeight, &T::setWaveHeight, getPatchTerrainTemplate> cmdWaveHeight{
    myList(), Dynamic, "waveHeight"};
ConsoleProperty<std::string, &T::getWaterTexName, &T::setWaterTexName, getPatchTerrainTemplate> cmdWaterTexName{
    myList(), Dynamic, "waterTexName"};
// The setter is the free function above, not the member, because the member cannot take a const
// vector.
ConsoleProperty<CVec3, &T::getWaterTexScale, setWaterTexScale, getPatchTerrainTemplate> cmdWaterTexScale{
    myList(), Dynamic, "waterTexScale"};
// Changes the ground answers of a terrain already built from this template, not just those of the
// next one.
ConsoleProperty<float, &T::getSeaFloorLevel, &T::setSeaFloorLevel, getPatchTerrainTemplate> cmdSeaFloorLevel{
    myList(), Dynamic, "seaFloorLevel"};
ConsoleProperty<float, &T::getShadowPrecision, &T::setShadowPrecision, getPatchTerrainTemplate> cmdShadowPrecision{
    myList(), Dynamic, "shadowPrecision"};
ConsoleProperty<bool, &T::getDrawWaterBelowTerrain, &T::setDrawWaterBelowTerrain, getPatchTerrainTemplate>
    cmdDrawWaterBelowTerrain{myList(), Dynamic, "drawWaterBelowTerrain"};
// Uses the narrower lookup, so this command is found only when the active template really is a
// PatchTerrainTemplate, although the members are called through the interface.
ConsoleProperty<bool, &T::getCullBackFaces, &T::setCullBackFaces, getRealPatchTerrainTemplate> cmdCullBackFaces{
    myList(), Dynamic, "cullBackFaces"};

// ---- Terrain

SetConsoleClassDefaults TerrainfullAccessSetConsoleClassDefaults("Terrain", fullAccess);
// From here the target is the live terrain, so these commands are not found before a terrain is
// installed, even when a template is active.
ConsoleProperty<bool, &ITerrain::getDebugRLEenabled, &ITerrain::setDebugRLEenabled, getTerrain> cmdDebugRLEenabled{
    myList(), Dynamic, "debugRLEenabled"};
ConsoleProperty<CVec3, &ITerrain::getShadowAmbient, &ITerrain::setShadowAmbient, getTerrain> cmdShadowAmbient{
    myList(), Dynamic, "shadowAmbient"};
// PatchTerrain raises anything below 0.001 to 0.001, so setting 0 reads back as 0.001.
ConsoleProperty<float, &ITerrain::getShadowBorderFadeTime, &ITerrain::setShadowBorderFadeTime, getTerrain>
    cmdShadowBorderFadeTime{myList(), Dynamic, "shadowBorderFadeTime"};
ConsoleProperty<float, &ITerrain::getShadowSamplingCullY, &ITerrain::setShadowSamplingCullY, getTerrain>
    cmdShadowSamplingCullY{myList(), Dynamic, "shadowSamplingCullY"};
ConsoleProperty<CVec3, &ITerrain::getShadowStaticObjectsCullBox, setShadowStaticObjectsCullBox, getTerrain>
    cmdShadowStaticObjectsCullBox{myList(), Dynamic, "shadowStaticObjectsCullBox"};
// PatchTerrain overrides neither of these members, so the versions it inherits from ITerrain
// answer.
ConsoleProperty<float, &ITerrain::getTextureLodFactor, &ITerrain::setTextureLodFactor, getTerrain>
    cmdTextureLodFactor{myList(), Dynamic, "textureLodFactor"};

// ---- water, waterBelowTerrain: the same six over each surface

template <W* (*Water)()>
struct WaterCommands {
    // Members are constructed in the order they are declared, which is also their registration
    // order; moving one changes the order of the list.
    ConsoleProperty<CVec3, &W::deepColor, setWater<&W::deepColor, Vec3>, Water> deepColor{myList(), Dynamic,
                                                                                           "deepColor"};
    ConsoleProperty<CVec3, &W::shallowColor, setWater<&W::shallowColor, Vec3>, Water> shallowColor{
        myList(), Dynamic, "shallowColor"};
    // A second name for the shallowColor field: setting either command changes what both read.
    ConsoleProperty<CVec3, &W::shallowColor, setWater<&W::shallowColor, Vec3>, Water> color{myList(), Dynamic,
                                                                                            "color"};
    ConsoleProperty<float, &W::waterAlphaDepth, setWater<&W::waterAlphaDepth, float>, Water> waterAlphaDepth{
        myList(), Dynamic, "waterAlphaDepth"};
    // Goes through the two conversion functions because the field holds whole 255ths while the
    // console works with a fraction.
    ConsoleProperty<float, getShallowAlpha, setShallowAlpha, Water> waterShallowAlpha{myList(), Dynamic,
                                                                                      "waterShallowAlpha"};
    ConsoleProperty<float, &W::waterColorDepth, setWater<&W::waterColorDepth, float>, Water> waterColorDepth{
        myList(), Dynamic, "waterColorDepth"};
};

// The commands do not name their console class themselves, so this object has to be constructed
// just before them. Objects at namespace scope in one file are initialised from top to bottom,
// which makes the order of these four lines matter.
SetConsoleClassDefaults waterfullAccessSetConsoleClassDefaults("water", fullAccess);
WaterCommands<getWater> cmdWater;
SetConsoleClassDefaults waterBelowTerrainfullAccessSetConsoleClassDefaults("waterBelowTerrain", fullAccess);
// Same commands as cmdWater, differing only in the lookup; placed above the line before it, they
// would come under "water".
WaterCommands<getWaterBelow> cmdWaterBelowTerrain;

} // namespace

} // namespace vorn::mox2::geom
