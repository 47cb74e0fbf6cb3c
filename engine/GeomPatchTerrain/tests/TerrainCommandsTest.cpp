// The terrain's console commands: their registration records, when each
// group is found, and a synthetic level whose script, height map and
// material map come from a flat archive, set up and read through the
// console as a level's scripts and an administrator do.
#include <gtest/gtest.h>

#include <set>

#include "TerrainTestSupport.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleClass.h"
#include "io/tests/ArchiveWriter.h"

namespace {

using namespace terraintest;
using fixture::FlatArchiveWriter;

// Stands in for the geometry module's template creation command, which a
// level script calls first.
std::list<ConsoleObject*>& testCommands()
{
    // Built on the first call, so the list exists by the time the static command below is
    // constructed with it.
    static std::list<ConsoleObject*> list;
    return list;
}
std::string createGeometryTemplate(std::string type, std::string name)
{
    // The slot holds the manager by interface; the cast reaches createTemplate. A missing manager
    // and a kind that cannot be created give the same answer, "No geometry template", while
    // success answers with the template's own name, so "create SimpleGeom box" prints "box".
    auto* manager = static_cast<GeometryTemplateManager*>(geometryTemplateManager);
    IGeometryTemplate* t = manager ? manager->createTemplate(type, name) : nullptr;
    return t ? t->getName() : "No geometry template";
}
using enum vorn::mox2::ConsoleName;
// Has to stay above cmdCreate: statics of one file are initialised from top to bottom, and the
// command names only "create" while scripts call it as GeometryTemplate.create.
SetConsoleClassDefaults GeometryTemplatefullAccessSetConsoleClassDefaults("GeometryTemplate", fullAccess);
ConsoleMethod<std::string(std::string, std::string), createGeometryTemplate> cmdCreate{testCommands(), Static,
                                                                                       "create"};

// Joins the argument types with commas and stops at the first empty type or after kConsoleMaxArgs.
// Arguments of int and float give "int,float", and a command without arguments gives an empty
// string.
std::string argTypesOf(const ConsoleObject& c)
{
    std::string out;
    for (int i = 0; i < kConsoleMaxArgs && *c.getArgType(i); ++i)
        out += (i ? "," : "") + std::string(c.getArgType(i));
    return out;
}

// TerrainFixture is a base, so the file manager and height map are in their slots before the
// template manager and console members are built, and are taken out only after those members are
// gone.
struct TerrainCommands : TerrainFixture, ::testing::Test {
    geomtest::ScopedTemplateManager manager;
    io::OldConsole console;

    TerrainCommands()
    {
        // The commands are statics that live as long as the process, while a fixture is made for
        // each test, so a function static hands them to the registry once only.
        static const bool registered = mainConsoleObjects().registerConsoleObjects(testCommands());
        (void)registered;
    }
    // The base destructor empties the slot too, but it runs after the template manager member is
    // destroyed. Dropping the terrain here releases it while that manager still exists; the later
    // call then finds the slot empty and does nothing.
    ~TerrainCommands() override { dropBaseTerrain(); }

    // Gives back what the console printed, which is empty for a write that was accepted. Refusals
    // arrive as text too, such as "Method is not active!", so tests compare strings rather than a
    // status. A lower access level can be passed to see a command refused.
    std::string run(const std::string& line, AccessType access = fullAccess)
    {
        std::string result;
        console.handleCommand(line, result, access);
        return result;
    }
    bool found(const std::string& object, const std::string& function)
    {
        // The registry answers an inactive command only when there is no
        // active one; the console then refuses it as not active.
        ConsoleObject* c = mainConsoleObjects().getConsoleObject(object, function);
        return c && c->isActive();
    }

    // A level of 64 x 64 samples on 2048 world units: ground 300 high, a
    // 500 high block at samples 10..19, a hole at (40, 40); materials by
    // texel column, one byte of 0x2F.
    void mountLevel(const std::string& script)
    {
        // With the yScale of 256 that the level script sets, a sample's value is its height in
        // world units: 300 stored reads back as 300. The sample of 0 is what makes the hole.
        const std::string heights = raw16(64, [](int x, int z) {
            if (x == 40 && z == 40)
                return std::uint16_t{0};
            return std::uint16_t(x >= 10 && x < 20 && z >= 10 && z < 20 ? 500 : 300);
        });
        // Columns repeat every 16, so ordinary texels hold 0 to 15. Texel (1, 1) holds 0x2F, whose
        // low four bits are 15; its column alone would give 1, so the two cases cannot be
        // confused.
        const std::string materials = raw8(64, [](int x, int z) {
            return static_cast<std::uint8_t>(x == 1 && z == 1 ? 0x2F : x % 16);
        });
        // The archive is written under "mod/archives" but added as "mod/Archives", so mounting it
        // also goes through a path in another letter case.
        TempDir::put("mod/archives/levels.mxa", FlatArchiveWriter()
                                                    .add("levels/synth/init.con", script)
                                                    .add("levels/synth/heightmap.raw", heights)
                                                    .add("levels/synth/materialmap.raw", materials)
                                                    .build());
        // An ASSERT leaves only this helper, not the test that called it. The caller needs a check
        // of its own before it uses what the script should have created.
        ASSERT_TRUE(files->addArchive("mod/Archives", "levels.mxa"));
        std::string result;
        ASSERT_TRUE(console.run("levels/synth/init.con", false, "", "", "", "", "", "", "", "", result)) << result;
    }
};

TEST_F(TerrainCommands, RegistrationRecordsInOrder)
{
    struct Record {
        const char* object;
        const char* function;
        int kind;
        const char* type;
    };
    // The order of the rows is part of the test, as they are compared one by one with the module's
    // list. A new command needs its row at the same position.
    const Record table[] = {
        {"geometryTemplate", "name", kConsoleReadOnly, "std::string"},
        {"geometryTemplate", "file", kConsoleProperty, "std::string"},
        {"geometryTemplate", "materialMap", kConsoleProperty, "std::string"},
        {"geometryTemplate", "materialSize", kConsoleProperty, "int"},
        {"geometryTemplate", "texBaseName", kConsoleProperty, "std::string"},
        {"geometryTemplate", "detailTexName", kConsoleProperty, "std::string"},
        {"geometryTemplate", "detailTexScale", kConsoleProperty, "float"},
        {"geometryTemplate", "texOffsetX", kConsoleProperty, "int"},
        {"geometryTemplate", "texOffsetY", kConsoleProperty, "int"},
        {"geometryTemplate", "targetTriCount", kConsoleProperty, "int"},
        {"geometryTemplate", "worldSize", kConsoleProperty, "float"},
        {"geometryTemplate", "yScale", kConsoleProperty, "float"},
        {"geometryTemplate", "waterLevel", kConsoleProperty, "float"},
        {"geometryTemplate", "waterBelowLevel", kConsoleProperty, "float"},
        {"geometryTemplate", "waveHeight", kConsoleProperty, "float"},
        {"geometryTemplate", "waterTexName", kConsoleProperty, "std::string"},
        {"geometryTemplate", "waterTexScale", kConsoleProperty, "Vec3"},
        {"geometryTemplate", "seaFloorLevel", kConsoleProperty, "float"},
        {"geometryTemplate", "shadowPrecision", kConsoleProperty, "float"},
        {"geometryTemplate", "drawWaterBelowTerrain", kConsoleProperty, "bool"},
        {"geometryTemplate", "cullBackFaces", kConsoleProperty, "bool"},
        {"terrain", "debugRLEenabled", kConsoleProperty, "bool"},
        {"terrain", "shadowAmbient", kConsoleProperty, "Vec3"},
        {"terrain", "shadowBorderFadeTime", kConsoleProperty, "float"},
        {"terrain", "shadowSamplingCullY", kConsoleProperty, "float"},
        {"terrain", "shadowStaticObjectsCullBox", kConsoleProperty, "Vec3"},
        {"terrain", "textureLodFactor", kConsoleProperty, "float"},
        {"water", "deepColor", kConsoleProperty, "Vec3"},
        {"water", "shallowColor", kConsoleProperty, "Vec3"},
        {"water", "color", kConsoleProperty, "Vec3"},
        {"water", "waterAlphaDepth", kConsoleProperty, "float"},
        {"water", "waterShallowAlpha", kConsoleProperty, "float"},
        {"water", "waterColorDepth", kConsoleProperty, "float"},
        {"waterBelowTerrain", "deepColor", kConsoleProperty, "Vec3"},
        {"waterBelowTerrain", "shallowColor", kConsoleProperty, "Vec3"},
        {"waterBelowTerrain", "color", kConsoleProperty, "Vec3"},
        {"waterBelowTerrain", "waterAlphaDepth", kConsoleProperty, "float"},
        {"waterBelowTerrain", "waterShallowAlpha", kConsoleProperty, "float"},
        {"waterBelowTerrain", "waterColorDepth", kConsoleProperty, "float"},
    };
    const std::list<ConsoleObject*>& list = geomPatchTerrainList();
    // This has to stop the test on a mismatch: the loop below advances the list iterator once a
    // row without looking for the end.
    ASSERT_EQ(list.size(), std::size(table));
    const std::list<ConsoleObject*>& registered = mainConsoleObjects().getConsoleObjects();
    // Holds pointers, so the check below asks whether this very object is registered, not merely
    // one of the same name.
    const std::set<ConsoleObject*> inRegistry(registered.begin(), registered.end());
    auto it = list.begin();
    for (const Record& r : table) {
        const ConsoleObject& c = **it++;
        SCOPED_TRACE(std::string(r.object) + "." + r.function);
        EXPECT_STREQ(c.getObjectName(), r.object);
        EXPECT_STREQ(c.getFunctionName(), r.function);
        EXPECT_EQ(c.getType(), r.kind);
        EXPECT_EQ(c.getMinNoArgs(), 0);
        // A property is read with no argument and written with one, so its range is 0 to 1. A
        // read-only command takes none, and its argument type list is therefore empty.
        EXPECT_EQ(c.getMaxNoArgs(), r.kind == kConsoleReadOnly ? 0 : 1);
        EXPECT_STREQ(c.getReturnType(), r.type);
        // A property takes the same type that it returns, so one column of the table serves both
        // checks.
        EXPECT_EQ(argTypesOf(c), r.kind == kConsoleReadOnly ? "" : r.type);
        EXPECT_EQ(c.getAccess(), fullAccess);
        EXPECT_TRUE(c.isDynamic());
        EXPECT_FALSE(c.hasRange());
        EXPECT_TRUE(inRegistry.count(const_cast<ConsoleObject*>(&c)));
    }
}

TEST_F(TerrainCommands, EachGroupIsFoundOnlyWhileItsTargetExists)
{
    // No terrain yet, no active template.
    EXPECT_EQ(run("terrain.shadowAmbient"), "Method is not active!");
    EXPECT_FALSE(found("terrain", "shadowAmbient"));
    EXPECT_FALSE(found("water", "color"));
    EXPECT_FALSE(found("geometryTemplate", "worldSize"));
    // Creating a template also makes it the active one. With a SimpleGeom active the terrain's
    // property commands must stay hidden; the PatchTerrain created next brings them into view.
    EXPECT_EQ(run("GeometryTemplate.create SimpleGeom box"), "box");
    manager.forget("box");
    EXPECT_FALSE(found("geometryTemplate", "worldSize")) << "a template of another kind";
    EXPECT_EQ(run("GeometryTemplate.create PatchTerrain ground"), "ground");
    manager.forget("ground");
    // Object and function names are matched without regard to letter case.
    EXPECT_TRUE(found("GEOMETRYTEMPLATE", "WORLDSIZE"));
    EXPECT_EQ(run("geometryTemplate.name"), "ground");
    // The "get" prefix reads the same property as the bare name; 4096 is the value before any
    // script has set one.
    EXPECT_EQ(run("GeometryTemplate.getWorldSize"), "4096");
    EXPECT_EQ(run("geometryTemplate.name x"), "Property is only readable!");

    // Once a terrain was cleared, "terrain" acts on the null terrain and
    // the water groups are gone.
    setTerrainBase(nullptr);
    // The null terrain accepts writes without an error and keeps nothing, so 1/2/3 reads back as
    // 0/0/0 and the factor 2 as 0.
    EXPECT_EQ(run("terrain.shadowAmbient 1/2/3"), "");
    EXPECT_EQ(run("terrain.shadowAmbient"), "0/0/0");
    EXPECT_EQ(run("terrain.shadowBorderFadeTime"), "0");
    EXPECT_EQ(run("terrain.textureLodFactor 2"), "");
    EXPECT_EQ(run("terrain.textureLodFactor"), "0");
    EXPECT_FALSE(found("water", "color"));
    EXPECT_FALSE(found("waterBelowTerrain", "color"));
}

TEST_F(TerrainCommands, ASyntheticLevelLoadsFromAnArchiveAndAnswers)
{
    // Mixes the forms a script may use: bare property names, a "set" prefix and a vector written
    // with commas. The file names carry no extension although the archive entries end in .raw.
    mountLevel("GeometryTemplate.create PatchTerrain synth\n"
               "geometryTemplate.worldSize 2048\n"
               "geometryTemplate.yScale 256\n"
               "geometryTemplate.file levels/synth/heightmap\n"
               "geometryTemplate.materialMap levels/synth/materialmap\n"
               "geometryTemplate.materialSize 64\n"
               "geometryTemplate.waterLevel 320\n"
               "geometryTemplate.setWaterBelowLevel 250\n"
               "geometryTemplate.drawWaterBelowTerrain 1\n"
               "geometryTemplate.waterTexScale 1,2,3\n"
               "geometryTemplate.waveHeight 3\n");
    manager.forget("synth");
    PatchTerrainTemplate* t = getRealPatchTerrainTemplate();
    ASSERT_NE(t, nullptr);
    // Vectors are printed with slashes however they were written. waveHeight accepts the script's
    // 3 without an error, yet reads back as 0.
    EXPECT_EQ(run("geometryTemplate.waterTexScale"), "1/2/3");
    EXPECT_EQ(run("geometryTemplate.waveHeight"), "0");
    EXPECT_EQ(run("geometryTemplate.drawWaterBelowTerrain"), "1");
    EXPECT_EQ(run("geometryTemplate.file"), "levels/synth/heightmap");

    IGeometry* geometry = t->createGeometry();
    ASSERT_NE(geometry, nullptr);
    // The new terrain is held by the base-terrain slot as well, so it outlives this reference and
    // getTerrain can still return it.
    geometry->release();
    ITerrain* terrain = getTerrain();
    ASSERT_NE(terrain, nullptr);
    // 2048 world units over 64 samples give 32 units a sample, which is why the positions below
    // are sample numbers times 32.
    EXPECT_EQ(terrain->getXZScale(), 32.0f);
    // The point lies between samples, at 100 / 32 = 3.125 and 1000 / 32 = 31.25, where the
    // surrounding samples are all 300. Sample 15 is inside the raised block and sample 40 is the
    // hole.
    EXPECT_EQ(terrain->getHeight(100.0f, 1000.0f), 300.0f);
    EXPECT_EQ(terrain->getHeight(15 * 32.0f, 15 * 32.0f), 500.0f);
    EXPECT_EQ(terrain->getHeight(40 * 32.0f, 40 * 32.0f), 0.0f);
    // Texels are 32 units wide as well. The added 1 moves the point off the texel's edge: 161 / 32
    // is 5.03, so column 5 and material 5.
    EXPECT_EQ(terrain->getMaterial(5 * 32.0f + 1, 9 * 32.0f), 5);
    EXPECT_EQ(terrain->getMaterial(1 * 32.0f + 1, 1 * 32.0f + 1), 15) << "0x2F cut to four bits";
    // The third argument is the height asked about, with ground at 300 and water at 320 and 250.
    // Height 310 is above the ground and gets the upper level; 290 is under it and gets the lower
    // one. Over the hole even 400 gets the lower level. Height 100 is beneath the lower water too,
    // and gets 320 again.
    EXPECT_EQ(terrain->getWaterLevel(100.0f, 1000.0f, 310.0f), 320.0f);
    EXPECT_EQ(terrain->getWaterLevel(100.0f, 1000.0f, 290.0f), 250.0f) << "under the ground";
    EXPECT_EQ(terrain->getWaterLevel(40 * 32.0f, 40 * 32.0f, 400.0f), 250.0f) << "no ground";
    EXPECT_EQ(terrain->getWaterLevel(100.0f, 1000.0f, 100.0f), 320.0f);
    EXPECT_EQ(terrain->getSlope(100.0f, 1000.0f), 0.0f);

    struct Step {
        const char* line;
        const char* answer;
    };
    // The steps share one terrain, so a read depends on the writes above it. Alpha is kept as a
    // whole number of 255ths, cut down: 0.5 becomes 127 and reads 127 / 255 = 0.498039, 0.999
    // becomes 254 and reads 0.996078. A fade time of 0 is raised to 0.001. Writing color changes
    // shallowColor, and the last step shows that the waterBelowTerrain group keeps its colors
    // apart from those of water.
    const Step steps[] = {
        {"terrain.shadowBorderFadeTime 0", ""},
        {"terrain.shadowBorderFadeTime", "0.001"},
        {"Terrain.shadowAmbient", "10/10/10"},
        {"terrain.setShadowStaticObjectsCullBox 4,5,6", ""},
        {"terrain.getShadowStaticObjectsCullBox", "4/5/6"},
        {"terrain.debugRLEenabled 1", ""},
        {"terrain.debugRLEenabled", "1"},
        {"terrain.textureLodFactor 3", ""},
        {"terrain.textureLodFactor", "0"},
        {"water.waterShallowAlpha 0.5", ""},
        {"water.waterShallowAlpha", "0.498039"},
        {"water.waterShallowAlpha 1", ""},
        {"water.waterShallowAlpha", "1"},
        {"water.waterShallowAlpha 0.999", ""},
        {"water.waterShallowAlpha", "0.996078"},
        {"water.waterShallowAlpha 2", ""},
        {"water.waterShallowAlpha", "2"},
        {"water.color 0.1/0.2/0.3", ""},
        {"water.shallowColor", "0.1/0.2/0.3"},
        {"water.deepColor", "0.3/0.3/0.3"},
        {"water.waterAlphaDepth", "1.7"},
        {"water.waterColorDepth 0.0000001", ""},
        {"water.waterColorDepth", "1e-07"},
        {"waterBelowTerrain.color 0.4,0.5,0.6", ""},
        {"waterBelowTerrain.shallowColor", "0.4/0.5/0.6"},
        {"waterBelowTerrain.waterShallowAlpha", "0"},
        {"water.shallowColor", "0.1/0.2/0.3"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(run(s.line), s.answer) << s.line;
    // The last alpha written was 2, and 2 * 255 = 510: values above 1 are stored without a clamp.
    EXPECT_EQ(terrain->getWaterPatches()->waterShallowAlpha, 510);
    // Asks the terrain itself, so the raised minimum is known to be the stored value and not just
    // the printed one.
    EXPECT_EQ(terrain->getShadowBorderFadeTime(), 0.001f);

    // A console with end-user access only is refused.
    for (const char* line : {"terrain.shadowAmbient", "water.waterShallowAlpha 0.5", "geometryTemplate.worldSize"})
        EXPECT_EQ(run(line, endUserAccess), "Unauthorized method!") << line;
}

} // namespace
